#include "app/AppDir.h"
#include "app/CommandLine.h"
#include "app/Globals.h"
#include "app/Navigation.h"
#include "app/ProgramData.h"
#include "browse/BrowserProfile.h"
#include "browse/DesktopSession.h"
#include "browse/MainWindow.h"
#include "controls/LayoutReport.h"
#include "shell/RealAsk.h"
#include "shell/SignalWatcher.h"
#include "shell/SingleInstance.h"
#include "shell/SplashWindow.h"
#include "shell/StartupWarmUp.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace {

// Ends the process after the given time unless it has ended by itself.
void endAfter(std::chrono::milliseconds delay, int result)
{
    std::thread([delay, result] {
        std::this_thread::sleep_for(delay);
        std::_Exit(result);
    }).detach();
}

} // namespace

int main(int argc, char *argv[])
{
    // Before anything else: a signal during start-up must end the program, not be dropped.
    SignalWatcher::catchSignals();

    // Read before the application object, so that --help and --version need no display.
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const CommandLine commandLine = CommandLine::parse(arguments, QDir::currentPath());
    if (commandLine.action() != CommandLine::Action::Run) {
        std::fputs(qPrintable(commandLine.output()), commandLine.exitCode() == 0 ? stdout : stderr);
        return commandLine.exitCode();
    }
    if (!commandLine.appDir().isEmpty())
        qputenv("QUILLMERE_APPDIR", QFile::encodeName(commandLine.appDir()));

    // The program folder and the hand-over come before the application object: a later start
    // from a terminal without a display still gives its addresses to the running program.
    const QString executableDir = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath();
    const QString appDir = AppDirectory::resolve(executableDir);
    if (const auto error = AppDirectory::seed(appDir, AppDirectory::shippedDataDir(executableDir)))
        qWarning("%s", qPrintable(*error));

    // One program per program folder: a later start gives its addresses to the running one.
    SingleInstance instance(appDir);
    if (instance.claim() == SingleInstance::Role::Second) {
        const auto error = instance.handOver(commandLine.addresses());
        if (error)
            std::fprintf(stderr, "%s\n", qPrintable(*error));
        return error ? 1 : 0;
    }

    // The resources sit in a static library, which registers nothing by itself.
    Q_INIT_RESOURCE(quillmere);
    QApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    const StartupWarmUp warmUp;
    LayoutReport::installFromEnvironment();
    // The data folder's name, so that the engine keeps its profile in the program's own folder
    // (~/.local/share/quillmere) and not in a second one differing only in letter case.
    QApplication::setApplicationName(QStringLiteral("quillmere"));
    // No display name: the platform would append it to every dialog's caption.
    QApplication::setApplicationVersion(CommandLine::version());
    QApplication::setDesktopFileName(QStringLiteral("quillmere"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/quillmere.svg")));

    auto *splash = new TLoadForm1;
    splash->showNow();
    // The engine starts before the windows are built, not in the middle of them: its helper
    // processes then come up on the other core while the main window is made.
    moveOldBrowserStorage();
    browserProfile();

    // The windows that live for the whole run, created hidden in this order; the dialogs take
    // their places after the main window as they are built.
    ProgramData data(Globals, appDir);
    RealAsk ask;
    TQuillmere1 mainWindow(data, ask);
    Quillmere1 = &mainWindow;
    setNavigation(&mainWindow);
    mainWindow.setSplash(splash);

    DesktopSession session(mainWindow, *mainWindow.mdiArea(), appDir, ask);
    QObject::connect(&instance, &SingleInstance::addressesReceived, &session,
                     &DesktopSession::openFromLaterStart);

    // Nobody answers a box while a signal ends the program: the loops are told to end first,
    // so no box or dialog opened on the way out waits, and the saves report to the log.
    bool terminating = false;
    SignalWatcher watcher;
    QObject::connect(&watcher, &SignalWatcher::terminationRequested, &mainWindow,
                     [&mainWindow, &ask, &terminating] {
                         terminating = true;
                         ask.setUnattended(true);
                         QCoreApplication::exit(0);
                         mainWindow.close();
                     });

    mainWindow.show();
    // Later starts wait until the start-up pages are open; then their addresses come in order.
    QTimer::singleShot(0, &session, [&instance, &session, &commandLine] {
        instance.listen();
        session.run(commandLine.addresses());
    });
    // A signal taken while start-up showed a box has ended the run already: the main loop
    // would never hear of it.
    const int result = terminating ? 0 : app.exec();
    mainWindow.FormClose();
    session.finish();
    instance.release();
    // Everything of the user's is written now. Taking each page and its part of the engine
    // down takes seconds with hundreds of windows, and the engine's own end as long again, past
    // the signal's grace alarm at worst: the rest gets a bounded time, whatever is open.
    endAfter(std::chrono::milliseconds(1500), result);
    Quillmere1 = nullptr;
    return result;
}
