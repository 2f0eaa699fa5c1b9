/*
 * Keeps a file in the program folder whose first line is RUNNING or CLOSED and whose other lines
 * are addresses. lostAddresses() reads it once at start and sets readError_ and closedOnDisk_;
 * setAddresses() and markClosed() then check both, and a read error stops every write.
 * setAddresses() writes at once when the timer is idle and otherwise leaves the change to
 * writePending() on timeout. markClosed() stops the timer and writes CLOSED alone.
 */
#include "app/SessionFile.h"

#include "app/CaseFold.h"
#include "app/TextFile.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcSession, "quillmere.session")

namespace {

const QString runningState = QStringLiteral("RUNNING");
const QString closedState = QStringLiteral("CLOSED");

} // namespace

SessionFile::SessionFile(const QString &appDir, QObject *parent)
    : QObject(parent), appDir_(appDir), spacing_(this)
{
    spacing_.setSingleShot(true);
    spacing_.setInterval(1000);
    connect(&spacing_, &QTimer::timeout, this, &SessionFile::writePending);
}

QString SessionFile::path() const
{
    return TextFile::resolveNoCase(appDir_, fileName());
}

QStringList SessionFile::lostAddresses()
{
    const TextFile::ReadResult file = TextFile::readLines(path());
    readError_ = file.error;
    const QString state =
        file.lines.isEmpty() ? QString() : CaseFold::upper(file.lines.first().trimmed());
    // Only a file of exactly the CLOSED line counts as closed; CLOSED followed by addresses does
    // not.
    closedOnDisk_ = state == closedState && file.lines.size() == 1;
    if (state != runningState)
        return {};
    QStringList addresses;
    for (qsizetype i = 1; i < file.lines.size(); ++i) {
        const QString address = file.lines.at(i).trimmed();
        if (!address.isEmpty())
            addresses.append(address);
    }
    return addresses;
}

void SessionFile::setAddresses(const QStringList &addresses)
{
    if (closed_ || readError_)
        return;
    // Once anything was written this run, an empty list is still written, so the file stops naming
    // earlier windows.
    if (closedOnDisk_ && addresses.isEmpty() && !written_)
        return;
    pending_ = addresses;
    dirty_ = true;
    if (!spacing_.isActive())
        writePending();
}

void SessionFile::writePending()
{
    if (!dirty_ || closed_)
        return;
    dirty_ = false;
    // An unchanged list returns before the timer restarts, so the next change is written at once.
    if (written_ == pending_)
        return;
    if (const auto error = write(runningState, pending_)) {
        // Tried again a second later; the same reason is reported once.
        dirty_ = true;
        if (error != lastError_) {
            qCWarning(lcSession, "%s", qPrintable(*error));
            emit writeFailed(*error);
        }
        lastError_ = error;
    } else {
        written_ = pending_;
        lastError_.reset();
    }
    // Restarted after a failure too: dirty_ stays set and the timeout tries again.
    spacing_.start();
}

std::optional<QString> SessionFile::markClosed()
{
    closed_ = true;
    spacing_.stop();
    if (readError_)
        return TextFile::unreadRefusal(*readError_);
    if (closedOnDisk_ && !written_)
        return std::nullopt;
    return write(closedState, {});
}

std::optional<QString> SessionFile::write(const QString &state, const QStringList &addresses)
{
    return TextFile::writeLines(path(), QStringList{state} + addresses);
}
