/*
 * Tests the main browser frame: how opened pages become MDI child windows, window-list entries,
 * address-box items and tabs, and how those stay in step as windows load, navigate and close. init
 * starts the program on a fresh temporary folder with quiet options and registers its window as
 * the navigation target; cleanup undoes both. open calls OpenPage and waits for the window list to
 * grow by one in new-window mode, or not to grow in replace mode, then returns the active window.
 * Some tests load from a local FixtureServer, swap in a RecordingNavigation to see what the
 * address box asks for, or watch status-bar paints with an application event filter.
 */
#include "browse/MainWindow.h"

#include "FixtureServer.h"
#include "PageSettled.h"
#include "ProgramUnderTest.h"
#include "QuietStart.h"
#include "app/DisplayText.h"
#include "app/Globals.h"
#include "app/TextFile.h"
#include "browse/ChildWindow.h"
#include "browse/WebControl.h"
#include "controls/GlowButton.h"
#include "controls/StatusLine.h"
#include "controls/WindowTabBar.h"
#include "organiser/HistoryStore.h"
#include "organiser/OfflinePage.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <QUrl>
#include <QWindow>
#include <memory>

namespace {

// Milliseconds allowed for a page load or a list update.
constexpr int kLoadTimeout = 20000;

// The window list's top-level entry texts, in list order, for comparison with expected captions.
QStringList nodeTexts(const TQuillmere1 &window)
{
    QStringList texts;
    for (int i = 0; i < window.windowListView()->topLevelItemCount(); ++i)
        texts << window.windowListView()->topLevelItem(i)->text(0);
    return texts;
}

// The address box's item texts, which the tests expect to match the window-list entries one for
// one.
QStringList addressItems(const TQuillmere1 &window)
{
    QStringList texts;
    for (int i = 0; i < window.addressBox()->count(); ++i)
        texts << window.addressBox()->itemText(i);
    return texts;
}

// The widgets of a status bar that paint while it lives.
class StatusBarPaints : public QObject
{
public:
    explicit StatusBarPaints(QWidget *bar) : bar_(bar) { qApp->installEventFilter(this); }
    ~StatusBarPaints() override { qApp->removeEventFilter(this); }
    QStringList painted;

protected:
    // Records the class name of every widget painted that is the bar or lies inside it, and
    // returns false, so each paint still goes ahead.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *widget = qobject_cast<QWidget *>(watched);
        if (event->type() == QEvent::Paint && widget &&
            (widget == bar_ || bar_->isAncestorOf(widget)))
            painted << QString::fromLatin1(widget->metaObject()->className());
        return false;
    }

private:
    QWidget *bar_;
};

} // namespace

class MainWindowTest : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void sameAddressThriceGivesThreeWindows();
    void replaceModeKeepsCountAndPutsNewEntriesLast();
    void replaceModeWithoutWindowOpensOne();
    void pageWithFramesRegistersOnce();
    void untitledPageShowsItsAddress();
    void longAddressIsCutForDisplayOnly();
    void twoWindowsWithOneTitle();
    void closingMiddleWindowKeepsOtherEntriesRight();
    void lastCloseShowsPictureView();
    void sameDocumentNavigationCompletes();
    void loopbackPagesLoadAndRecordCurrentPage();
    void loadsLeaveTheStatusBarUnpainted();
    void goAndEnterRules_data();
    void goAndEnterRules();
    void windowListSelectionActivatesByExactCaption();
    void addressBoxClipboardNeedsFocus();
    void windowMenuFollowsWindows();
    void editKeysReachActiveWindowMenu();
    void linkWithTargetOpensThroughOpenPage();
    void crashedPageComesBackOnRefresh();
    void saveWritesIntoWebPagesAndListsTheNode();

private:
    void waitForEntries(int count);
    TChildWin1 *open(const QString &address);

    std::unique_ptr<QTemporaryDir> appDir_;
    std::unique_ptr<ProgramUnderTest> program_;
    TQuillmere1 *window_ = nullptr;
    // True when the focus is on the combo box itself or on its line edit.
    bool addressBoxHasFocus() const;
};

void MainWindowTest::init()
{
    appDir_ = std::make_unique<QTemporaryDir>();
    writeQuietOptions(appDir_->path());
    Globals = TGlobals();
    program_ = std::make_unique<ProgramUnderTest>(appDir_->path());
    window_ = &program_->window;
    setNavigation(window_);
    window_->show();
    // Waits only until the window is exposed; tests that need key input activate it themselves.
    QVERIFY(QTest::qWaitForWindowExposed(window_));
    QVERIFY(window_->startupCompleted());
}

void MainWindowTest::cleanup()
{
    setNavigation(nullptr);
    window_ = nullptr;
    program_.reset();
    appDir_.reset();
}

bool MainWindowTest::addressBoxHasFocus() const
{
    const QWidget *focus = QApplication::focusWidget();
    return focus && (focus == window_->addressBox() || focus == window_->addressBox()->lineEdit());
}

void MainWindowTest::waitForEntries(int count)
{
    QTRY_COMPARE_WITH_TIMEOUT(window_->windowListView()->topLevelItemCount(), count, kLoadTimeout);
}

TChildWin1 *MainWindowTest::open(const QString &address)
{
    const int before = window_->windowListView()->topLevelItemCount();
    window_->OpenPage(address);
    // Replace mode reuses a window, so the list is expected to keep its size rather than grow by
    // one.
    waitForEntries(before + (Globals.NewWindowMode ? 1 : 0));
    return window_->activeBrowserWindow();
}

void MainWindowTest::sameAddressThriceGivesThreeWindows()
{
    // The same address opened three times gives three windows, with no merging of duplicates.
    for (int i = 0; i < 3; ++i)
        window_->OpenPage(fixture("alpha.htm"));
    QCOMPARE(window_->browserWindows().size(), 3);
    QCOMPARE(window_->windowTabBar()->tabBar()->count(), 3);
    waitForEntries(3);
    QCOMPARE(nodeTexts(*window_), QStringList(3, "Alpha Page"));
    QCOMPARE(addressItems(*window_), QStringList(3, "Alpha Page"));
    // The tab caption is set after loading, so it is retried.
    QTRY_COMPARE(window_->windowTabBar()->tabBar()->tabText(2), QString("Alpha Page"));
    QVERIFY(!window_->pictureViewShown());
}

void MainWindowTest::replaceModeKeepsCountAndPutsNewEntriesLast()
{
    open(fixture("alpha.htm"));
    open(fixture("beta.htm"));
    // The first window, alpha, is made active, so replace mode loads frames into it: alpha's entry
    // goes, and the new entry is put last, giving Beta then Frames.
    window_->mdiArea()->setActiveSubWindow(window_->browserWindows().first());
    Globals.NewWindowMode = false;
    window_->OpenPage(fixture("frames.htm"));
    QTRY_COMPARE_WITH_TIMEOUT(nodeTexts(*window_), (QStringList{"Beta Page", "Frames Page"}),
                              kLoadTimeout);
    QCOMPARE(addressItems(*window_), (QStringList{"Beta Page", "Frames Page"}));
    QCOMPARE(window_->browserWindows().size(), 2);
    QCOMPARE(window_->windowTabBar()->tabBar()->count(), 2);
}

void MainWindowTest::replaceModeWithoutWindowOpensOne()
{
    // Replace mode with no window to reuse opens one.
    Globals.NewWindowMode = false;
    window_->OpenPage(fixture("alpha.htm"));
    waitForEntries(1);
    QCOMPARE(window_->browserWindows().size(), 1);
}

void MainWindowTest::pageWithFramesRegistersOnce()
{
    TChildWin1 *child = open(fixture("frames.htm"));
    // Waits until the frames have loaded too, so a second entry from a frame would already show.
    QVERIFY(pageSettled(child->webControl()));
    QCOMPARE(nodeTexts(*window_), QStringList{"Frames Page"});
    QCOMPARE(child->listIndex(), 0);
    QCOMPARE(child->windowTitle(), QString("Frames Page"));
    QCOMPARE(Globals.CurrentTitle, QString("Frames Page"));
}

void MainWindowTest::untitledPageShowsItsAddress()
{
    // With no title, the address serves as location name, window-list entry and caption.
    TChildWin1 *child = open(fixture("untitled.htm"));
    QCOMPARE(child->LocationName(), fixture("untitled.htm"));
    QCOMPARE(nodeTexts(*window_), QStringList{fixture("untitled.htm")});
    QCOMPARE(child->windowTitle(), fixture("untitled.htm"));

    FixtureServer server;
    server.setPage("/bare", "<html><body>no title</body></html>");
    // The same holds for an untitled page served over HTTP.
    child = open(server.url("/bare"));
    QCOMPARE(child->LocationName(), server.url("/bare"));
    QCOMPARE(nodeTexts(*window_).last(), server.url("/bare"));
}

// A title or address of megabytes laid out whole in captions and lists held the interface
// thread for most of a minute: they show its start, while the history keeps the address whole.
void MainWindowTest::longAddressIsCutForDisplayOnly()
{
    // The fragment adds 200000 characters to the address.
    const QString address = fixture("untitled.htm") + "#" + QString(200000, u'a');
    TChildWin1 *child = open(address);
    QTRY_COMPARE_WITH_TIMEOUT(child->LocationURL(), address, kLoadTimeout);
    QVERIFY(child->windowTitle().size() <= DisplayLimit);
    // The cut caption ends in U+2026, the ellipsis.
    QVERIFY(child->windowTitle().endsWith(QChar(0x2026)));
    QCOMPARE(nodeTexts(*window_), QStringList{child->windowTitle()});
    // The frame's own title may add up to 20 characters to the cut caption.
    QVERIFY(window_->windowTitle().size() <= DisplayLimit + 20);
    const auto recorded = [&] {
        return program_->data.history().fileLines().join(u'\n').contains(address);
    };
    // The history file must hold the address whole.
    QTRY_VERIFY_WITH_TIMEOUT(recorded(), kLoadTimeout);
}

void MainWindowTest::twoWindowsWithOneTitle()
{
    open(fixture("alpha.htm"));
    open(fixture("beta.htm"));
    TChildWin1 *second = open(fixture("alpha.htm"));
    // The second Alpha window starts at entry index 2, after alpha and beta.
    QCOMPARE(second->listIndex(), 2);
    // Activating the middle window and then this one makes the activation run for it.
    window_->mdiArea()->setActiveSubWindow(window_->browserWindows().at(1));
    window_->mdiArea()->setActiveSubWindow(second);
    // Activation finds the first entry with its caption.
    QCOMPARE(second->listIndex(), 0);
    QCOMPARE(window_->windowListView()->currentItem(), window_->windowListView()->topLevelItem(0));
    QCOMPARE(window_->addressBox()->currentIndex(), 0);
}

void MainWindowTest::closingMiddleWindowKeepsOtherEntriesRight()
{
    open(fixture("alpha.htm"));
    TChildWin1 *middle = open(fixture("beta.htm"));
    TChildWin1 *last = open(fixture("frames.htm"));
    // Closing beta shifts the last window's entry down from index 2 to 1.
    middle->close();
    QTRY_COMPARE(window_->browserWindows().size(), 2);
    QCOMPARE(nodeTexts(*window_), (QStringList{"Alpha Page", "Frames Page"}));
    QCOMPARE(last->listIndex(), 1);
    // A later navigation in the last window renames its own entry, not one past the end.
    last->webControl()->Navigate(fixture("beta.htm"));
    QTRY_COMPARE_WITH_TIMEOUT(nodeTexts(*window_), (QStringList{"Alpha Page", "Beta Page"}),
                              kLoadTimeout);
    QCOMPARE(addressItems(*window_), (QStringList{"Alpha Page", "Beta Page"}));
    QCOMPARE(window_->windowTabBar()->tabBar()->count(), 2);
}

void MainWindowTest::lastCloseShowsPictureView()
{
    TChildWin1 *first = open(fixture("alpha.htm"));
    TChildWin1 *second = open(fixture("beta.htm"));
    QVERIFY(!window_->pictureViewShown());
    first->close();
    // One window still open keeps the picture view hidden; it appears only when the last one
    // closes.
    QVERIFY(!window_->pictureViewShown());
    second->close();
    QVERIFY(window_->pictureViewShown());
    QTRY_COMPARE(window_->windowTabBar()->tabBar()->count(), 0);
    QCOMPARE(window_->windowListView()->topLevelItemCount(), 0);
}

void MainWindowTest::sameDocumentNavigationCompletes()
{
    TChildWin1 *child = open(fixture("alpha.htm"));
    // A fragment-only move within the same page completes and updates CurrentUrl, but adds no
    // entry.
    child->webControl()->Navigate(fixture("alpha.htm") + "#part2");
    QTRY_COMPARE_WITH_TIMEOUT(Globals.CurrentUrl, fixture("alpha.htm") + "#part2", kLoadTimeout);
    QCOMPARE(nodeTexts(*window_), QStringList{"Alpha Page"});
}

void MainWindowTest::loopbackPagesLoadAndRecordCurrentPage()
{
    FixtureServer server;
    QVERIFY(server.isListening());
    server.setPage("/one", "<html><head><title>Served One</title></head><body>1</body></html>");
    TChildWin1 *child = open(server.url("/one"));
    QCOMPARE(child->windowTitle(), QString("Served One"));
    // Both the current URL and the last page are set from the served address.
    QCOMPARE(Globals.CurrentUrl, server.url("/one"));
    QCOMPARE(Globals.LastPage, server.url("/one"));
    QVERIFY(server.requests.contains("/one"));
    // The status panel shows the title, then " - ", then the address.
    QCOMPARE(window_->statusPagePanel()->text().trimmed(),
             QString("Served One - ") + server.url("/one"));
}

// A load's progress and the status text show on the status line's own surface: a paint of the
// status bar would make the frame compose its whole picture again, and copy it, at every step of
// every load, and keep the memory of the largest such copy.
void MainWindowTest::loadsLeaveTheStatusBarUnpainted()
{
    open(fixture("alpha.htm"));
    TStatusLine *line = window_->statusPagePanel();
    QTRY_VERIFY(line->surface() && line->surface()->isVisible());
    QTest::qWait(100);
    TChildWin1 *child = window_->activeBrowserWindow();
    QList<int> steps;
    connect(child, &TChildWin1::loadProgress, this,
            [&steps, line](int) { steps << (line->progressShown() ? line->progress() : 100); });
    StatusBarPaints paints(window_->statusBar());
    FixtureServer server;
    server.setPage("/next", "<html><head><title>Next Page</title></head><body>2</body></html>");
    child->webControl()->Navigate(server.url("/next"));
    QTRY_COMPARE_WITH_TIMEOUT(line->text().trimmed(), "Next Page - " + server.url("/next"),
                              kLoadTimeout);
    QVERIFY(!steps.isEmpty());
    // The last recorded step is 100 and the progress display is gone once the load ends.
    QCOMPARE(steps.last(), 100);
    QVERIFY(!line->progressShown());
    // On failure the message lists the class names of the widgets that painted.
    QVERIFY2(paints.painted.isEmpty(), qPrintable(paints.painted.join(u' ')));
}

void MainWindowTest::goAndEnterRules_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("how");
    QTest::addColumn<QStringList>("activated");
    QTest::addColumn<QStringList>("opened");
    const QString current = QStringLiteral("http://current/");
    const QString search = QStringLiteral("https://search.example/?q=hello%20world");
    // Go with a text that begins with www or http, in any case, opens it as typed.
    QTest::newRow("go www") << "www.example.org"
                            << "Go" << QStringList{} << QStringList{"www.example.org"};
    QTest::newRow("go http") << "http://x/"
                             << "Go" << QStringList{} << QStringList{"http://x/"};
    QTest::newRow("go WWW") << "WWW.EXAMPLE.ORG"
                            << "Go" << QStringList{} << QStringList{"WWW.EXAMPLE.ORG"};
    // Go on an empty box activates an empty text and reopens the current page.
    QTest::newRow("go empty box reopens the active page")
        << ""
        << "Go" << QStringList{""} << QStringList{current};
    // The same texts the same way whichever of the three the user takes.
    for (const char *how : {"Go", "Return", "keypad Enter"}) {
        const QByteArray row(how);
        QTest::newRow(row + " HTTP in capitals")
            << "HTTP://host.example/p.htm" << how << QStringList{}
            << QStringList{"HTTP://host.example/p.htm"};
        // A bare host is opened as typed.
        QTest::newRow(row + " bare host")
            << "example.org" << how << QStringList{} << QStringList{"example.org"};
        // Words with a space become a search with the words appended after q=, the space written
        // as %20.
        QTest::newRow(row + " words")
            << "hello world" << how << QStringList{} << QStringList{search};
    }
}

void MainWindowTest::goAndEnterRules()
{
    QFETCH(QString, typed);
    QFETCH(QString, how);
    QFETCH(QStringList, activated);
    QFETCH(QStringList, opened);
    // The recorder takes the window's place as navigation target, so opens and activations are
    // recorded rather than carried out; cleanup clears it.
    RecordingNavigation recorder;
    setNavigation(&recorder);
    Globals.CurrentUrl = QStringLiteral("http://current/");
    Globals.SearchPage = QStringLiteral("https://search.example/");
    window_->activateWindow();
    window_->addressBox()->setFocus(Qt::MouseFocusReason);
    QTRY_VERIFY(addressBoxHasFocus());
    QTest::keyClicks(QApplication::focusWidget(), typed);
    if (how == "Go") {
        TGlowButton *go = nullptr;
        // The Go button is found by its text among the tool buttons.
        for (TGlowButton *button : window_->toolButtons()) {
            if (button->text() == QStringLiteral("Go"))
                go = button;
        }
        QVERIFY(go && go->isVisible());
        QTest::mouseClick(go, Qt::LeftButton);
    } else {
        // As a keyboard delivers it: to whatever holds the focus.
        QTest::keyClick(QApplication::focusWidget(),
                        how == "Return" ? Qt::Key_Return : Qt::Key_Enter);
    }
    QCOMPARE(recorder.activated, activated);
    QCOMPARE(recorder.opened, opened);
    // Words the user meant as a search are said to be one.
    QCOMPARE(window_->statusBar()->currentMessage().contains(QStringLiteral("searching")),
             opened == QStringList{QStringLiteral("https://search.example/?q=hello%20world")});
}

void MainWindowTest::windowListSelectionActivatesByExactCaption()
{
    TChildWin1 *alpha = open(fixture("alpha.htm"));
    TChildWin1 *beta = open(fixture("beta.htm"));
    QCOMPARE(window_->activeBrowserWindow(), beta);
    // Activation from the window list matches the entry text against captions exactly.
    window_->windowListView()->setCurrentItem(window_->windowListView()->topLevelItem(0));
    window_->ShowSelectedWindow();
    QCOMPARE(window_->activeBrowserWindow(), alpha);
    // A node whose text no longer matches any caption does nothing.
    window_->windowListView()->topLevelItem(1)->setText(0, "beta page");
    window_->windowListView()->setCurrentItem(window_->windowListView()->topLevelItem(1));
    window_->ShowSelectedWindow();
    QCOMPARE(window_->activeBrowserWindow(), alpha);
    // ActivateWindowByTitle finds "Beta Page" from "BETA PAGE", so this lookup ignores case.
    window_->ActivateWindowByTitle("BETA PAGE");
    QCOMPARE(window_->activeBrowserWindow(), beta);
}

void MainWindowTest::addressBoxClipboardNeedsFocus()
{
    window_->activateWindow();
    window_->addressBox()->setEditText("http://typed/");
    window_->windowListView()->setFocus();
    QApplication::clipboard()->setText("before");
    // With the focus in the window list, Copy leaves the clipboard as it was.
    window_->Copy1Click();
    QCOMPARE(QApplication::clipboard()->text(), QString("before"));
    window_->addressBox()->lineEdit()->setFocus();
    QTRY_VERIFY(addressBoxHasFocus());
    // Cut with no selection takes the whole text and empties the box.
    window_->Cut1Click();
    QCOMPARE(QApplication::clipboard()->text(), QString("http://typed/"));
    QVERIFY(window_->addressBox()->currentText().isEmpty());
    QApplication::clipboard()->setText("pasted");
    window_->Paste1Click();
    QCOMPARE(window_->addressBox()->currentText(), QString("pasted"));
}

void MainWindowTest::windowMenuFollowsWindows()
{
    QMenu *menu = window_->windowMenu();
    // The menu is rebuilt on aboutToShow; with no windows its first action is disabled.
    emit menu->aboutToShow();
    QVERIFY(!menu->actions().first()->isEnabled());
    open(fixture("alpha.htm"));
    TChildWin1 *beta = open(fixture("beta.htm"));
    emit menu->aboutToShow();
    QVERIFY(menu->actions().first()->isEnabled());
    QStringList checked;
    for (QAction *action : menu->actions()) {
        if (action->isChecked())
            checked << action->text();
    }
    // Only the active window is checked; its entry reads "&2 Beta Page", the second window, with
    // an ampersand mnemonic.
    QCOMPARE(checked, QStringList{"&2 Beta Page"});
    Q_UNUSED(beta);
}

void MainWindowTest::editKeysReachActiveWindowMenu()
{
    window_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window_));
    TChildWin1 *child = open(fixture("alpha.htm"));
    // The active child's edit menu is merged into the frame's menu bar, and it goes when the child
    // closes.
    QVERIFY(window_->menuBar()->actions().contains(child->editMenu()->menuAction()));
    QLineEdit *box = window_->addressBox()->lineEdit();
    window_->addressBox()->setEditText("http://typed/here");
    box->setFocus();
    QTRY_VERIFY(addressBoxHasFocus());
    box->setSelection(0, 4);
    QApplication::clipboard()->setText("pasted whole");
    QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
    // Ctrl+V with only four characters selected still replaces the whole box text.
    QCOMPARE(window_->addressBox()->currentText(), QString("pasted whole"));
    box->setSelection(0, 3);
    QTest::keyClick(box, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QApplication::clipboard()->text(), QString("pasted whole"));
    child->close();
    QTRY_VERIFY(!window_->menuBar()->actions().contains(child->editMenu()->menuAction()));
}

void MainWindowTest::linkWithTargetOpensThroughOpenPage()
{
    TChildWin1 *opener = open(fixture("opener.htm"));
    QWidget *surface = opener->webControl()->focusProxy();
    QVERIFY(surface);
    QTRY_VERIFY(surface->isVisible());
    // The click on the page's surface at 60,60 follows a link with a target; the new window comes
    // through OpenPage and lists Beta Page second.
    QTest::mouseClick(surface, Qt::LeftButton, {}, QPoint(60, 60));
    waitForEntries(2);
    QCOMPARE(window_->browserWindows().size(), 2);
    QCOMPARE(nodeTexts(*window_), (QStringList{"Opener Page", "Beta Page"}));
}

void MainWindowTest::crashedPageComesBackOnRefresh()
{
    TChildWin1 *child = open(fixture("alpha.htm"));
    QLabel *notice = child->webControl()->findChild<QLabel *>();
    QVERIFY(notice);
    child->webControl()->setUrl(QUrl("chrome://crash"));
    QTRY_VERIFY_WITH_TIMEOUT(notice->isVisible(), kLoadTimeout);
    // CurrentUrl points elsewhere, so the title coming back as Alpha Page shows that refresh
    // reloads the window's own page.
    Globals.CurrentUrl = fixture("beta.htm");
    child->RefreshBtnClick();
    QTRY_COMPARE_WITH_TIMEOUT(child->windowTitle(), QString("Alpha Page"), kLoadTimeout);
    QVERIFY(!notice->isVisible());
}

void MainWindowTest::saveWritesIntoWebPagesAndListsTheNode()
{
    TChildWin1 *child = open(fixture("alpha.htm"));
    const QString folder = appDir_->path() + "/WebPages";
    ScriptedAsk &ask = program_->ask;
    // The queued file name and filter choice answer the save dialog; the proposed name is the
    // title plus ".htm" in WebPages.
    ask.files << folder + "/kept.mht";
    ask.filterChoices << 2;
    child->SaveBtnClick();
    QCOMPARE(ask.proposals, QStringList{folder + "/Alpha Page.htm"});
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(folder + "/kept.mht").size() > 0, kLoadTimeout);
    QFile saved(folder + "/kept.mht");
    QVERIFY(saved.open(QIODevice::ReadOnly));
    QVERIFY(saved.readAll().contains("Alpha"));
    const QAbstractItemModel *offline = window_->offlinePage()->treeView()->model();
    // The saved page is listed as the last node of the offline tree.
    QCOMPARE(offline->index(offline->rowCount() - 1, 0).data().toString(), QString("Alpha Page"));

    // Cancelling the dialog saves nothing and lists nothing.
    const int nodes = offline->rowCount();
    // No file is queued for this second dialog; it counts as a second chooser shown, and the
    // offline tree gains no node.
    child->SaveBtnClick();
    QCOMPARE(ask.choosers.size(), 2);
    QCOMPARE(offline->rowCount(), nodes);
}

QTEST_MAIN(MainWindowTest)
#include "MainWindowTest.moc"
