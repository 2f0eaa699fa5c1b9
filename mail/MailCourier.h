#pragma once

#include "mail/MailTypes.h"
#include "mail/ZipExtractor.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class MailMessages;
class ProgramData;
class WorkerThread;

// Carries out what the user asks of the mail system: receive the mailbox, show a message (its
// archive unpacked), send a letter to each recipient (its files zipped), reply, delete. Each
// request runs as a chain of steps on the mail thread and the courier's archive thread, announced
// by signal; every chain ends in idle, well or not. It signs on when a step needs the server and
// asks for the account by a signal when it is incomplete: it never opens a window itself.
class MailCourier : public QObject
{
    Q_OBJECT
public:
    enum class Step {
        None,
        SignOn,
        FetchUnread,
        FetchAll,
        Download,
        Extract,
        Zip,
        Send,
        Reply,
        Delete
    };

    // One message to send to each recipient.
    struct Letter
    {
        QStringList recipients;
        QString subject;
        QString text;
        QStringList files;
        bool omitZip = false;
        // The archive the user chose for this letter; empty: named after the first file.
        QString zipPath;
    };

    explicit MailCourier(ProgramData &data, QObject *parent = nullptr);
    ~MailCourier() override;

    MailMessages &messages() const { return *messages_; }
    Step step() const { return step_; }
    bool isBusy() const { return step_ != Step::None; }
    // The session this courier signed on with; -1 when none.
    qint64 openSessionId() const { return openSessionId_; }
    // Where the archive of the message shown was unpacked; empty for any other message.
    QString extractionFolder() const { return extractionFolder_; }

    // The archive a letter goes out in: the one chosen, or one named after the first file that
    // lands on no file already there.
    static QString archiveFor(const Letter &letter);

    // Fetches the unread messages, then all of them: fetched follows for each.
    void receive();
    // Makes message index current and brings in its text and attachments: shown follows, then
    // unpacked when its attachment is an archive. Asked during another show, the earlier one is
    // dropped.
    void show(int index);
    void send(const Letter &letter);
    // Sends the subject and text to one address, without files: a reply or a forward.
    void reply(const QString &address, const QString &subject, const QString &text);
    // Deletes the message the server names uid.
    void remove(const QString &uid);
    void cancel();
    // Ends the session (the window is closed); a step under way is cancelled.
    void signOff();
    // The answer to accountNeeded: true once the account and the user's address are filled in.
    void answerAccount(bool filledIn);

signals:
    void stepStarted(MailCourier::Step step, const QString &status);
    // The message set of messages() is the mailbox's (all, or the unread ones).
    void fetched(bool unreadOnly, int count);
    // The current message's text and attachments are in.
    void shown(int index);
    void unpacked(const QString &folder, const QStringList &files);
    void zipped(const QString &zipPath);
    void sent(const QStringList &recipients);
    void removed(const QString &uid);
    // Something the user must be told went wrong (a cancel is not).
    void failed(const QString &message);
    // The account or the user's own address is missing: the window asks and answers.
    void accountNeeded(const QString &reason);
    // The request has ended; status says how.
    void idle(const QString &status);

private:
    enum class Request { None, Receive, Send, Reply };

    void request(Request what);
    bool accountComplete() const;
    void proceed();
    void begin(Step step, const QString &status);
    void finish(const QString &status);
    void fail(const QString &message, const QString &context = {});

    void signedOn(qint64 sessionId);
    void signOnFailed(const QString &message);
    void mailFailed(MailOperation operation, const QString &message);

    void fetchUnread();
    void fetchedSet(int count);
    void downloaded(int index);
    void afterDownload();
    void unpack(const QString &zipPath, const QString &folder);
    void stopUnpacking();
    template <typename Result>
    void runOffThread(std::function<Result()> work, std::function<void(Result)> done);

    void startSending();
    void sendNext();
    void messageSent();
    void logSent();
    void sendReply();
    void messageDeleted();

    ProgramData &data_;
    MailMessages *messages_ = nullptr;
    Step step_ = Step::None;
    // Each run off the thread carries the generation it was started in; a result of an older
    // one (cancelled, or a show overtaken by the next) is dropped.
    quint64 generation_ = 0;
    qint64 openSessionId_ = -1;

    Request pending_ = Request::None;
    Letter letter_;
    QStringList sendQueue_;
    QStringList sentTo_;
    QString recipient_;
    QString deleteUid_;
    QString extractionFolder_;
    // Stops the unpacking that runs, when one does.
    ZipExtractor::StopFlag unpackStop_;
    // Last, so that it ends first: its work may still report to the members above.
    std::unique_ptr<WorkerThread> files_;
};
