/*
 * Drives the list runner dialog by calling its timer tick by hand, checking which pages it asks to
 * open, when a run ends or wraps, and how the interval, the chosen list, window closing and the
 * typing pause behave. Each test gets a fresh temporary program folder holding two lists, a
 * ProgramData loaded from it, a scripted ask and a recording navigation installed through
 * setNavigation. The runner's listPageRequested signal is routed into that navigation, so
 * nav_.opened records every page a tick opens. Ticks are called directly rather than waited for,
 * so each test knows exactly how many have run.
 */
#include "lists/ListRunner.h"

#include "ListFixture.h"
#include "ScriptedAsk.h"
#include "app/Globals.h"
#include "app/Navigation.h"
#include "app/ProgramData.h"
#include "controls/GlowButton.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <memory>

// Opens pages and, like the frame, lets a test run something inside OpenPage.
class ShowNavigation : public RecordingNavigation
{
public:
    // Records the address first and runs the hook after, so code in the hook already sees this
    // page in opened.
    void OpenPage(const QString &address) override
    {
        RecordingNavigation::OpenPage(address);
        if (duringOpen)
            duringOpen();
    }
    // Empty unless a test sets it; the reentrancy test uses it to call a tick while a page is
    // being opened.
    std::function<void()> duringOpen;
};

class ListRunnerTest : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void firstTickOpensFirstPageAndEndStops();
    void repeatWrapsOnTheFifthTick();
    void stopResetsIntervalAndTimer();
    void intervalFollowsTheChosenItemOnly();
    void shorterListMidRunEndsOrWraps_data();
    void shorterListMidRunEndsOrWraps();
    void listIsRememberedByName();
    void newWindowBoxDecidesTheClosing();
    void tickNeverRunsInsideAnother();
    void missingPicturesStillRunAndStop();
    void typingInTheFramePausesTheShow();

private:
    void openRunner();
    void clickRun();
    // findChild returns null when no child of that type has the name, so a renamed control shows
    // up as a crash or failure at first use.
    template <typename T> T *control(const char *name) const
    {
        return runner_->findChild<T *>(QLatin1String(name));
    }

    // Recreated in every init, so list files written by one test never reach the next.
    std::unique_ptr<QTemporaryDir> dir_;
    std::unique_ptr<ProgramData> data_;
    ScriptedAsk ask_;
    ShowNavigation nav_;
    // Top-level window the typing test gives an address line edit, so focus and keys can leave the
    // runner.
    QWidget frame_;
    // Reset first in cleanup, before navigation is unset and before the data it was built from is
    // freed.
    std::unique_ptr<TListRun1> runner_;
};

// "Long" lands on row 0 of the list box and "Short" on row 1, which is why chooseItem(…, 1) yields
// kShort.
const QStringList kLong{"file:///p/one.htm",  "file:///p/two.htm",  "file:///p/three.htm",
                        "file:///p/four.htm", "file:///p/five.htm", "file:///p/six.htm"};
const QStringList kShort{"file:///s/a.htm", "file:///s/b.htm", "file:///s/c.htm"};

void ListRunnerTest::init()
{
    dir_ = std::make_unique<QTemporaryDir>();
    // Resets the shared globals so ListRunning and other flags from an earlier test do not leak
    // in.
    Globals = TGlobals();
    Globals.AppDir = dir_->path();
    writeListFiles(dir_->path(), {{"Long", kLong}, {"Short", kShort}});
    data_ = std::make_unique<ProgramData>(Globals, dir_->path());
    // Loading reports nothing on success, hence the negation.
    QVERIFY(!data_->loadLists());
    // Clears scripted answers and recorded messages, then the recorded opens on the next line.
    ask_ = ScriptedAsk();
    nav_ = ShowNavigation();
    setNavigation(&nav_);
    runner_ = std::make_unique<TListRun1>(*data_, ask_);
    // As the frame does, which also marks the window as the runner's.
    connect(runner_.get(), &TListRun1::listPageRequested, this,
            [this](const QString &address) { nav_.OpenPage(address); });
}

void ListRunnerTest::cleanup()
{
    runner_.reset();
    setNavigation(nullptr);
    data_.reset();
    dir_.reset();
}

// Waits for the modeless window to be active so later clicks and focus land on it.
void ListRunnerTest::openRunner()
{
    runner_->openModeless();
    QVERIFY(QTest::qWaitForWindowActive(runner_.get()));
}

void ListRunnerTest::clickRun()
{
    auto *button = control<TGlowButton>("OKBtn1");
    // The same button starts and stops a run; its text shows "&Run" or "&Stop".
    QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
}

void ListRunnerTest::firstTickOpensFirstPageAndEndStops()
{
    openRunner();
    QVERIFY(!runner_->timer()->isActive());
    chooseItem(control<QComboBox>("CMBLIST"), 1);
    QCOMPARE(runner_->pages(), kShort);
    clickRun();
    QVERIFY(Globals.ListRunning);
    QVERIFY(runner_->timer()->isActive());
    QCOMPARE(control<TGlowButton>("OKBtn1")->text(), QString("&Stop"));
    // Starting a run opens nothing by itself; the first page waits for the first tick.
    QVERIFY(nav_.opened.isEmpty());

    runner_->Timer1Timer();
    QCOMPARE(nav_.opened, QStringList{kShort[0]});
    // Only the first 13 characters are compared, so what follows "Page 1 of 3, " is not fixed by
    // this test.
    QCOMPARE(runner_->progressText().left(13), QString("Page 1 of 3, "));
    runner_->Timer1Timer();
    runner_->Timer1Timer();
    QCOMPARE(nav_.opened, kShort);
    // The fourth tick finds the end: the run stops and the timer with it.
    runner_->Timer1Timer();
    QVERIFY(!Globals.ListRunning);
    QVERIFY(!runner_->timer()->isActive());
    QCOMPARE(control<TGlowButton>("OKBtn1")->text(), QString("&Run"));
    // Stopping at the end rewinds the position to 0.
    QCOMPARE(runner_->pagePosition(), 0);
    // A tick after the run stopped opens nothing, so the count stays at 3.
    runner_->Timer1Timer();
    QCOMPARE(nav_.opened.size(), 3);
}

void ListRunnerTest::repeatWrapsOnTheFifthTick()
{
    openRunner();
    chooseItem(control<QComboBox>("CMBLIST"), 1);
    control<QCheckBox>("CHKCONTRUN")->setChecked(true);
    clickRun();
    // With repeat on, ticks 1 to 3 open the three pages and tick 4 finds the end but keeps
    // running.
    for (int tick = 0; tick < 4; ++tick)
        runner_->Timer1Timer();
    QCOMPARE(nav_.opened, kShort);
    QVERIFY(Globals.ListRunning);
    // Tick 5 starts over at the first page.
    runner_->Timer1Timer();
    QCOMPARE(nav_.opened, kShort + QStringList{kShort[0]});
}

void ListRunnerTest::stopResetsIntervalAndTimer()
{
    openRunner();
    chooseItem(control<QComboBox>("CMBLIST"), 0);
    // Row 2 of the interval box is "10 Seconds", which the timer runs as 10 000 ms after a tick.
    chooseItem(control<QComboBox>("CMBINTV"), 2);
    QCOMPARE(control<QComboBox>("CMBINTV")->currentText(), QString("10 Seconds"));
    clickRun();
    runner_->Timer1Timer();
    QCOMPARE(runner_->timer()->interval(), 10000);
    // A second click on the same button stops the run.
    clickRun();
    QVERIFY(!Globals.ListRunning);
    QVERIFY(!runner_->timer()->isActive());
    // Stopping puts the box back to "3 Seconds" and the timer to 3000 ms, rewinds to page 0 and
    // hides Label2.
    QCOMPARE(control<QComboBox>("CMBINTV")->currentText(), QString("3 Seconds"));
    QCOMPARE(runner_->timer()->interval(), 3000);
    QCOMPARE(runner_->pagePosition(), 0);
    QVERIFY(control<QWidget>("Label2")->isHidden());
}

void ListRunnerTest::intervalFollowsTheChosenItemOnly()
{
    openRunner();
    chooseItem(control<QComboBox>("CMBLIST"), 0);
    auto *intervals = control<QComboBox>("CMBINTV");
    // Row 13 is the last of the 14 items; it gives 900 000 ms, fifteen minutes.
    chooseItem(intervals, 13);
    QCOMPARE(runner_->chosenInterval(), 13);
    clickRun();
    runner_->Timer1Timer();
    QCOMPARE(runner_->timer()->interval(), 900000);
    // Typed text that names no item selects none, and the interval stays as it was.
    intervals->lineEdit()->selectAll();
    QTest::keyClicks(QApplication::focusWidget(), "7 Seconds");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    // -1 means no item is chosen; the next tick keeps the interval already in use instead of
    // reading the typed text.
    QCOMPARE(runner_->chosenInterval(), -1);
    runner_->Timer1Timer();
    QCOMPARE(runner_->timer()->interval(), 900000);
    // Return in the editable box must not add the typed text as a fifteenth item.
    QCOMPARE(intervals->count(), 14);
}

void ListRunnerTest::shorterListMidRunEndsOrWraps_data()
{
    QTest::addColumn<bool>("repeat");
    QTest::newRow("ends") << false;
    QTest::newRow("wraps") << true;
}

void ListRunnerTest::shorterListMidRunEndsOrWraps()
{
    QFETCH(bool, repeat);
    openRunner();
    control<QCheckBox>("CHKCONTRUN")->setChecked(repeat);
    chooseItem(control<QComboBox>("CMBLIST"), 0);
    clickRun();
    for (int tick = 0; tick < 5; ++tick)
        runner_->Timer1Timer();
    // Five ticks over the six-page list leave the position at 5.
    QCOMPARE(runner_->pagePosition(), 5);
    // The three-page list is chosen while the position, 5, is already past its end.
    chooseItem(control<QComboBox>("CMBLIST"), 1);
    // This tick finds position 5 beyond three pages: without repeat the run ends, with repeat it
    // wraps, and either way it opens nothing.
    runner_->Timer1Timer();
    QCOMPARE(Globals.ListRunning, repeat);
    QCOMPARE(nav_.opened.size(), 5);
    // Only with repeat does the next tick open the short list's first page.
    runner_->Timer1Timer();
    QCOMPARE(nav_.opened.size(), repeat ? 6 : 5);
    if (repeat)
        QCOMPARE(nav_.opened.last(), kShort[0]);
}

void ListRunnerTest::listIsRememberedByName()
{
    openRunner();
    chooseItem(control<QComboBox>("CMBLIST"), 1);
    runner_->close();
    // A list added in front moves "Short" down a row.
    writeListFiles(dir_->path(),
                   {{"Added", {"file:///x.htm"}}, {"Long", kLong}, {"Short", kShort}});
    QVERIFY(!data_->loadLists());
    openRunner();
    // "Short" is chosen again by its name though it now sits on row 2.
    QCOMPARE(control<QComboBox>("CMBLIST")->currentText(), QString("Short - about Short"));
    runner_->close();
    // The list goes: the box shows none and the user is told.
    writeListFiles(dir_->path(), {{"Long", kLong}});
    QVERIFY(!data_->loadLists());
    openRunner();
    // With the remembered list gone no row is selected, and exactly one information message names
    // it.
    QCOMPARE(control<QComboBox>("CMBLIST")->currentIndex(), -1);
    QCOMPARE(ask_.informations.size(), 1);
    QVERIFY(ask_.informations.first().contains("Short"));
}

void ListRunnerTest::newWindowBoxDecidesTheClosing()
{
    openRunner();
    QSignalSpy closing(runner_.get(), &TListRun1::closeListWindowRequested);
    chooseItem(control<QComboBox>("CMBLIST"), 1);
    clickRun();
    runner_->Timer1Timer();
    // With the new-window box as it starts, the first tick asks for no window to be closed.
    QCOMPARE(closing.size(), 0);
    control<QCheckBox>("CHKNEWIN")->setChecked(false);
    // Closing comes before the next page opens, so the new window is not the one closed.
    int openedWhenClosed = -1;
    connect(runner_.get(), &TListRun1::closeListWindowRequested, this,
            [&] { openedWhenClosed = int(nav_.opened.size()); });
    runner_->Timer1Timer();
    QCOMPARE(closing.size(), 1);
    // One page had been opened when the close signal fired, so the close came before the second
    // page.
    QCOMPARE(openedWhenClosed, 1);
    QCOMPARE(nav_.opened.size(), 2);
}

void ListRunnerTest::tickNeverRunsInsideAnother()
{
    openRunner();
    chooseItem(control<QComboBox>("CMBLIST"), 0);
    clickRun();
    // The hook starts a second tick from inside the first tick's page opening.
    nav_.duringOpen = [this] { runner_->Timer1Timer(); };
    runner_->Timer1Timer();
    // The nested tick opens nothing and does not advance the position, which stays at 1.
    QCOMPARE(nav_.opened, QStringList{kLong[0]});
    QCOMPARE(runner_->pagePosition(), 1);
}

void ListRunnerTest::missingPicturesStillRunAndStop()
{
    // The program folder of this test has no Bmps at all.
    openRunner();
    chooseItem(control<QComboBox>("CMBLIST"), 1);
    clickRun();
    QVERIFY(Globals.ListRunning);
    // Even with no picture files the button carries an icon while running and after stopping, and
    // no error is shown.
    QVERIFY(!control<TGlowButton>("OKBtn1")->icon().isNull());
    clickRun();
    QVERIFY(!Globals.ListRunning);
    QVERIFY(!control<TGlowButton>("OKBtn1")->icon().isNull());
    QVERIFY(ask_.errors.isEmpty());
}

void ListRunnerTest::typingInTheFramePausesTheShow()
{
    // Owned by frame_, a member that outlives every test body.
    auto *address = new QLineEdit(&frame_);
    frame_.show();
    openRunner();
    chooseItem(control<QComboBox>("CMBLIST"), 1);
    clickRun();
    runner_->Timer1Timer();
    frame_.activateWindow();
    address->setFocus();
    QVERIFY(QTest::qWaitForWindowActive(&frame_));
    QCOMPARE(nav_.opened.size(), 1);
    // Keys typed into the frame's edit while the frame is active pause the run and change the
    // progress text.
    QTest::keyClicks(QApplication::focusWidget(), "www");
    QVERIFY(runner_->pausedForTyping());
    QVERIFY(runner_->progressText().contains("while you type"));
    // A paused tick opens nothing.
    runner_->Timer1Timer();
    QCOMPARE(nav_.opened.size(), 1);
    // Once the pause ends, the next tick opens the second page.
    runner_->endTypingPause();
    runner_->Timer1Timer();
    QCOMPARE(nav_.opened.size(), 2);
    // Keys in the runner itself are not typing into a page.
    openRunner();
    control<QComboBox>("CMBINTV")->setFocus();
    QTest::keyClicks(QApplication::focusWidget(), "5");
    QVERIFY(!runner_->pausedForTyping());
}

QTEST_MAIN(ListRunnerTest)
#include "ListRunnerTest.moc"
