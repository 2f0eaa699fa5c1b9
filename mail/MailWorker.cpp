#include "mail/MailWorker.h"

MailWorker::MailWorker(std::shared_ptr<MailControl> control, MailModule::CertificateQuestion ask)
    : control_(std::move(control)), ask_(std::move(ask))
{
}

MailWorker::~MailWorker() = default;

template <typename Work> void MailWorker::run(MailOperation operation, quint64 epoch, Work work)
{
    control_->stepEpoch = epoch;
    std::optional<MailFailure> failure;
    if (control_->cancelled())
        failure = MailFailure{tr("Cancelled.")};
    else if (!ensureConnection())
        failure = MailFailure{MailModule::loadError()};
    else
        failure = work();
    if (failure)
        report(operation, *failure);
    emit stepFinished();
}

// The module is loaded by the first step, on the mail thread: a start that sends no mail never
// loads it.
bool MailWorker::ensureConnection()
{
    if (!connection_) {
        if (const MailModule *module = MailModule::get())
            connection_ = module->newConnection(control_, ask_);
    }
    return connection_ != nullptr;
}

void MailWorker::report(MailOperation operation, const MailFailure &failure)
{
    if (operation == MailOperation::SignOn) {
        emit signOnFailed(failure.message, failure.passwordRefused);
        return;
    }
    if (failure.connectionLost)
        emit connectionLost();
    emit failed(operation, failure.message);
}

void MailWorker::signOn(const MailAccount &account, const QString &password, quint64 epoch)
{
    run(MailOperation::SignOn, epoch, [&] {
        auto failure = connection_->signOn(account, password);
        if (!failure)
            emit signedOn();
        return failure;
    });
}

void MailWorker::signOff()
{
    if (connection_)
        connection_->signOff();
    emit stepFinished();
}

void MailWorker::fetch(quint64 epoch)
{
    run(MailOperation::Fetch, epoch, [&] {
        QList<MailMessageInfo> messages;
        auto failure = connection_->fetch(messages);
        if (!failure)
            emit fetched(messages);
        return failure;
    });
}

void MailWorker::download(const QString &uid, const QString &folder, quint64 epoch)
{
    run(MailOperation::Download, epoch, [&] {
        MailMessageInfo message;
        auto failure = connection_->download(uid, folder, message);
        if (!failure)
            emit downloaded(message);
        return failure;
    });
}

void MailWorker::markRead(const QString &uid, quint64 epoch)
{
    run(MailOperation::MarkRead, epoch, [&] {
        auto failure = connection_->markRead(uid);
        if (!failure)
            emit markedRead(uid);
        return failure;
    });
}

void MailWorker::send(const MailOutgoing &outgoing, quint64 epoch)
{
    run(MailOperation::Send, epoch, [&] {
        auto failure = connection_->send(outgoing);
        if (!failure)
            emit sent(outgoing.recipAddress);
        return failure;
    });
}

void MailWorker::remove(const QString &uid, quint64 epoch)
{
    run(MailOperation::Delete, epoch, [&] {
        auto failure = connection_->remove(uid);
        if (!failure)
            emit removed(uid);
        return failure;
    });
}
