/*
 * Runs each mail step on a connection that ensureConnection builds on first use from the loaded
 * mail module. Every step except signOff goes through run, which stores the step's epoch in the
 * shared control, turns a cancel or a missing module into a failure, otherwise calls the step
 * lambda, then emits either the success signal or report's failure signals, followed by
 * stepFinished. signOff bypasses run and only signs off a connection that already exists.
 */
#include "mail/MailWorker.h"

MailWorker::MailWorker(std::shared_ptr<MailControl> control, MailModule::CertificateQuestion ask)
    : control_(std::move(control)), ask_(std::move(ask))
{
}

MailWorker::~MailWorker() = default;

template <typename Step, typename Done>
void MailWorker::run(MailOperation operation, quint64 epoch, Step step, Done done)
{
    control_->stepEpoch = epoch;
    std::optional<MailFailure> failure;
    if (control_->cancelled())
        failure = MailFailure{tr("Cancelled.")};
    else if (!ensureConnection())
        failure = MailFailure{MailModule::loadError()};
    else
        failure = step(*connection_);
    if (failure)
        report(operation, *failure);
    else
        done();
    emit stepFinished();
}

// The module is loaded by the first step, on the mail thread: a start that sends no mail never
// loads it.
bool MailWorker::ensureConnection()
{
    // connection_ stays null while MailModule::get returns null, so each later step tries the load
    // again and fails with loadError.
    if (!connection_) {
        if (const MailModule *module = MailModule::get())
            connection_ = module->newConnection(control_, ask_);
    }
    return connection_ != nullptr;
}

void MailWorker::report(MailOperation operation, const MailFailure &failure)
{
    // A failed sign-on goes out only through signOnFailed, never through connectionLost or failed,
    // so its passwordRefused flag reaches the listener.
    if (operation == MailOperation::SignOn) {
        emit signOnFailed(failure.message, failure.passwordRefused);
        return;
    }
    // For any other operation, a lost connection is announced before the failed signal.
    if (failure.connectionLost)
        emit connectionLost();
    emit failed(operation, failure.message);
}

void MailWorker::signOn(const MailAccount &account, const QString &password, quint64 epoch)
{
    run(
        MailOperation::SignOn, epoch,
        [&](MailConnection &c) { return c.signOn(account, password); },
        [this] { emit signedOn(); });
}

void MailWorker::signOff()
{
    // With no connection yet there is nothing to sign off, but stepFinished is still emitted.
    if (connection_)
        connection_->signOff();
    emit stepFinished();
}

void MailWorker::fetch(quint64 epoch)
{
    // The lambdas capture messages by reference; it outlives them because run emits fetched before
    // returning.
    QList<MailMessageInfo> messages;
    run(
        MailOperation::Fetch, epoch, [&](MailConnection &c) { return c.fetch(messages); },
        [&] { emit fetched(messages); });
}

void MailWorker::download(const QString &uid, const QString &folder, quint64 epoch)
{
    MailMessageInfo message;
    run(
        MailOperation::Download, epoch,
        [&](MailConnection &c) { return c.download(uid, folder, message); },
        [&] { emit downloaded(message); });
}

void MailWorker::markRead(const QString &uid, quint64 epoch)
{
    run(
        MailOperation::MarkRead, epoch, [&](MailConnection &c) { return c.markRead(uid); },
        [&] { emit markedRead(uid); });
}

void MailWorker::send(const MailOutgoing &outgoing, quint64 epoch)
{
    run(
        MailOperation::Send, epoch, [&](MailConnection &c) { return c.send(outgoing); },
        [&] { emit sent(outgoing.recipAddress); });
}

void MailWorker::remove(const QString &uid, quint64 epoch)
{
    run(
        MailOperation::Delete, epoch, [&](MailConnection &c) { return c.remove(uid); },
        [&] { emit removed(uid); });
}
