/*
 * Tests the session file that the program keeps in its folder, which begins with "RUNNING" and
 * lists the open windows' addresses, ending as "CLOSED" after an orderly close. Each test gets a
 * fresh temporary folder with quiet options from init, builds the frame on it through startFrame,
 * and only then makes a DesktopSession over that frame's window, MDI area, folder and the scripted
 * asker. A session file already marked RUNNING stands for a killed run: its addresses come back
 * from lostAddresses and are offered by one question when run is called. The tests read the file
 * back through sessionLines, mostly with retries, because it is rewritten as pages load.
 */
#include "browse/DesktopSession.h"

#include "ProgramUnderTest.h"
#include "QuietStart.h"
#include "Settled.h"
#include "app/Globals.h"
#include "app/TextFile.h"
#include "browse/ChildWindow.h"

#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <functional>

namespace {

// Answers from the test's queue and lets it look at the program folder while the question is up.
class WatchingAsk : public ScriptedAsk
{
public:
    // Runs the test's hook first, so it sees the program folder at the moment the question is put,
    // and only then takes the answer from the ScriptedAsk queue.
    bool question(const QString &text, QObject *over = nullptr) override
    {
        if (whileAsked)
            whileAsked();
        return ScriptedAsk::question(text, over);
    }
    // Left empty, nothing is inspected; init replaces the whole asker, which clears it between
    // tests.
    std::function<void()> whileAsked;
};

} // namespace

// The windows a killed run left, offered at the next start, and the open windows kept meanwhile.
class DesktopSessionTest : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void lostWindowsAreOffered_data();
    void lostWindowsAreOffered();
    void reopeningDoesNotDoubleTheStartPages();
    void closedWindowsLeaveTheFileAndOrderlyCloseEndsIt();
    void laterStartOpensItsAddresses();

private:
    void startFrame();
    std::unique_ptr<DesktopSession> makeSession()
    {
        // Dereferences frame_, so it may be called only after startFrame.
        return std::make_unique<DesktopSession>(frame_->window, *frame_->window.mdiArea(),
                                                dir_->path(), ask_);
    }
    QStringList sessionLines() const
    {
        return TextFile::readLines(dir_->filePath(SessionFile::fileName())).lines;
    }
    QStringList openCaptions() const;

    // A new folder in each init, so no test sees a session file written by an earlier one.
    std::unique_ptr<QTemporaryDir> dir_;
    std::unique_ptr<ProgramUnderTest> frame_;
    WatchingAsk ask_;
};

void DesktopSessionTest::init()
{
    // Globals is reset before the frame starts, so option values set by an earlier test do not
    // carry over.
    Globals = TGlobals();
    dir_ = std::make_unique<QTemporaryDir>();
    // Options are written before startFrame builds the program on this folder.
    writeQuietOptions(dir_->path());
    ask_ = WatchingAsk();
}

void DesktopSessionTest::cleanup()
{
    // The frame is destroyed first; setNavigation is then cleared so that nothing is left pointing
    // at the destroyed window.
    frame_.reset();
    setNavigation(nullptr);
}

void DesktopSessionTest::startFrame()
{
    frame_ = std::make_unique<ProgramUnderTest>(dir_->path());
    setNavigation(&frame_->window);
    frame_->window.show();
    // A failed QVERIFY returns only from this helper; the calling test goes on and records its own
    // failures.
    QVERIFY(frame_->window.startupCompleted());
}

QStringList DesktopSessionTest::openCaptions() const
{
    QStringList captions;
    for (TChildWin1 *child : frame_->window.browserWindows())
        captions << child->windowTitle();
    return captions;
}

void DesktopSessionTest::lostWindowsAreOffered_data()
{
    QTest::addColumn<bool>("yes");
    QTest::addColumn<QStringList>("expected");
    // Yes gives the two lost pages, then the command line's page; No gives only the command line's
    // page.
    QTest::newRow("Yes reopens them before the command line's")
        << true << QStringList{fixture("alpha.htm"), fixture("beta.htm"), fixture("untitled.htm")};
    QTest::newRow("No drops them") << false << QStringList{fixture("untitled.htm")};
}

void DesktopSessionTest::lostWindowsAreOffered()
{
    QFETCH(bool, yes);
    QFETCH(QStringList, expected);
    // A file that starts with RUNNING is what a run leaves when it never reaches its orderly
    // close.
    TextFile::writeLines(dir_->filePath(SessionFile::fileName()),
                         {"RUNNING", fixture("alpha.htm"), fixture("beta.htm")});
    startFrame();
    auto session = makeSession();
    // The lost addresses are known as soon as the session is made, before run asks anything.
    QCOMPARE(session->lostAddresses(), (QStringList{fixture("alpha.htm"), fixture("beta.htm")}));

    QStringList fileWhileAsked;
    // The hook copies the file while the question is open, capturing by reference into the local
    // list.
    ask_.whileAsked = [&] { fileWhileAsked = sessionLines(); };
    ask_.answers.enqueue(yes);
    session->run({fixture("untitled.htm")});
    QCOMPARE(ask_.questions.size(), 1);
    // The number in the question is the count of lost addresses, here two.
    QVERIFY2(ask_.questions[0].contains("reopen the 2 web pages"), qPrintable(ask_.questions[0]));
    // A crash while the question waits must still leave the lost windows to offer.
    QCOMPARE(fileWhileAsked, (QStringList{"RUNNING", fixture("alpha.htm"), fixture("beta.htm")}));
    // The window count is checked right after run returns: 3 for Yes and 1 for No.
    QCOMPARE(frame_->window.browserWindows().size(), expected.size());
    // The file keeps RUNNING at the top, followed by the open addresses in opening order, once the
    // loads finish.
    QTRY_COMPARE_WITH_TIMEOUT(sessionLines(), QStringList{"RUNNING"} + expected, 20000);
}

void DesktopSessionTest::reopeningDoesNotDoubleTheStartPages()
{
    // The killed run had the start page open twice and one other page; start-up opens it once.
    QStringList options = TextFile::readLines(dir_->filePath("Options.INI")).lines;
    // The first line of Options.INI is set to alpha, which startup opens on its own, as the
    // caption check below shows.
    options[0] = fixture("alpha.htm");
    TextFile::writeLines(dir_->filePath("Options.INI"), options);
    TextFile::writeLines(
        dir_->filePath(SessionFile::fileName()),
        {"RUNNING", fixture("alpha.htm"), fixture("beta.htm"), fixture("alpha.htm")});
    startFrame();
    QCOMPARE(openCaptions(), QStringList{fixture("alpha.htm")});
    auto session = makeSession();
    ask_.answers.enqueue(true);
    session->run({});
    QCOMPARE(ask_.questions.size(), 1);
    // Uses the address, or the caption while the address is still empty, and sorts the list,
    // because window order is not checked.
    const auto addresses = [this] {
        QStringList shown;
        for (TChildWin1 *child : frame_->window.browserWindows())
            shown << (child->LocationURL().isEmpty() ? child->windowTitle() : child->LocationURL());
        shown.sort();
        return shown;
    };
    // Worked example: lost alpha, beta, alpha; alpha is already open from startup; only beta and
    // one alpha are added, giving alpha, alpha, beta.
    QTRY_COMPARE_WITH_TIMEOUT(
        addresses(), (QStringList{fixture("alpha.htm"), fixture("alpha.htm"), fixture("beta.htm")}),
        20000);
    // After queued events are delivered the count must still be 3, so no late open adds a fourth
    // window.
    QVERIFY(postedEventsDelivered());
    QCOMPARE(frame_->window.browserWindows().size(), 3);
}

void DesktopSessionTest::closedWindowsLeaveTheFileAndOrderlyCloseEndsIt()
{
    startFrame();
    auto session = makeSession();
    // With no session file there is nothing lost, and run below asks no question.
    QVERIFY(session->lostAddresses().isEmpty());
    session->run({fixture("alpha.htm"), fixture("beta.htm")});
    QVERIFY(ask_.questions.isEmpty());
    QTRY_COMPARE_WITH_TIMEOUT(
        sessionLines(), (QStringList{"RUNNING", fixture("alpha.htm"), fixture("beta.htm")}), 20000);
    // Titles known: the windows have loaded, and one of them is closed the way a user does.
    QTRY_COMPARE_WITH_TIMEOUT(openCaptions(), (QStringList{"Alpha Page", "Beta Page"}), 20000);
    // The first window is alpha, so the file should drop it and keep only beta.
    frame_->window.browserWindows().first()->close();
    QTRY_COMPARE_WITH_TIMEOUT(sessionLines(), (QStringList{"RUNNING", fixture("beta.htm")}), 20000);

    // finish is called while beta is still open; destroying the frame afterwards must not write
    // beta back, and the file ends as just CLOSED.
    session->finish();
    frame_.reset(); // the remaining window goes down with the frame
    QVERIFY(postedEventsDelivered());
    QCOMPARE(sessionLines(), QStringList{"CLOSED"});
}

void DesktopSessionTest::laterStartOpensItsAddresses()
{
    startFrame();
    auto session = makeSession();
    session->run({});
    // The window is minimized first, so the check below shows that a later start brings it back
    // up.
    frame_->window.showMinimized();
    session->openFromLaterStart({fixture("alpha.htm"), fixture("beta.htm")});
    QVERIFY(!frame_->window.isMinimized());
    QTRY_COMPARE_WITH_TIMEOUT(
        sessionLines(), (QStringList{"RUNNING", fixture("alpha.htm"), fixture("beta.htm")}), 20000);
}

QTEST_MAIN(DesktopSessionTest)
#include "DesktopSessionTest.moc"
