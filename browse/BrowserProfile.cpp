#include "browse/BrowserProfile.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>
#include <QString>
#include <QWebEngineProfile>

namespace {

const QString kProfileName = QStringLiteral("Quillmere");

} // namespace

void moveOldBrowserStorage()
{
    // The engine keeps its profile under the application's data folder, which the program's
    // lower-case name makes the same folder as its own data; a folder of the capitalised name
    // beside it holds what is to be moved there.
    const QString profile = QStringLiteral("/QtWebEngine/") + kProfileName;
    const QString dataHome = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    const QString old = dataHome + QStringLiteral("/Quillmere");
    const QString now = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    if (QDir(old) == QDir(now) || !QDir(old + profile).exists() || QDir(now + profile).exists())
        return;
    QDir().mkpath(now + QStringLiteral("/QtWebEngine"));
    if (QDir().rename(old + profile, now + profile)) {
        QDir().rmdir(old + QStringLiteral("/QtWebEngine"));
        QDir().rmdir(old);
    }
}

QWebEngineProfile *browserProfile()
{
    static QWebEngineProfile *profile = [] {
        auto *p = new QWebEngineProfile(kProfileName, QCoreApplication::instance());
        p->setPersistentCookiesPolicy(QWebEngineProfile::AllowPersistentCookies);
        return p;
    }();
    return profile;
}
