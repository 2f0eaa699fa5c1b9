/*
 * Drives mail work as a small state machine. receive, send and reply set a pending request, which
 * waits for a complete account and then a signed-on session before proceed() runs it. Each running
 * stage is a Step, and results from MailSession and MailMessages are ignored unless they match
 * step_. Work run off the thread is checked against generation_, so a cancelled or superseded
 * result is dropped. Receiving fetches unread messages, then all of them; showing downloads a
 * message and may unpack its zip; sending zips the files unless told not to, sends to one
 * recipient at a time and logs only those it reached.
 */
#include "mail/MailCourier.h"

#include "app/Globals.h"
#include "app/Logging.h"
#include "app/ProgramData.h"
#include "app/WorkerThread.h"
#include "mail/EMailLog.h"
#include "mail/MailAccount.h"
#include "mail/MailMessages.h"
#include "mail/MailSession.h"
#include "mail/SafeFileName.h"
#include "mail/ZipExtractor.h"
#include "mail/ZipMaker.h"

#include <QDir>
#include <QFileInfo>

namespace {

const QString Cancelled = QStringLiteral("Cancelled.");

// 1 gives "1 message." and 3 gives "3 messages.".
QString countText(int count)
{
    return count == 1 ? QStringLiteral("1 message.") : QStringLiteral("%1 messages.").arg(count);
}

// Only the last dot counts and case is ignored: "a.tar.ZIP" matches, a name with no dot never
// does.
bool isZip(const QString &name)
{
    const int dot = name.lastIndexOf(u'.');
    return dot >= 0 && name.mid(dot).toUpper() == QLatin1String(".ZIP");
}

} // namespace

MailCourier::MailCourier(ProgramData &data, QObject *parent)
    : QObject(parent), data_(data), messages_(new MailMessages(&data.mailSession(), this))
{
    MailSession &session = data_.mailSession();
    connect(&session, &MailSession::signedOn, this, &MailCourier::signedOn);
    connect(&session, &MailSession::signOnFailed, this, &MailCourier::signOnFailed);
    connect(messages_, &MailMessages::fetched, this, &MailCourier::fetchedSet);
    connect(messages_, &MailMessages::downloaded, this, &MailCourier::downloaded);
    connect(messages_, &MailMessages::sent, this, &MailCourier::messageSent);
    connect(messages_, &MailMessages::deleted, this, &MailCourier::messageDeleted);
    connect(messages_, &MailMessages::failed, this, &MailCourier::mailFailed);
}

MailCourier::~MailCourier() = default;

// Archives are made and unpacked on a thread of the courier's own, one after the other; done
// gets the result on the courier's thread. The thread ends with the courier: an unpacking is
// stopped, and work still queued is dropped.
template <typename Result>
void MailCourier::runOffThread(std::function<Result()> work, std::function<void(Result)> done)
{
    // The worker is made on first use, so a run that never zips or unzips starts no thread.
    if (!files_)
        files_ =
            std::make_unique<WorkerThread>(new QObject, QStringLiteral("mail files"),
                                           QThread::InheritPriority, [this] { stopUnpacking(); });
    files_->post([this, work = std::move(work), done = std::move(done)] {
        // work() runs on the worker; its result is captured by value, and done runs through a
        // queued call on the courier's thread.
        QMetaObject::invokeMethod(this, [done, result = work()] { done(result); });
    });
}

// ---- requests

void MailCourier::receive()
{
    if (isBusy())
        return;
    request(Request::Receive);
}

void MailCourier::send(const Letter &letter)
{
    // A letter with no recipients is ignored, as is any request while a step runs.
    if (isBusy() || letter.recipients.isEmpty())
        return;
    letter_ = letter;
    request(Request::Send);
}

void MailCourier::reply(const QString &address, const QString &subject, const QString &text)
{
    // A reply needs an open session with messages already fetched; otherwise nothing happens.
    if (isBusy() || data_.mailSession().SessionID() == 0 || messages_->MsgCount() == 0)
        return;
    letter_ = Letter{{address}, subject, text, {}, true, {}};
    request(Request::Reply);
}

// A request waits while the account is asked for, then while the session signs on.
void MailCourier::request(Request what)
{
    // Kept so answerAccount, or signedOn after a sign-on, can resume the request.
    pending_ = what;
    if (accountComplete()) {
        proceed();
        return;
    }
    // The message names what is missing: the servers are set but the From address is not, or there
    // is no account at all.
    emit accountNeeded(MailAccount::load(data_.appDir()).isComplete()
                           ? QStringLiteral("Your own EMail address is needed to send.")
                           : QStringLiteral("The EMail account is not set up."));
}

// Receiving needs the servers; sending needs the user's own address as well, which is never
// guessed from the account or from a message shown.
bool MailCourier::accountComplete() const
{
    if (!MailAccount::load(data_.appDir()).isComplete())
        return false;
    return pending_ == Request::Receive || !data_.globals().FromAddress.trimmed().isEmpty();
}

void MailCourier::answerAccount(bool filledIn)
{
    // An answer with no request waiting, or during a step, is ignored.
    if (pending_ == Request::None || isBusy())
        return;
    if (filledIn && accountComplete()) {
        proceed();
        return;
    }
    const bool servers = MailAccount::load(data_.appDir()).isComplete();
    pending_ = Request::None;
    emit idle(servers ? QStringLiteral("Not sent: your own EMail address is not set up.")
                      : QStringLiteral("No EMail account is set up."));
}

void MailCourier::proceed()
{
    MailSession &session = data_.mailSession();
    // With no session, or one other than the id this courier saw sign on, it signs on first;
    // signedOn then calls proceed again.
    if (session.SessionID() == 0 || session.SessionID() != openSessionId_) {
        begin(Step::SignOn, QStringLiteral("Signing on to the mail server..."));
        session.SignOn();
        return;
    }
    // The request is cleared before it runs, so a later proceed cannot run it a second time.
    const Request what = std::exchange(pending_, Request::None);
    switch (what) {
    case Request::Receive:
        fetchUnread();
        return;
    case Request::Send:
        startSending();
        return;
    case Request::Reply:
        sendReply();
        return;
    case Request::None:
        return;
    }
}

void MailCourier::cancel()
{
    if (!isBusy())
        return;
    // The mail thread answers a cancelled step with a failure; a zip or unzip runs out and its
    // result is dropped.
    data_.mailSession().Cancel();
    // Zip and unzip get no failure answer from the mail thread, so they are ended here.
    if (step_ == Step::Zip || step_ == Step::Extract) {
        ++generation_;
        stopUnpacking();
        // During zipping nothing has gone yet, so logSent writes nothing and only clears the
        // letter's files and queue.
        if (step_ == Step::Zip)
            logSent();
        finish(Cancelled);
    }
}

void MailCourier::stopUnpacking()
{
    if (unpackStop_)
        *unpackStop_ = true;
}

void MailCourier::signOff()
{
    if (isBusy()) {
        data_.mailSession().Cancel();
        ++generation_;
        stopUnpacking();
        // Step and request are reset without emitting idle.
        step_ = Step::None;
        pending_ = Request::None;
    }
    MailSession &session = data_.mailSession();
    if (session.SessionID() != 0)
        session.SignOff();
    // -1 marks no open session for the messages and for this courier alike, so the next request
    // signs on again.
    session.setNewSession(false);
    messages_->setSessionID(-1);
    openSessionId_ = -1;
}

// ---- steps

void MailCourier::begin(Step step, const QString &status)
{
    step_ = step;
    emit stepStarted(step, status);
}

void MailCourier::finish(const QString &status)
{
    step_ = Step::None;
    pending_ = Request::None;
    emit idle(status);
}

void MailCourier::fail(const QString &message, const QString &context)
{
    qCInfo(lcMail) << "mail step failed:" << context << message;
    // A cancellation ends with a "Cancelled." status and no failed signal.
    if (message == Cancelled) {
        finish(Cancelled);
        return;
    }
    const QString text = context.isEmpty() ? message : context + u'\n' + message;
    // The status keeps only the first line of the text, and failed carries all of it. Example: a
    // sign-on failure "timeout" gives "Not done: Could not sign on to the mail server." and failed
    // gets both lines.
    finish(QStringLiteral("Not done: ") + text.section(u'\n', 0, 0));
    emit failed(text);
}

void MailCourier::signedOn(qint64 sessionId)
{
    // A sign-on answer outside the sign-on step, such as one arriving after a cancel, is ignored.
    if (step_ != Step::SignOn)
        return;
    openSessionId_ = sessionId;
    data_.mailSession().setNewSession(true);
    messages_->setSessionID(sessionId);
    step_ = Step::None;
    proceed();
}

void MailCourier::signOnFailed(const QString &message)
{
    if (step_ != Step::SignOn)
        return;
    openSessionId_ = -1;
    fail(message, QStringLiteral("Could not sign on to the mail server."));
}

void MailCourier::mailFailed(MailOperation operation, const QString &message)
{
    switch (operation) {
    case MailOperation::Fetch:
        if (step_ == Step::FetchUnread || step_ == Step::FetchAll) {
            // A failed fetch forgets the session, so the next request signs on again.
            openSessionId_ = -1;
            fail(message, QStringLiteral("The messages could not be fetched."));
        }
        return;
    case MailOperation::Download:
        if (step_ == Step::Download)
            fail(message, QStringLiteral("The message could not be fetched."));
        return;
    case MailOperation::Send:
        // A send failure still logs the recipients already reached before fail clears the step.
        if (step_ == Step::Send)
            logSent();
        if (step_ == Step::Send || step_ == Step::Reply)
            fail(message);
        return;
    case MailOperation::Delete:
        if (step_ == Step::Delete)
            fail(message, QStringLiteral("The message was not deleted."));
        return;
    case MailOperation::MarkRead:
    // These are only logged: a failed mark-read or a stray sign-on report does not end the current
    // step.
    case MailOperation::SignOn:
        qCWarning(lcMail) << "mail step failed:" << message;
        return;
    }
}

// ---- receiving

void MailCourier::fetchUnread()
{
    begin(Step::FetchUnread, QStringLiteral("Looking for unread messages..."));
    messages_->setFetchUnreadOnly(true);
    messages_->Fetch();
}

void MailCourier::fetchedSet(int count)
{
    // The unread count is reported first, then the full list is fetched within the same request.
    if (step_ == Step::FetchUnread) {
        emit fetched(true, count);
        begin(Step::FetchAll, QStringLiteral("Fetching the list of messages..."));
        messages_->setFetchUnreadOnly(false);
        messages_->Fetch();
        return;
    }
    if (step_ != Step::FetchAll)
        return;
    extractionFolder_.clear();
    emit fetched(false, count);
    // Unless the receiver went on to show a message, the request ends here.
    if (step_ == Step::FetchAll)
        finish(countText(count));
}

void MailCourier::show(int index)
{
    // Showing is allowed during another show or unpacking, or right after the list arrives, and
    // bumping generation_ drops the earlier unpack's result.
    if (isBusy() && step_ != Step::Download && step_ != Step::Extract && step_ != Step::FetchAll)
        return;
    ++generation_;
    messages_->setMsgIndex(index);
    // A negative index after setting means there is no message to show, and the request ends with
    // an empty status.
    if (messages_->MsgIndex() < 0) {
        finish(QString());
        return;
    }
    if (messages_->msgDownloaded()) {
        afterDownload();
        return;
    }
    begin(Step::Download, QStringLiteral("Fetching the message..."));
    messages_->Download(messages_->MsgIndex());
}

void MailCourier::downloaded(int index)
{
    // Only the download of the message still being shown counts; an older one arriving later is
    // ignored.
    if (step_ == Step::Download && index == messages_->MsgIndex())
        afterDownload();
}

// A received archive is unpacked into a folder named after it, beside it.
void MailCourier::afterDownload()
{
    MailMessages &m = *messages_;
    extractionFolder_.clear();
    if (m.msgUnread())
        m.MarkRead(m.MsgIndex());
    emit shown(m.MsgIndex());
    // A message not opened (too deep, too many parts) is explained, and can still be deleted.
    if (!m.msgRefusal().isEmpty()) {
        finish(m.msgRefusal());
        return;
    }
    if (m.AttachmentCount() == 0) {
        finish(QString());
        return;
    }
    // Example: "/mail/Report.v2.zip" gives folder "/mail", base "Report" and target
    // "/mail/Report". A name with no dot, or one starting with a dot, targets the attachment's own
    // folder.
    const QString path = m.AttachmentPathName().trimmed();
    const int slash = path.lastIndexOf(u'/');
    const QString folder = slash < 0 ? QString() : path.left(slash);
    const QString name = path.mid(slash + 1);
    const int dot = name.indexOf(u'.');
    const QString base = dot > 0 ? name.left(dot) : QString();
    const QString extractTo = base.isEmpty() ? folder : folder + u'/' + base;
    // The target folder is made for every attachment, zip or not, and only one level deep.
    if (!QFileInfo(extractTo).isDir() && !QDir().mkdir(extractTo)) {
        finish(QStringLiteral("The folder %1 could not be made.").arg(extractTo));
        return;
    }
    if (isZip(name)) {
        unpack(path, extractTo);
        return;
    }
    finish(QString());
}

void MailCourier::unpack(const QString &zipPath, const QString &folder)
{
    // Taken before the step is announced: a cancel in answer to it drops this result.
    const quint64 generation = ++generation_;
    begin(Step::Extract, QStringLiteral("Unpacking %1...").arg(QFileInfo(zipPath).fileName()));
    // Any earlier unpacking is told to stop before a new flag replaces its flag.
    stopUnpacking();
    unpackStop_ = std::make_shared<std::atomic<bool>>(false);
    runOffThread<ZipExtractor::Result>(
        [zipPath, folder, stop = unpackStop_] {
            return ZipExtractor({}, stop).extract(zipPath, folder);
        },
        [this, generation, folder](const ZipExtractor::Result &result) {
            // A cancel, sign-off or newer show since this started has bumped generation_, so this
            // result is dropped.
            if (generation != generation_)
                return;
            extractionFolder_ = folder;
            // The listing is sent even after an error, so files already unpacked still appear.
            emit unpacked(folder, QDir(folder).entryList(QDir::Files, QDir::Name));
            if (result.error) {
                fail(*result.error, QStringLiteral("The Zip File was not fully unpacked."));
                return;
            }
            QStringList notes;
            if (!result.refused.isEmpty())
                notes << QStringLiteral("Left out of the Zip File: ") +
                             result.refused.join(QStringLiteral(", "));
            if (!result.renamed.isEmpty())
                notes << QStringLiteral("Renamed: ") + result.renamed.join(QStringLiteral(", "));
            // With nothing refused or renamed, the status is empty.
            finish(notes.join(QStringLiteral("; ")));
        });
}

// ---- sending

// A name the user did not choose never lands on a file already there: not on one being sent,
// not on an archive an earlier message left.
QString MailCourier::archiveFor(const Letter &letter)
{
    // A zip path the user chose is used as given, even if a file is already there.
    if (!letter.zipPath.trimmed().isEmpty())
        return letter.zipPath;
    // The archive name is derived from the first file being sent.
    const QFileInfo derived(ZipMaker::deriveZipName(letter.files.value(0)));
    const QDir folder = derived.dir();
    const QString name = SafeFileName::numbered(derived.fileName(), [&](const QString &candidate) {
        const QString path = folder.filePath(candidate);
        // A candidate is taken only if nothing is there, not even a dangling link, and it is not
        // one of the files being sent.
        return QFileInfo::exists(path) || QFileInfo(path).isSymLink() ||
               letter.files.contains(path);
    });
    return folder.filePath(name);
}

void MailCourier::startSending()
{
    sendQueue_ = letter_.recipients;
    sentTo_.clear();
    MailMessages &m = *messages_;
    // Compose starts a fresh message; sender, subject and text are shared by every recipient.
    m.Compose();
    m.setSenderAddress(data_.globals().FromAddress.trimmed());
    m.setMsgSubject(letter_.subject);
    m.setMsgNoteText(letter_.text);
    if (letter_.files.isEmpty()) {
        sendNext();
        return;
    }
    if (letter_.omitZip) {
        // Without a zip, each file becomes its own attachment, in order.
        for (int i = 0; i < letter_.files.size(); ++i) {
            m.setAttachmentIndex(i);
            m.setAttachmentPathName(letter_.files.at(i));
        }
        sendNext();
        return;
    }
    const QString zipPath = archiveFor(letter_);
    // From here on, a cancel or sign-off drops the zip result.
    const quint64 generation = ++generation_;
    begin(Step::Zip, QStringLiteral("Making the Zip File %1...").arg(zipPath));
    runOffThread<std::optional<QString>>(
        [files = letter_.files, zipPath] { return ZipMaker::MakeZipFile(files, zipPath); },
        [this, generation, zipPath](const std::optional<QString> &error) {
            if (generation != generation_)
                return;
            if (error) {
                fail(*error, QStringLiteral("The Zip File %1 could not be made.").arg(zipPath));
                return;
            }
            emit zipped(zipPath);
            messages_->setAttachmentIndex(0);
            messages_->setAttachmentType(1);
            messages_->setAttachmentPathName(zipPath);
            sendNext();
        });
}

void MailCourier::sendNext()
{
    if (sendQueue_.isEmpty()) {
        // Copied because logSent clears sentTo_ before the signal and status use the list.
        const QStringList sentTo = sentTo_;
        logSent();
        emit sent(sentTo);
        finish(QStringLiteral("Sent to %1.").arg(sentTo.join(QStringLiteral(", "))));
        return;
    }
    // One recipient per Send; messageSent moves to the next, so a failure stops the rest of the
    // queue.
    recipient_ = sendQueue_.takeFirst();
    messages_->setRecipAddress(recipient_);
    messages_->setRecipDisplayName(recipient_);
    begin(Step::Send, QStringLiteral("Sending to %1...").arg(recipient_.trimmed()));
    messages_->Send();
}

void MailCourier::messageSent()
{
    // A reply is a single send, so the first answer finishes it.
    if (step_ == Step::Reply) {
        emit sent({recipient_.trimmed()});
        finish(QStringLiteral("Sent to %1.").arg(recipient_.trimmed()));
        return;
    }
    if (step_ != Step::Send)
        return;
    // The address as the message went out: the blanks around it were never part of it.
    sentTo_ << recipient_.trimmed();
    sendNext();
}

// The log names the recipients whose message went, and only those.
void MailCourier::logSent()
{
    if (!letter_.files.isEmpty() && !sentTo_.isEmpty())
        data_.emailLog().addSent(letter_.files, sentTo_);
    // Cleared in every case, so a later failure or cancel cannot log this letter twice.
    letter_.files.clear();
    sendQueue_.clear();
    sentTo_.clear();
}

void MailCourier::sendReply()
{
    MailMessages &m = *messages_;
    recipient_ = letter_.recipients.value(0);
    m.Compose();
    m.setSenderAddress(data_.globals().FromAddress.trimmed());
    m.setRecipAddress(recipient_);
    m.setRecipDisplayName(recipient_);
    m.setMsgSubject(letter_.subject);
    m.setMsgNoteText(letter_.text);
    begin(Step::Reply, QStringLiteral("Sending to %1...").arg(recipient_.trimmed()));
    m.Send();
}

// ---- deleting

void MailCourier::remove(const QString &uid)
{
    if (isBusy())
        return;
    MailMessages &m = *messages_;
    // The message is found by moving the current index through the list. If no uid matches, the
    // index is left on the last message and nothing is deleted.
    for (int i = 0; i < m.MsgCount(); ++i) {
        m.setMsgIndex(i);
        if (m.msgUid() != uid)
            continue;
        deleteUid_ = uid;
        begin(Step::Delete, QStringLiteral("Deleting the message..."));
        m.Delete();
        return;
    }
}

void MailCourier::messageDeleted()
{
    if (step_ != Step::Delete)
        return;
    // The unpacked folder belonged to the message just deleted, so it is forgotten.
    extractionFolder_.clear();
    emit removed(deleteUid_);
    finish(QStringLiteral("The message was deleted."));
}
