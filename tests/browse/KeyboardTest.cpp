/*
 * Drives the main window with key presses alone and checks where the focus lands. init writes
 * quiet options and a site-button file with buttons 1 and 3 assigned, starts the program, waits
 * until its window is active, and shows the window list in the side panel. pressKey sends each key
 * to whatever widget holds the focus, as a keyboard would, and within tells whether the focus lies
 * in a given widget or any of its descendants. The tests walk F6 and Shift+F6 through the frame's
 * regions, Tab and Space through the site buttons, and Ctrl+Tab between two browser windows opened
 * by open.
 */
#include "ProgramUnderTest.h"
#include "QuietStart.h"
#include "browse/ChildWindow.h"
#include "browse/MainWindow.h"
#include "browse/WebControl.h"
#include "buttons/ButtonBar.h"
#include "controls/GlowButton.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QTreeWidget>
#include <memory>

namespace {

// Milliseconds allowed for a page load or a list update.
constexpr int kLoadTimeout = 20000;

// Keys as a keyboard delivers them: to whatever holds the focus.
void pressKey(Qt::Key key, Qt::KeyboardModifiers modifiers = {})
{
    // With no focus widget the QVERIFY fails, returning only from this helper.
    QWidget *focus = QApplication::focusWidget();
    QVERIFY(focus);
    QTest::keyClick(focus, key, modifiers);
}

bool within(const QWidget *area)
{
    const QWidget *focus = QApplication::focusWidget();
    // No focus at all counts as outside; the area itself or any of its descendants counts as
    // inside.
    return focus && (focus == area || area->isAncestorOf(focus));
}

} // namespace

// The frame with the keyboard alone: F6 through its regions, Ctrl+Tab through its windows.
class KeyboardTest : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void f6VisitsEachRegionInTurn();
    void siteButtonsAreNamedAndReachable();
    void ctrlTabMovesBetweenWindows();

private:
    TChildWin1 *open(const QString &page);

    std::unique_ptr<QTemporaryDir> appDir_;
    std::unique_ptr<ProgramUnderTest> program_;
    TQuillmere1 *window_ = nullptr;
};

void KeyboardTest::init()
{
    appDir_ = std::make_unique<QTemporaryDir>();
    writeQuietOptions(appDir_->path());
    // Button 1 gets a web address and button 3 a local fixture; button 2 is left without an
    // assignment for the naming and Tab checks.
    TextFile::writeLines(appDir_->path() + QStringLiteral("/WebButtons.Ini"),
                         {QStringLiteral("1##http://www.example.org/start"),
                          QStringLiteral("3##") + fixture(QStringLiteral("beta.htm"))});
    Globals = TGlobals();
    program_ = std::make_unique<ProgramUnderTest>(appDir_->path());
    window_ = &program_->window;
    setNavigation(window_);
    window_->show();
    // The window must be active, or key clicks sent to the focus widget would find none.
    window_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window_));
    QVERIFY(window_->startupCompleted());
    // The window list is made the side panel's current page, so the F6 cycle reaches the window
    // list.
    window_->sidePanel()->setCurrentWidget(window_->windowListView());
}

void KeyboardTest::cleanup()
{
    setNavigation(nullptr);
    window_ = nullptr;
    // The program is destroyed before its temporary folder is removed.
    program_.reset();
    appDir_.reset();
}

TChildWin1 *KeyboardTest::open(const QString &page)
{
    // The new window is taken as the active one right after OpenPage, but it is returned only once
    // the window list has grown by one within the timeout; otherwise the result is null.
    const int before = window_->windowListView()->topLevelItemCount();
    window_->OpenPage(fixture(page));
    TChildWin1 *child = window_->activeBrowserWindow();
    const bool listed = QTest::qWaitFor(
        [&] { return window_->windowListView()->topLevelItemCount() == before + 1; }, kLoadTimeout);
    return listed ? child : nullptr;
}

void KeyboardTest::f6VisitsEachRegionInTurn()
{
    TChildWin1 *child = open(QStringLiteral("alpha.htm"));
    QVERIFY(child);
    // The first toggle shows the button bar, so it takes part in the F6 cycle; the second toggle,
    // further down, hides it again.
    window_->buttonBar()->TToggleBtnClick();
    child->webControl()->setFocus();
    QTRY_VERIFY(within(child->webControl()));

    // From the page: address box, tool bar, side panel tabs, the page's tree, site buttons,
    // and round to the page again.
    const QList<QWidget *> regions{window_->addressBox(),          window_->mainToolBar(),
                                   window_->sidePanel()->tabBar(), window_->windowListView(),
                                   window_->buttonBar(),           child->webControl()};
    // Six F6 presses, starting from the page, visit the five regions and end back on the page.
    for (QWidget *region : regions) {
        pressKey(Qt::Key_F6);
        QTRY_VERIFY2(within(region), qPrintable(region->objectName()));
    }
    // Starts at index size minus 2, which is 4: from the page, Shift+F6 goes to the button bar,
    // then the window list, the tabs, the tool bar and the address box, at index 0.
    for (qsizetype i = regions.size() - 2; i >= 0; --i) {
        pressKey(Qt::Key_F6, Qt::ShiftModifier);
        QTRY_VERIFY2(within(regions[i]), qPrintable(regions[i]->objectName()));
    }
    // The address box is taken with its text selected, ready to be typed over.
    window_->addressBox()->setEditText(QStringLiteral("http://typed.example/"));
    child->webControl()->setFocus();
    QTRY_VERIFY(within(child->webControl()));
    pressKey(Qt::Key_F6);
    QTRY_VERIFY(within(window_->addressBox()));
    QCOMPARE(window_->addressBox()->lineEdit()->selectedText(),
             QStringLiteral("http://typed.example/"));

    // The side panel's pages change by arrow keys on its tabs.
    window_->sidePanel()->tabBar()->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(window_->sidePanel()->tabBar()->hasFocus());
    pressKey(Qt::Key_Right);
    // One Right arrow on the focused tab bar moves the side panel to index 1.
    QCOMPARE(window_->sidePanel()->currentIndex(), 1);

    // A hidden bar is passed over.
    window_->buttonBar()->TToggleBtnClick();
    window_->windowListView()->setFocus();
    // The window list is made current again after the Right arrow changed the page, so F6 starts
    // from that list; the hidden button bar is skipped and the page is next.
    window_->sidePanel()->setCurrentWidget(window_->windowListView());
    pressKey(Qt::Key_F6);
    QTRY_VERIFY(within(child->webControl()));
}

void KeyboardTest::siteButtonsAreNamedAndReachable()
{
    TButtonBar *bar = window_->buttonBar();
    bar->TToggleBtnClick();
    const QList<TGlowButton *> buttons = bar->buttons();
    // The accessible name is the button number, then the host, the file name, or "unassigned".
    QCOMPARE(buttons[0]->accessibleName(), QStringLiteral("1: example.org"));
    QCOMPARE(buttons[1]->accessibleName(), QStringLiteral("2: unassigned"));
    QCOMPARE(buttons[2]->accessibleName(), QStringLiteral("3: beta.htm"));

    // Tab goes from one assigned button to the next, past those that do nothing.
    buttons[0]->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(buttons[0]->hasFocus());
    // Tab skips button 2, which has nothing assigned, and goes on to button 3.
    pressKey(Qt::Key_Tab);
    QTRY_VERIFY(buttons[2]->hasFocus());
    pressKey(Qt::Key_Space);
    // This test opens no page before, so one window-list entry means Space on button 3 opened its
    // page.
    QTRY_COMPARE_WITH_TIMEOUT(window_->windowListView()->topLevelItemCount(), 1, kLoadTimeout);
}

void KeyboardTest::ctrlTabMovesBetweenWindows()
{
    TChildWin1 *first = open(QStringLiteral("alpha.htm"));
    TChildWin1 *second = open(QStringLiteral("beta.htm"));
    QVERIFY(first && second);
    // The window opened last is the active one.
    QCOMPARE(window_->activeBrowserWindow(), second);
    // From the page, where the keys go first, and from the side panel.
    second->webControl()->setFocus();
    QTRY_VERIFY(within(second->webControl()));
    // With two windows, Ctrl+Tab from the second goes to the first, even while the page holds the
    // focus.
    pressKey(Qt::Key_Tab, Qt::ControlModifier);
    QTRY_COMPARE(window_->activeBrowserWindow(), first);
    window_->windowListView()->setFocus();
    QTRY_VERIFY(window_->windowListView()->hasFocus());
    pressKey(Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
    QTRY_COMPARE(window_->activeBrowserWindow(), second);
}

QTEST_MAIN(KeyboardTest)
#include "KeyboardTest.moc"
