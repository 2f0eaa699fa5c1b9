#pragma once

#include "mail/MailModule.h"

#include <QObject>
#include <memory>

// Does the talking to the mail servers on the mail thread, one step at a time, each step under
// the time-outs and the cancel of the control. Every step ends in exactly one result or
// failure signal, then stepFinished.
class MailWorker : public QObject
{
    Q_OBJECT
public:
    MailWorker(std::shared_ptr<MailControl> control, MailModule::CertificateQuestion ask);
    ~MailWorker() override;

    // Each step is queued with the cancel epoch of the moment it was asked for.
    void signOn(const MailAccount &account, const QString &password, quint64 epoch);
    void signOff();
    void fetch(quint64 epoch);
    void download(const QString &uid, const QString &folder, quint64 epoch);
    void markRead(const QString &uid, quint64 epoch);
    void send(const MailOutgoing &outgoing, quint64 epoch);
    void remove(const QString &uid, quint64 epoch);

signals:
    void signedOn();
    // passwordRefused: the server said the user name or password is wrong.
    void signOnFailed(const QString &message, bool passwordRefused);
    // The connection broke (or was given up after a time-out or cancel): sign on again.
    void connectionLost();
    void fetched(const QList<MailMessageInfo> &messages);
    void downloaded(const MailMessageInfo &message);
    void markedRead(const QString &uid);
    void sent(const QString &recipient);
    void removed(const QString &uid);
    void failed(MailOperation operation, const QString &message);
    void stepFinished();

private:
    // Runs one step on the connection unless it was cancelled first; the step returns the
    // failure or nothing, and done announces the success.
    template <typename Step, typename Done>
    void run(MailOperation operation, quint64 epoch, Step step, Done done);
    void report(MailOperation operation, const MailFailure &failure);
    bool ensureConnection();

    std::shared_ptr<MailControl> control_;
    MailModule::CertificateQuestion ask_;
    // Made by the first step; while the mail module cannot be loaded, every step fails with the
    // reason.
    std::unique_ptr<MailConnection> connection_;
};
