/*
 * Keeps the list of fetched messages and one compose message, with a current message index and
 * attachment index over them. Each request (Fetch, Download, MarkRead, Send, Delete) checks the
 * sign-on, then queues a call that runs on the session's worker with the session epoch taken at
 * queue time. The worker's results come back through the on... handlers, which find the message by
 * uid, update the list and re-emit with its index. A result for a uid no longer listed is dropped.
 * current() falls back to the compose message when no message is selected.
 */
#include "mail/MailMessages.h"

#include "app/LocaleFormat.h"
#include "mail/MailSession.h"
#include "mail/MailWorker.h"

MailMessages::MailMessages(MailSession *session, QObject *parent)
    : QObject(parent), session_(session)
{
    // Wired once, at construction: sent and failed are passed straight on as this object's own
    // signals.
    MailWorker *worker = session_->worker();
    connect(worker, &MailWorker::fetched, this, &MailMessages::onFetched);
    connect(worker, &MailWorker::downloaded, this, &MailMessages::onDownloaded);
    connect(worker, &MailWorker::markedRead, this, &MailMessages::onMarkedRead);
    connect(worker, &MailWorker::removed, this, &MailMessages::onRemoved);
    connect(worker, &MailWorker::sent, this, &MailMessages::sent);
    connect(worker, &MailWorker::failed, this, &MailMessages::failed);
}

void MailMessages::setMsgIndex(int index)
{
    // -1 is accepted and means no message is selected, so current() returns the compose message;
    // any other out-of-range index is ignored.
    if (index < -1 || index >= MsgCount())
        return;
    msgIndex_ = index;
    attachmentIndex_ = 0;
}

const MailMessageInfo &MailMessages::current() const
{
    return msgIndex_ >= 0 && msgIndex_ < messages_.size() ? messages_.at(msgIndex_) : compose_;
}

QString MailMessages::forDisplay(const QString &text)
{
    // One character more than DisplayLength is taken, to tell whether the text is longer. Line
    // breaks and tabs become spaces so that the text stays on one line.
    QString shown = text.left(DisplayLength + 1);
    for (QChar &c : shown) {
        if (c == u'\n' || c == u'\r' || c == u'\t' || c == QChar::LineSeparator ||
            c == QChar::ParagraphSeparator)
            c = u' ';
    }
    if (shown.size() > DisplayLength) {
        shown.truncate(DisplayLength);
        // Cutting between a surrogate pair would leave half a character, so the lone high
        // surrogate is dropped before the ellipsis is added.
        if (shown.back().isHighSurrogate())
            shown.chop(1);
        shown += QChar(0x2026);
    }
    return shown;
}

QString MailMessages::MsgDateReceived() const
{
    const QDateTime when = current().dateReceived;
    return when.isValid() ? LocaleFormat::dateTime(when) : QString();
}

int MailMessages::AttachmentCount() const
{
    const QStringList &paths = current().attachmentPaths;
    // Empty paths are slots that setAttachmentPathName padded in; they are not counted.
    return int(
        std::count_if(paths.begin(), paths.end(), [](const QString &p) { return !p.isEmpty(); }));
}

QString MailMessages::AttachmentPathName() const
{
    return current().attachmentPaths.value(attachmentIndex_);
}

void MailMessages::setAttachmentPathName(const QString &path)
{
    // Pads with empty slots up to attachmentIndex_. Only the compose message is written, never a
    // fetched one.
    while (compose_.attachmentPaths.size() <= attachmentIndex_)
        compose_.attachmentPaths.append(QString());
    compose_.attachmentPaths[attachmentIndex_] = path;
}

void MailMessages::Compose()
{
    compose_ = {};
    msgIndex_ = -1;
    attachmentIndex_ = 0;
    attachmentType_ = 0;
}

bool MailMessages::signedOn(MailOperation operation)
{
    // The stored id must be nonzero and match the session's current id, so an id left over from an
    // earlier session fails, with failed emitted.
    if (sessionId_ != 0 && sessionId_ == session_->SessionID())
        return true;
    emit failed(operation, tr("Not signed on to the mail system."));
    return false;
}

template <typename Step> void MailMessages::queue(Step step)
{
    // stepQueued is called before the step is posted.
    session_->stepQueued();
    session_->post(std::move(step));
}

void MailMessages::Fetch()
{
    if (!signedOn(MailOperation::Fetch))
        return;
    // The epoch is captured now, when the step is queued, not when the worker runs it.
    queue([w = session_->worker(), epoch = session_->epoch()] { w->fetch(epoch); });
}

void MailMessages::onFetched(const QList<MailMessageInfo> &messages)
{
    messages_.clear();
    for (const MailMessageInfo &m : messages) {
        // The unread-only filter is applied when the results arrive; the selection then moves to
        // the first message, or to -1 on an empty list.
        if (!fetchUnreadOnly_ || m.unread)
            messages_.append(m);
    }
    msgIndex_ = messages_.isEmpty() ? -1 : 0;
    attachmentIndex_ = 0;
    emit fetched(MsgCount());
}

void MailMessages::Download(int index)
{
    if (!signedOn(MailOperation::Download))
        return;
    if (index < 0 || index >= MsgCount()) {
        emit failed(MailOperation::Download, tr("There is no message %1.").arg(index));
        return;
    }
    const QString uid = messages_.at(index).uid;
    // The attachment folder is worked out here, from the uid, and handed to the worker.
    queue([w = session_->worker(), uid, folder = session_->attachmentFolder(uid),
           epoch = session_->epoch()] { w->download(uid, folder, epoch); });
}

void MailMessages::onDownloaded(const MailMessageInfo &message)
{
    // The message is found by uid, since the list may have changed while the worker ran. Only the
    // body fields are copied; the envelope read at fetch stays.
    const int index = indexOf(message.uid);
    if (index < 0)
        return;
    MailMessageInfo &kept = messages_[index];
    kept.noteText = message.noteText;
    kept.refusal = message.refusal;
    kept.attachmentPaths = message.attachmentPaths;
    kept.downloaded = true;
    emit downloaded(index);
}

void MailMessages::MarkRead(int index)
{
    if (!signedOn(MailOperation::MarkRead) || index < 0 || index >= MsgCount())
        return;
    queue([w = session_->worker(), uid = messages_.at(index).uid, epoch = session_->epoch()] {
        w->markRead(uid, epoch);
    });
}

void MailMessages::onMarkedRead(const QString &uid)
{
    const int index = indexOf(uid);
    if (index < 0)
        return;
    messages_[index].unread = false;
    emit markedRead(index);
}

void MailMessages::Send()
{
    if (!signedOn(MailOperation::Send))
        return;
    // Mail goes out in the user's own name or not at all: never the account's user name.
    if (senderAddress_.trimmed().isEmpty()) {
        emit failed(MailOperation::Send, tr("Your own EMail address is not set up."));
        return;
    }
    MailOutgoing outgoing;
    // Trimmed so that stray spaces around the user's address never reach the server.
    outgoing.senderAddress = senderAddress_.trimmed();
    outgoing.recipAddress = compose_.recipAddress;
    outgoing.recipDisplayName = compose_.recipDisplayName;
    outgoing.subject = compose_.subject;
    outgoing.noteText = compose_.noteText;
    // Empty compose slots are skipped.
    for (const QString &path : compose_.attachmentPaths) {
        if (!path.isEmpty())
            outgoing.attachmentPaths.append(path);
    }
    queue([w = session_->worker(), outgoing, epoch = session_->epoch()] {
        w->send(outgoing, epoch);
    });
}

void MailMessages::Delete()
{
    if (!signedOn(MailOperation::Delete))
        return;
    if (msgIndex_ < 0 || msgIndex_ >= MsgCount()) {
        emit failed(MailOperation::Delete, tr("No message is selected."));
        return;
    }
    // The uid is captured now, so changing the selection afterwards does not change which message
    // is deleted.
    queue([w = session_->worker(), uid = messages_.at(msgIndex_).uid, epoch = session_->epoch()] {
        w->remove(uid, epoch);
    });
}

void MailMessages::onRemoved(const QString &uid)
{
    const int index = indexOf(uid);
    if (index < 0)
        return;
    messages_.removeAt(index);
    // Keeps the selection in range: with three messages and the last one selected, removing it
    // selects index 1; an emptied list leaves -1.
    if (msgIndex_ >= MsgCount())
        msgIndex_ = MsgCount() - 1;
    attachmentIndex_ = 0;
    emit deleted(index);
}

int MailMessages::indexOf(const QString &uid) const
{
    // A linear search that returns the first message with this uid, or -1.
    for (int i = 0; i < messages_.size(); ++i) {
        if (messages_.at(i).uid == uid)
            return i;
    }
    return -1;
}
