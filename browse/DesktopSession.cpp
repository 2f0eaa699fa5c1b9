#include "browse/DesktopSession.h"

#include "app/Ask.h"
#include "app/Navigation.h"
#include "app/TextFile.h"

#include <QUrl>
#include <QWidget>

namespace {

QUrl comparable(const QString &address)
{
    return QUrl::fromUserInput(address.trimmed())
        .adjusted(QUrl::StripTrailingSlash | QUrl::NormalizePathSegments);
}

// Takes one window showing address off the list; false when none does.
bool takeOpen(QStringList &open, const QString &address)
{
    const QUrl wanted = comparable(address);
    for (qsizetype i = 0; i < open.size(); ++i) {
        if (comparable(open[i]) == wanted) {
            open.removeAt(i);
            return true;
        }
    }
    return false;
}

} // namespace

DesktopSession::DesktopSession(QWidget &frame, QMdiArea &windows, const QString &appDir, Ask &ask,
                               QObject *parent)
    : QObject(parent), frame_(frame), ask_(ask), file_(appDir), tracker_(windows, file_)
{
    lost_ = file_.lostAddresses();
}

void DesktopSession::run(const QStringList &addresses)
{
    if (const auto error = file_.readError())
        ask_.error(TextFile::unreadNotice(
            *error, QStringLiteral("the open windows are not kept for a start after a crash.")));
    // Until the question is answered the old file stays as it is, so a second crash right now
    // still leaves the lost windows to offer.
    if (!lost_.isEmpty() && askToReopen()) {
        // Start-up has opened its pages already, and they were among the windows lost: each
        // lost window comes back once, beside what start-up opened.
        QStringList open = tracker_.openAddresses();
        for (const QString &address : std::as_const(lost_)) {
            if (!takeOpen(open, address))
                OpenPage(address);
        }
    }
    for (const QString &address : addresses)
        OpenPage(address);
    tracker_.start();
}

bool DesktopSession::askToReopen() const
{
    const QString text =
        lost_.size() == 1
            ? QStringLiteral("Quillmere was not closed properly. Do You want to reopen the web "
                             "page that was open?\n\n%1")
                  .arg(lost_.first())
            : QStringLiteral("Quillmere was not closed properly. Do You want to reopen the %1 "
                             "web pages that were open?")
                  .arg(lost_.size());
    return ask_.question(text);
}

void DesktopSession::openFromLaterStart(const QStringList &addresses)
{
    for (const QString &address : addresses)
        OpenPage(address);
    if (frame_.isMinimized())
        frame_.showNormal();
    frame_.raise();
    frame_.activateWindow();
}

void DesktopSession::finish()
{
    // A file left alone because it could not be read was reported at start.
    if (const auto error = file_.markClosed(); error && !file_.readError())
        qWarning("%s", qPrintable(*error));
}
