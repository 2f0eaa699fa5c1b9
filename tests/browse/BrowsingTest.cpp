/*
 * Drives a full program window, using a fresh temporary program folder for each test, through
 * keys, menu commands and page loads. It checks what the user sees and what history records. init
 * writes options, resets global settings and popup permissions, starts the program and registers
 * its window as the navigation target; cleanup undoes these in reverse order, so no test sees what
 * an earlier one left. Pages come from a local FixtureServer or from fixture files. open() hands
 * back a new window only once the window list has grown by one, and historyEntries reads history
 * back without its date marker lines.
 */
#include "FixtureServer.h"
#include "PageSettled.h"
#include "ProgramUnderTest.h"
#include "QuietStart.h"
#include "app/Globals.h"
#include "app/TextFile.h"
#include "browse/ChildWindow.h"
#include "browse/MainWindow.h"
#include "browse/PopupPolicy.h"
#include "browse/WebControl.h"
#include "controls/GlowButton.h"
#include "controls/StatusLine.h"
#include "controls/WindowTabBar.h"
#include "help/HelpWindow.h"
#include "organiser/HistoryStore.h"
#include "organiser/OfflinePage.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMenu>
#include <QProcess>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QUrl>
#include <algorithm>
#include <memory>
#include <unistd.h>

namespace {

// Twenty seconds in milliseconds, used for every wait that depends on a page finishing its load.
constexpr int kLoadTimeout = 20000;

// The title also appears as body text, and the optional script runs in the body. For example,
// titledPage("Old Page") gives a window titled Old Page.
QByteArray titledPage(const QByteArray &title, const QByteArray &script = {})
{
    return "<html><head><title>" + title + "</title></head><body>" + title + "<script>" + script +
           "</script></body></html>";
}

// Keys as a keyboard delivers them: to whatever holds the focus.
void pressKey(Qt::Key key, Qt::KeyboardModifiers modifiers = {})
{
    // Keys go to the focused widget rather than a chosen one, so a test also proves that focus is
    // where a user's keys would land.
    QWidget *focus = QApplication::focusWidget();
    QVERIFY(focus);
    QTest::keyClick(focus, key, modifiers);
}

void typeText(const QString &text)
{
    // Types each character as a separate key press into the focused widget.
    QWidget *focus = QApplication::focusWidget();
    QVERIFY(focus);
    QTest::keyClicks(focus, text);
}

} // namespace

class BrowsingTest : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void enterKeysOpenTheTypedText_data();
    void enterKeysOpenTheTypedText();
    void addressKeysSelectTheWholeBox_data();
    void addressKeysSelectTheWholeBox();
    void typedTextOpens_data();
    void typedTextOpens();
    void programNavigationReportsOnlyTheNewPage();
    void inPageAddressChangesAddNoHistory();
    void pagesLoadingTogetherKeepTheirOwnAddresses();
    void refreshReloadsThisWindowsPage();
    void standInPagesAreNotRemembered();
    void titleAndStatusFollowTheActivePage();
    void backgroundWindowMovingOnLeavesTheActivePage();
    void popupsNeedAClickOrAnAllowedSite();
    void failedSaveListsNothingAndSays();
    void cascadeLeavesUsableWindows();
    void tilingManyWindowsKeepsTheirPages_data();
    void tilingManyWindowsKeepsTheirPages();
    void allTenButtonsFitTheDesignedWidth();
    void mainToolBarShowsEveryControlWhole_data();
    void mainToolBarShowsEveryControlWhole();
    void tabsStayBoundedWithManyLongTitles();

private:
    TChildWin1 *open(const QString &address);
    QStringList historyEntries() const;

    // Made anew in init, so each test function has a program folder of its own.
    std::unique_ptr<QTemporaryDir> appDir_;
    std::unique_ptr<ProgramUnderTest> program_;
    // Points into program_, so cleanup clears it before program_ is reset.
    TQuillmere1 *window_ = nullptr;
};

void BrowsingTest::init()
{
    appDir_ = std::make_unique<QTemporaryDir>();
    // Written before the program is made, so the options are already in the folder when the
    // program starts.
    writeQuietOptions(appDir_->path());
    Globals = TGlobals();
    // Forgets any site an earlier test allowed to open popups.
    PopupPolicy::forgetAll();
    program_ = std::make_unique<ProgramUnderTest>(appDir_->path());
    window_ = &program_->window;
    // Registers the window as where navigation goes; enterKeysOpenTheTypedText swaps in a recorder
    // instead.
    setNavigation(window_);
    window_->show();
    window_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window_));
    // Every test assumes start-up has finished before it acts on the window.
    QVERIFY(window_->startupCompleted());
}

void BrowsingTest::cleanup()
{
    // Reverses init: the navigation target, the window pointer, the program and then its folder.
    setNavigation(nullptr);
    window_ = nullptr;
    program_.reset();
    appDir_.reset();
}

TChildWin1 *BrowsingTest::open(const QString &address)
{
    // Counted before opening, because the new window appears in the list only after OpenPage
    // returns.
    const int before = window_->windowListView()->topLevelItemCount();
    window_->OpenPage(address);
    // The window active right after OpenPage is taken as the new one. It is returned only if the
    // list grows by exactly one within the timeout; otherwise the result is null.
    TChildWin1 *child = window_->activeBrowserWindow();
    const bool listed = QTest::qWaitFor(
        [&] { return window_->windowListView()->topLevelItemCount() == before + 1; }, kLoadTimeout);
    return listed ? child : nullptr;
}

QStringList BrowsingTest::historyEntries() const
{
    QStringList entries;
    for (const QString &line : program_->data.history().fileLines()) {
        // Date marker lines head each day's group and are dropped, so the counts and indexes in
        // the tests refer to visits alone.
        if (!line.startsWith(THistoryStore::DateMarker))
            entries << line;
    }
    return entries;
}

void BrowsingTest::enterKeysOpenTheTypedText_data()
{
    QTest::addColumn<int>("key");
    QTest::newRow("Return") << int(Qt::Key_Return);
    QTest::newRow("keypad Enter") << int(Qt::Key_Enter);
}

void BrowsingTest::enterKeysOpenTheTypedText()
{
    QFETCH(int, key);
    // A recorder replaces the window as the navigation target, so Enter records what it would open
    // instead of loading it.
    RecordingNavigation recorder;
    setNavigation(&recorder);
    // Focus is given with the mouse reason, as a click on the box would give it.
    window_->addressBox()->setFocus(Qt::MouseFocusReason);
    QTRY_VERIFY(window_->addressBox()->lineEdit()->hasFocus());
    typeText(QStringLiteral("example.org"));
    pressKey(Qt::Key(key));
    // Return and the keypad Enter must each send exactly the typed text, once.
    QCOMPARE(recorder.opened, QStringList{"example.org"});
}

void BrowsingTest::addressKeysSelectTheWholeBox_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::newRow("Ctrl+L") << int(Qt::Key_L) << int(Qt::ControlModifier);
    QTest::newRow("Alt+D") << int(Qt::Key_D) << int(Qt::AltModifier);
    QTest::newRow("F6") << int(Qt::Key_F6) << int(Qt::NoModifier);
}

void BrowsingTest::addressKeysSelectTheWholeBox()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    // The text is set directly, without typing, so the selection check depends only on the
    // shortcut.
    window_->addressBox()->setEditText(QStringLiteral("http://typed.example/"));
    // Focus is first moved into the side panel's window list, so the shortcut must bring focus
    // back to the box from elsewhere.
    window_->sidePanel()->setCurrentWidget(window_->windowListView());
    window_->windowListView()->setFocus();
    QTRY_VERIFY(window_->windowListView()->hasFocus());
    pressKey(Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QTRY_VERIFY(window_->addressBox()->lineEdit()->hasFocus());
    // The whole text must be selected, so the next typing replaces it.
    QCOMPARE(window_->addressBox()->lineEdit()->selectedText(),
             QStringLiteral("http://typed.example/"));
}

void BrowsingTest::typedTextOpens_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("opens");
    // The absolute path of a fixture page that exists in the source tree.
    const QString existing = QStringLiteral(QUILLMERE_SOURCE_DIR "/tests/fixtures/pages/alpha.htm");
    QTest::newRow("existing file") << existing << QUrl::fromLocalFile(existing).toString();
    QTest::newRow("missing file") << "/no/such/page.htm"
                                  << "file:///no/such/page.htm";
    QTest::newRow("www host") << "www.x.org"
                              << "http://www.x.org";
    // typedTextOpens plants a file named like this host in the working folder, and the bare host
    // must still open as a web address.
    QTest::newRow("bare host, a file of that name in the working folder") << "x.org"
                                                                          << "http://x.org";
    QTest::newRow("host and port") << "localhost:8080"
                                   << "http://localhost:8080";
    QTest::newRow("blank page") << "about:blank"
                                << "about:blank";
    // The script scheme is not opened; a blank page is used instead.
    QTest::newRow("script") << "javascript:alert(1)"
                            << "about:blank";
}

void BrowsingTest::typedTextOpens()
{
    QFETCH(QString, typed);
    QFETCH(QString, opens);
    QTemporaryDir working;
    // An empty decoy file named like a host, so that a relative file lookup in the working folder
    // would find it.
    QFile decoy(working.filePath(QStringLiteral("x.org")));
    QVERIFY(decoy.open(QIODevice::WriteOnly));
    decoy.close();
    const QString before = QDir::currentPath();
    // The working folder is switched only around addressToUrl and restored before QCOMPARE, so a
    // failing comparison, which returns at once, still leaves the folder as it was.
    QDir::setCurrent(working.path());
    const QString url = TWebControl::addressToUrl(typed).toString();
    QDir::setCurrent(before);
    QCOMPARE(url, opens);
}

void BrowsingTest::programNavigationReportsOnlyTheNewPage()
{
    FixtureServer server;
    server.setPage("/old", titledPage("Old Page"));
    server.setPage("/new", titledPage("New Page"));
    server.setPage("/after", titledPage("After"));
    TChildWin1 *child = open(server.url("/old"));
    // Watched from before the home button, so the reports for both the new and the later page are
    // caught.
    QSignalSpy completed(child, &TChildWin1::navigationCompleted);
    Globals.HomePage = server.url("/new");
    child->HomeBtnClick();
    QTRY_COMPARE_WITH_TIMEOUT(child->windowTitle(), QString("New Page"), kLoadTimeout);
    // A later page's report comes after any the new page would still make.
    child->webControl()->Navigate(server.url("/after"));
    // The wait ends once the last report carries the later page's address; in this signal's
    // arguments, index 0 is the title and index 1 the address.
    QTRY_VERIFY_WITH_TIMEOUT(!completed.isEmpty() &&
                                 completed.last().value(1).toString() == server.url("/after"),
                             kLoadTimeout);
    // Exactly two reports: one for the new page and one for the later page, with none for the page
    // that was left.
    QCOMPARE(completed.size(), 2);
    QCOMPARE(completed.first().value(0).toString(), QString("New Page"));
    QCOMPARE(completed.first().value(1).toString(), server.url("/new"));
    // Three visits in order: the old page from open, the new page, then the later page, so the new
    // page is second.
    QCOMPARE(historyEntries().size(), 3);
    QVERIFY(historyEntries().value(1).startsWith("New Page - " + server.url("/new")));
}

void BrowsingTest::inPageAddressChangesAddNoHistory()
{
    FixtureServer server;
    // The script rewrites the address three times, 50 ms apart, with replaceState, changing the
    // address without loading a page.
    server.setPage("/app",
                   titledPage("App Page", "let n = 0; const t = setInterval(() => {"
                                          " history.replaceState({}, '', '/app?step=' + ++n);"
                                          " if (n == 3) clearInterval(t); }, 50);"));
    TChildWin1 *child = open(server.url("/app"));
    // Waits until the current address shows the third step.
    QTRY_COMPARE_WITH_TIMEOUT(Globals.CurrentUrl, server.url("/app?step=3"), kLoadTimeout);
    QCOMPARE(child->LocationURL(), server.url("/app?step=3"));
    // A single entry, for the load of the page itself; the three address changes add nothing.
    QCOMPARE(historyEntries().size(), 1);
}

void BrowsingTest::pagesLoadingTogetherKeepTheirOwnAddresses()
{
    FixtureServer server;
    QStringList expected;
    // Twelve pages, each with its own title, and the history entry each should leave.
    for (int n = 0; n < 12; ++n) {
        const QString path = QStringLiteral("/page%1").arg(n);
        server.setPage(path, titledPage("Page " + QByteArray::number(n)));
        expected << QStringLiteral("Page %1 - %2").arg(n).arg(server.url(path));
    }
    // All twelve are opened without waiting in between, so their loads overlap.
    for (int n = 0; n < 12; ++n)
        window_->OpenPage(server.url(QStringLiteral("/page%1").arg(n)));
    const auto recorded = [this] {
        QStringList pages;
        for (const QString &entry : historyEntries())
            pages << entry.section(QStringLiteral(" - "), 0, 1);
        // Sorted on both sides because loads finish in any order; only each title's pairing with
        // its own address is checked.
        pages.sort();
        return pages;
    };
    expected.sort();
    QTRY_COMPARE_WITH_TIMEOUT(recorded(), expected, kLoadTimeout);
}

void BrowsingTest::refreshReloadsThisWindowsPage()
{
    FixtureServer server;
    server.setPage("/mine", titledPage("Mine"));
    server.setPage("/other", titledPage("Other"));
    TChildWin1 *mine = open(server.url("/mine"));
    // Opening a second window makes it active, and CurrentUrl follows it.
    open(server.url("/other"));
    QCOMPARE(Globals.CurrentUrl, server.url("/other"));
    // Cleared so that only requests caused by the refresh are seen below.
    server.requests.clear();
    QSignalSpy reloaded(mine, &TChildWin1::navigationCompleted);
    mine->RefreshBtnClick();
    QTRY_VERIFY_WITH_TIMEOUT(server.requests.contains("/mine"), kLoadTimeout);
    // Waits for the reloaded window's report as well as the server request, so the title check
    // below sees the finished reload.
    QTRY_VERIFY_WITH_TIMEOUT(!reloaded.isEmpty(), kLoadTimeout);
    QCOMPARE(mine->windowTitle(), QString("Mine"));
    // The active window's page must not be fetched by a refresh of the other window.
    QVERIFY(!server.requests.contains("/other"));
    // Reloaded behind the active window, it leaves the current page to that window.
    QCOMPARE(Globals.CurrentUrl, server.url("/other"));
}

void BrowsingTest::standInPagesAreNotRemembered()
{
    // A Help folder and topic file in the program folder, for ShowHelp to open.
    QDir(appDir_->path()).mkpath(QStringLiteral("Help"));
    TextFile::writeLines(appDir_->path() + QStringLiteral("/Help/topic.htm"),
                         {QStringLiteral("<html><head><title>Topic</title></head></html>")});
    TChildWin1 *page = open(fixture("alpha.htm"));
    QCOMPARE(Globals.LastPage, fixture("alpha.htm"));
    // Help pages have a window of their own, never a browser window.
    window_->ShowHelp(QStringLiteral("topic.htm"));
    // The help topic added no browser window; the one from open is still the only one.
    QCOMPARE(window_->browserWindows().size(), 1);
    // The help window is removed before going on, so only browser windows remain.
    delete HelpWin1.data();
    // Go with an empty box and no current page opens a blank window, as the window title tests
    // expect for an empty box.
    window_->addressBox()->setEditText(QString());
    Globals.CurrentUrl.clear();
    window_->TGoBtnClick();
    // The blank window must leave the last page unchanged.
    QCOMPARE(Globals.LastPage, fixture("alpha.htm"));
    // A page opened after it is recorded after anything the blank window would record.
    Globals.NewWindowMode = true;
    // Beta is opened after the blank window, so any entry the blank window made would come before
    // beta's.
    window_->OpenPage(fixture("beta.htm"));
    // Exactly two entries, alpha then beta: neither the help page nor the blank window is
    // recorded.
    QTRY_COMPARE_WITH_TIMEOUT(historyEntries().size(), 2, kLoadTimeout);
    QVERIFY(historyEntries().value(0).startsWith("Alpha Page - "));
    QVERIFY(historyEntries().value(1).startsWith("Beta Page - "));
    Q_UNUSED(page);
}

void BrowsingTest::titleAndStatusFollowTheActivePage()
{
    // With no page open, the frame shows the bare program name.
    QCOMPARE(window_->windowTitle(), QString("Quillmere"));
    TChildWin1 *alpha = open(fixture("alpha.htm"));
    // The frame title is the page title, then " - ", then the program name.
    QTRY_COMPARE(window_->windowTitle(), QString("Alpha Page - Quillmere"));
    TChildWin1 *beta = open(fixture("beta.htm"));
    QTRY_COMPARE(window_->windowTitle(), QString("Beta Page - Quillmere"));
    window_->mdiArea()->setActiveSubWindow(alpha);
    // Activating a window changes the frame title at once, without a wait.
    QCOMPARE(window_->windowTitle(), QString("Alpha Page - Quillmere"));
    alpha->close();
    beta->close();
    // Once every window is closed, the title, the status panel and the address box are all
    // emptied.
    QTRY_VERIFY(window_->browserWindows().isEmpty());
    QCOMPARE(window_->windowTitle(), QString("Quillmere"));
    QCOMPARE(window_->statusPagePanel()->text(), QString());
    QCOMPARE(window_->addressBox()->currentText(), QString());
}

void BrowsingTest::backgroundWindowMovingOnLeavesTheActivePage()
{
    TChildWin1 *behind = open(fixture("alpha.htm"));
    open(fixture("beta.htm"));
    QTRY_COMPARE(window_->windowTitle(), QString("Beta Page - Quillmere"));
    QCOMPARE(Globals.LastPage, fixture("beta.htm"));
    // The window behind navigates to a page without a title while another window is active.
    behind->webControl()->Navigate(fixture("untitled.htm"));
    QTRY_COMPARE_WITH_TIMEOUT(behind->LocationURL(), fixture("untitled.htm"), kLoadTimeout);
    // A page without a title takes its location name as the window title.
    QTRY_COMPARE(behind->windowTitle(), behind->LocationName());
    // Waits until the background page has settled, so the checks below cannot pass merely because
    // its reports have not arrived yet.
    QVERIFY(pageSettled(behind->webControl()));
    // The status panel still shows the active page's title and address.
    QCOMPARE(window_->statusPagePanel()->text().trimmed(),
             QStringLiteral("Beta Page - ") + fixture("beta.htm"));
    QCOMPARE(Globals.LastPage, fixture("beta.htm"));
    QCOMPARE(Globals.CurrentUrl, fixture("beta.htm"));
    // Brought to the front, it is the current page again.
    window_->mdiArea()->setActiveSubWindow(behind);
    // Activation alone updates LastPage, with no wait needed.
    QCOMPARE(Globals.LastPage, fixture("untitled.htm"));
}

void BrowsingTest::popupsNeedAClickOrAnAllowedSite()
{
    FixtureServer server;
    server.setPage("/target", titledPage("Target"));
    // The script opens the same address five times without any click.
    server.setPage("/pushy", titledPage("Pushy", "for (let i = 0; i < 5; ++i)"
                                                 " window.open('/target');"));
    open(server.url("/pushy"));
    auto *allow = window_->findChild<QToolButton *>(QStringLiteral("AllowPopups"));
    QVERIFY(allow);
    // The allow button appears once popups have been blocked.
    QTRY_VERIFY_WITH_TIMEOUT(allow->isVisible(), kLoadTimeout);
    QVERIFY(allow->text().contains("blocked"));
    // The button names the host that was blocked, here the local server's.
    QVERIFY(allow->text().contains("127.0.0.1"));
    // Nothing opened: the page's own window is still the only one.
    QCOMPARE(window_->browserWindows().size(), 1);

    TChildWin1 *pushy = window_->activeBrowserWindow();
    QTest::mouseClick(allow, Qt::LeftButton);
    // A click hides the button at once.
    QVERIFY(!allow->isVisible());
    // What was blocked opens once allowed: five tries at one address are one window.
    QTRY_COMPARE_WITH_TIMEOUT(window_->browserWindows().size(), 2, kLoadTimeout);
    QTRY_COMPARE_WITH_TIMEOUT(window_->activeBrowserWindow()->LocationURL(), server.url("/target"),
                              kLoadTimeout);
    // With the site now allowed, a reload runs the script again and none of its five opens is
    // blocked: two windows plus five gives seven.
    pushy->RefreshBtnClick();
    QTRY_COMPARE_WITH_TIMEOUT(window_->browserWindows().size(), 7, kLoadTimeout);
}

void BrowsingTest::failedSaveListsNothingAndSays()
{
    TChildWin1 *child = open(fixture("alpha.htm"));
    // The offline page's rows are the listed saved pages, counted here so each failed save can be
    // shown to list nothing.
    const QAbstractItemModel *offline = window_->offlinePage()->treeView()->model();
    const int nodes = offline->rowCount();
    // Each save takes the path queued on ask.files, and the message shown is read back from
    // ask.errors.
    ScriptedAsk &ask = program_->ask;

    // Places a save cannot go, and what the box must name. Where the engine itself fails to
    // write, it still reports the save as done.
    struct Case
    {
        QString path;
        QString reason;
    };
    // Neither parent folder exists.
    QList<Case> cases{{appDir_->path() + "/no-such-folder/deeper/page.htm", "cannot be written"}};
    // A folder made at the save path itself.
    QVERIFY(QDir(appDir_->path()).mkpath("WebPages/taken.htm"));
    cases.append({appDir_->path() + "/WebPages/taken.htm", "other than a file"});
    // A small disk already full: the engine makes an empty file and calls it a success.
    const QString full = appDir_->path() + "/full";
    // Mounting needs root. Without it, the full-disk case is left out and a warning is given after
    // the loop.
    QVERIFY(QDir().mkpath(full));
    const bool mounted =
        geteuid() == 0 &&
        QProcess::execute("mount", {"-t", "tmpfs", "-o", "size=64k", "tmpfs", full}) == 0;
    if (mounted) {
        QFile filler(full + "/filler");
        QVERIFY(filler.open(QIODevice::WriteOnly));
        const QByteArray block(4096, 'x');
        // Writes 4096-byte blocks until a write or flush fails, filling the 64-kilobyte tmpfs.
        while (filler.write(block) == block.size() && filler.flush()) {
        }
        filler.close();
        cases.append({full + "/page.htm", "no space left"});
    }
    // The guard unmounts lazily even when a check fails and returns early.
    const auto unmount = qScopeGuard([&] {
        if (mounted)
            QProcess::execute("umount", {"-l", full});
    });

    for (const Case &failing : cases) {
        // Cleared so each case expects exactly one new message.
        ask.errors.clear();
        ask.files << failing.path;
        child->SaveBtnClick();
        QTRY_COMPARE_WITH_TIMEOUT(ask.errors.size(), 1, kLoadTimeout);
        // The message must name the file and say why the save failed.
        QVERIFY2(ask.errors.first().contains(QFileInfo(failing.path).fileName()),
                 qPrintable(ask.errors.first()));
        QVERIFY2(ask.errors.first().contains(failing.reason, Qt::CaseInsensitive),
                 qPrintable(ask.errors.first()));
        // A failed save lists nothing and leaves no file at its path.
        QCOMPARE(offline->rowCount(), nodes);
        QVERIFY(!QFileInfo(failing.path).isFile());
    }
    if (!mounted)
        QWARN("Not root: the save onto a full disk was not tried");

    // A good save lists its page only once the file is written.
    const QString good = appDir_->path() + "/WebPages/good.htm";
    // The same path queue drives the good save.
    ask.files << good;
    child->SaveBtnClick();
    // Waits for exactly one new row, and the file behind it must not be empty.
    QTRY_COMPARE_WITH_TIMEOUT(offline->rowCount(), nodes + 1, kLoadTimeout);
    QVERIFY(QFileInfo(good).size() > 0);
}

void BrowsingTest::cascadeLeavesUsableWindows()
{
    // Room for a browser window's ten buttons beside the side panel.
    window_->resize(1200, 900);
    // Three windows, opened without waiting, for the cascade to arrange.
    for (int i = 0; i < 3; ++i)
        window_->OpenPage(fixture("alpha.htm"));
    window_->menuAction(QStringLiteral("&Cascade"))->trigger();
    const QSize area = window_->mdiArea()->viewport()->size();
    for (TChildWin1 *child : window_->browserWindows()) {
        // Each cascaded window keeps at least half the viewport's height.
        QVERIFY2(child->height() >= area.height() / 2,
                 qPrintable(QString::number(child->height())));
        // The title bar of every window stays in reach.
        QVERIFY(window_->mdiArea()->viewport()->rect().contains(child->geometry().topLeft()));
    }
}

void BrowsingTest::tilingManyWindowsKeepsTheirPages_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<int>("count");
    QTest::newRow("horizontally, 3") << "Tile &Horizontally" << 3;
    QTest::newRow("horizontally, 13") << "Tile &Horizontally" << 13;
    QTest::newRow("vertically, 13") << "&Tile Vertically" << 13;
}

void BrowsingTest::tilingManyWindowsKeepsTheirPages()
{
    QFETCH(QString, command);
    QFETCH(int, count);
    // The width is confirmed to have settled before any windows are opened.
    window_->resize(1280, 1000);
    QTRY_COMPARE(window_->width(), 1280);
    for (int i = 0; i < count; ++i)
        window_->OpenPage(QStringLiteral("about:blank"));
    // As the menu opens, its commands learn that there are windows to arrange.
    emit window_->windowMenu()->aboutToShow();
    // The command must be enabled before it is triggered, so the test also covers the menu
    // enabling it.
    QVERIFY(window_->menuAction(command)->isEnabled());
    window_->menuAction(command)->trigger();
    const QRect area = window_->mdiArea()->viewport()->rect();
    const QList<TChildWin1 *> windows = window_->browserWindows();
    QCOMPARE(windows.size(), count);
    QList<QRect> places;
    for (TChildWin1 *child : windows) {
        // Each window must lie wholly inside the viewport; a failure prints its place and size and
        // the area's size.
        QVERIFY2(area.contains(child->geometry()), qPrintable(QStringLiteral("%1,%2 %3x%4 in %5x%6")
                                                                  .arg(child->x())
                                                                  .arg(child->y())
                                                                  .arg(child->width())
                                                                  .arg(child->height())
                                                                  .arg(area.width())
                                                                  .arg(area.height())));
        // Its bars and some of its page, never a title bar alone.
        QVERIFY2(child->webControl()->height() >= 60 && child->webControl()->width() >= 150,
                 qPrintable(QStringLiteral("%1 x %2")
                                .arg(child->webControl()->width())
                                .arg(child->webControl()->height())));
        // Rectangles are collected for the overlap check below.
        places << child->geometry();
    }
    // Tiled, not piled: while the area has room, no two share a place.
    if (count > 3)
        return;
    // Only the three-window row checks for overlap; with thirteen windows, overlap is allowed.
    for (qsizetype i = 0; i < places.size(); ++i) {
        for (qsizetype j = i + 1; j < places.size(); ++j)
            QVERIFY(!places[i].intersects(places[j]));
    }
}

void BrowsingTest::allTenButtonsFitTheDesignedWidth()
{
    TChildWin1 *child = open(fixture("alpha.htm"));
    child->showNormal();
    // The size the test name calls designed: 706 by 397 pixels.
    child->resize(706, 397);
    QTRY_COMPARE(child->width(), 706);
    QToolBar *bar = child->toolBar();
    for (TGlowButton *button : child->toolButtons()) {
        QVERIFY2(button->isVisible(), qPrintable(button->text()));
        // Each of the ten buttons is visible and lies wholly inside the toolbar's rectangle.
        QVERIFY2(bar->rect().contains(button->geometry()), qPrintable(button->text()));
    }
}

void BrowsingTest::mainToolBarShowsEveryControlWhole_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("bold");
    QTest::newRow("designed width, bold type") << 987 << true;
    QTest::newRow("900 pixels") << 900 << false;
    // A 1280-pixel screen at scale 2 leaves a window 640 pixels wide.
    QTest::newRow("640 pixels, bold type") << 640 << true;
}

void BrowsingTest::mainToolBarShowsEveryControlWhole()
{
    QFETCH(int, width);
    QFETCH(bool, bold);
    // Bold type is changed through the program's settings, which can make the controls wider.
    program_->data.changeSettings([bold](TGlobals &g) { g.BoldText = bold; });
    window_->resize(width, 780);
    QTRY_COMPARE(window_->width(), width);
    QToolBar *bar = window_->mainToolBar();
    QTRY_VERIFY(window_->addressBox()->isVisible());
    // The address box and every tool button are checked together.
    QList<QWidget *> controls{window_->addressBox()};
    for (TGlowButton *button : window_->toolButtons())
        controls << button;
    // The rows settle after one more layout pass once the strip knows its width.
    QTRY_VERIFY(std::all_of(controls.cbegin(), controls.cend(), [bar](QWidget *control) {
        // Positions are mapped into the bar's coordinates because controls may sit inside nested
        // widgets.
        const QRect shown(control->mapTo(bar, QPoint()), control->size());
        return control->isVisible() && bar->rect().contains(shown);
    }));
    for (QWidget *control : std::as_const(controls)) {
        // A visible region equal to the control's full rectangle means nothing covers any part of
        // it; the tooltip names the control on failure.
        QVERIFY2(control->visibleRegion().boundingRect() == control->rect(),
                 qPrintable(control->toolTip()));
    }
    // The page area starts below the last row.
    QVERIFY(bar->geometry().bottom() < window_->centralWidget()->geometry().top());
    // Three buttons say "Add": their pictures tell them apart.
    QList<QImage> adds;
    // Only visible buttons labelled "Add" are collected, as 16-by-16 images of their icons.
    for (QToolButton *button : bar->findChildren<QToolButton *>()) {
        if (button->text() == QStringLiteral("Add") && button->isVisible())
            adds << button->icon().pixmap(16, 16).toImage();
    }
    // Exactly three, each with a picture, and no two pictures alike.
    QCOMPARE(adds.size(), 3);
    QVERIFY(!adds[0].isNull() && !adds[1].isNull() && !adds[2].isNull());
    QVERIFY(adds[0] != adds[1] && adds[1] != adds[2] && adds[0] != adds[2]);
}

void BrowsingTest::tabsStayBoundedWithManyLongTitles()
{
    // Two hundred letters plus the index make each of the thirty titles long and unique.
    const QString longTitle = QString(200, u'W');
    for (int i = 0; i < 30; ++i) {
        window_->OpenPage(QStringLiteral("about:blank"));
        window_->activeBrowserWindow()->setWindowTitle(longTitle + QString::number(i));
    }
    QTabBar *tabs = window_->windowTabBar()->tabBar();
    // Thirty opened windows give thirty tabs.
    QCOMPARE(tabs->count(), 30);
    for (int i = 0; i < tabs->count(); ++i) {
        // Each tab is at most 240 pixels wide, while its tooltip keeps the full title.
        QVERIFY(tabs->tabRect(i).width() <= 240);
        QCOMPARE(tabs->tabToolTip(i), longTitle + QString::number(i));
    }
    // The current tab must be scrolled into view; a failure reports its index, its position, and
    // the bar's width and visibility.
    QTRY_VERIFY2(tabs->tabRect(tabs->currentIndex()).intersects(tabs->rect()),
                 qPrintable(QStringLiteral("tab %1 at %2 of bar %3 wide, visible %4")
                                .arg(tabs->currentIndex())
                                .arg(tabs->tabRect(tabs->currentIndex()).x())
                                .arg(tabs->width())
                                .arg(tabs->isVisible())));

    // A huge title is cut before it reaches the tab, the tip and the frame's caption.
    const QString huge(2 * 1024 * 1024, u'x');
    // The title is 2 * 1024 * 1024 characters, that is 2,097,152. It must be cut to under 1000 in
    // the tab and the frame title, and under 5000 in the tooltip.
    window_->activeBrowserWindow()->setWindowTitle(huge);
    QVERIFY(tabs->tabText(tabs->currentIndex()).size() < 1000);
    QVERIFY(tabs->tabToolTip(tabs->currentIndex()).size() < 5000);
    QVERIFY(window_->windowTitle().size() < 1000);
}

QTEST_MAIN(BrowsingTest)
#include "BrowsingTest.moc"
