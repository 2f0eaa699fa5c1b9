/*
 * Tests the quick tips window against a tip file in a temporary folder. Each test writes the file,
 * opens the window modeless, then clicks its controls by object name and reads the memo lines.
 * init builds fresh globals, a ProgramData over the folder, a recording navigation installed with
 * setNavigation, and then the window. cleanup tears these down in the reverse order and deletes
 * the tip file. Because the folder lives as long as the test object, a file left behind by one
 * test would be read by the next.
 */
#include "help/QuickTips.h"

#include "app/Globals.h"
#include "app/Navigation.h"
#include "app/ProgramData.h"
#include "controls/GlowButton.h"
#include "help/TipTable.h"

#include <QCheckBox>
#include <QFile>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>

// The quick tips window as the user meets it: what it shows for a tip file, Next, the start-up
// check box and its buttons.
class QuickTipsTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void showsOneOfTheTips();
    void paragraphsFollowTwoEmptyLines();
    void noTipsShowNothing_data();
    void noTipsShowNothing();
    void checkBoxShowsTheSettingInForce();
    void clickingTheBoxSwitchesStartTips();
    void anOpenWindowIsOnlyRaised();
    void buttons();
    void colours();

private:
    void writeTips(const QByteArray &bytes);
    void click(const char *name);
    // The lines the window's memo holds right now; every content check compares against these.
    QStringList memo() const { return window_->memoLines(); }

    // One folder is shared by all tests, which is why cleanup must remove the tip file each time.
    QTemporaryDir dir_;
    TGlobals g_;
    // Records each help request instead of opening it; buttons reads its help list.
    RecordingNavigation navigation_;
    std::unique_ptr<ProgramData> data_;
    std::unique_ptr<TQuikTips1> window_;
};

void QuickTipsTest::init()
{
    // Settings are reset before ProgramData is built on them, so no test sees another's StartTips
    // or colours.
    g_ = TGlobals();
    data_ = std::make_unique<ProgramData>(g_, dir_.path());
    // A fresh recorder empties the help list, and setNavigation then installs its address for the
    // window to use.
    navigation_ = RecordingNavigation();
    setNavigation(&navigation_);
    window_ = std::make_unique<TQuikTips1>(*data_);
}

void QuickTipsTest::cleanup()
{
    // The window was built on *data_, so it goes first; the navigation is uninstalled only once
    // nothing that could call it is left.
    window_.reset();
    data_.reset();
    setNavigation(nullptr);
    // Removes the file that writeTips creates; showsOneOfTheTips removes its lower-case file
    // itself.
    QFile::remove(dir_.filePath(QStringLiteral("TipHelp.Txt")));
}

void QuickTipsTest::writeTips(const QByteArray &bytes)
{
    QFile file(dir_.filePath(QStringLiteral("TipHelp.Txt")));
    // Truncate makes the file hold exactly these bytes, even if an earlier test left a longer one.
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

void QuickTipsTest::click(const char *name)
{
    // Controls are found by object name, so renaming one in the window breaks these tests here.
    auto *button = window_->findChild<QAbstractButton *>(QString::fromLatin1(name));
    QVERIFY(button);
    // A check box answers on its box and caption, which sit at its left end.
    const QPoint at = qobject_cast<QCheckBox *>(button)
                          ? QPoint(button->height() / 2, button->height() / 2)
                          : button->rect().center();
    QTest::mouseClick(button, Qt::LeftButton, {}, at);
}

void QuickTipsTest::showsOneOfTheTips()
{
    // The program's file is found without regard to the case of its name.
    QFile::remove(dir_.filePath(QStringLiteral("TipHelp.Txt")));
    // Lower-case name: the window must still open it, per the comment above.
    QFile file(dir_.filePath(QStringLiteral("tiphelp.txt")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    // Three CRLF-ended lines give three tips.
    file.write("First tip\r\nSecond tip\r\nThird tip\r\n");
    file.close();
    window_->openModeless();
    // The expected memo for each tip is built by TTipTable::memoLines, the same splitting the
    // window uses, so only the choice of tip is under test.
    const QList<QStringList> shown{TTipTable::memoLines(QStringLiteral("First tip")),
                                   TTipTable::memoLines(QStringLiteral("Second tip")),
                                   TTipTable::memoLines(QStringLiteral("Third tip"))};
    QVERIFY2(shown.contains(memo()), qPrintable(memo().join(u'/')));
    // Next is pressed 20 times. The order of tips is not checked, only that each memo is whole and
    // exactly one of the three.
    for (int i = 0; i < 20; ++i) {
        click("OKBtn1");
        QVERIFY2(shown.contains(memo()), qPrintable(memo().join(u'/')));
    }
    QFile::remove(file.fileName());
}

void QuickTipsTest::paragraphsFollowTwoEmptyLines()
{
    writeTips("First part|Second part\r\n");
    window_->openModeless();
    // "First part|Second part" splits at the bar into two paragraphs, and each is led by two empty
    // lines: "", "", "First part", "", "", "Second part".
    QCOMPARE(memo(), (QStringList{"", "", "First part", "", "", "Second part"}));
}

void QuickTipsTest::noTipsShowNothing_data()
{
    // An empty file and a missing file must behave alike.
    QTest::addColumn<bool>("fileThere");
    QTest::newRow("empty file") << true;
    QTest::newRow("no file") << false;
}

void QuickTipsTest::noTipsShowNothing()
{
    QFETCH(bool, fileThere);
    if (fileThere)
        writeTips(QByteArray());
    window_->openModeless();
    // The window still opens, with an empty memo, and Next keeps it empty rather than failing.
    QVERIFY(window_->isVisible());
    QCOMPARE(memo(), QStringList());
    click("OKBtn1");
    QCOMPARE(memo(), QStringList());
}

void QuickTipsTest::checkBoxShowsTheSettingInForce()
{
    writeTips("A tip\r\n");
    auto *box = window_->findChild<QCheckBox *>(QStringLiteral("CHKSTART"));
    // The box shows the inverse of StartTips: true gives an unchecked box and false a checked one.
    // It is read again on each opening.
    g_.StartTips = true;
    window_->openModeless();
    QVERIFY(!box->isChecked());
    window_->close();
    // The settings dialog switched tips off while the window was closed.
    g_.StartTips = false;
    window_->openModeless();
    QVERIFY(box->isChecked());
}

void QuickTipsTest::clickingTheBoxSwitchesStartTips()
{
    writeTips("A tip\r\n");
    g_.StartTips = true;
    window_->openModeless();
    // Each click flips StartTips: true, then false, then true again.
    click("CHKSTART");
    QCOMPARE(g_.StartTips, false);
    click("CHKSTART");
    QCOMPARE(g_.StartTips, true);
}

void QuickTipsTest::anOpenWindowIsOnlyRaised()
{
    writeTips("A tip\r\n");
    g_.StartTips = true;
    window_->openModeless();
    click("CHKSTART");
    auto *box = window_->findChild<QCheckBox *>(QStringLiteral("CHKSTART"));
    g_.StartTips = true; // changed elsewhere; the open window is left as the user set it
    // The window is already open, so opening it again only raises it: the box keeps the user's
    // tick instead of rereading StartTips.
    window_->openModeless();
    QVERIFY(box->isChecked());
}

void QuickTipsTest::buttons()
{
    writeTips("A tip\r\n");
    window_->openModeless();
    click("HelpBtn");
    // Help asks the navigation for "Index.htm", and Cancel hides the window.
    QCOMPARE(navigation_.help, QStringList{QStringLiteral("Index.htm")});
    click("CancelBtn");
    QVERIFY(!window_->isVisible());
}

void QuickTipsTest::colours()
{
    writeTips("A tip\r\n");
    g_.ListBackColor = 0x00FFFF;   // yellow, red in the low byte
    g_.ListTextColor = 0x800000;   // navy
    g_.ButtonTextColor = 0x0000FF; // red
    g_.BoldText = true;
    window_->openModeless();
    auto *memoEdit = window_->findChild<QPlainTextEdit *>(QStringLiteral("Memo1"));
    QCOMPARE(memoEdit->palette().color(QPalette::Base), QColor(Qt::yellow));
    // 0x800000 comes out as QColor(0, 0, 0x80): blue sits in the high byte.
    QCOMPARE(memoEdit->palette().color(QPalette::Text), QColor(0, 0, 0x80));
    QVERIFY(memoEdit->font().bold());
    // The memo font is 12 points.
    QCOMPARE(memoEdit->font().pointSize(), 12);
    auto *next = window_->findChild<TGlowButton *>(QStringLiteral("OKBtn1"));
    // ButtonTextColor sets the Next button's font colour, and BoldText reaches the button font as
    // well.
    QCOMPARE(next->fontColor(), QColor(Qt::red));
    QVERIFY(next->font().bold());

    // New colours from the settings dialog reach the open window at once.
    data_->changeSettings([](TGlobals &g) {
        g.ListBackColor = 0xFFFFFF;
        g.BoldText = false;
    });
    // The window follows changeSettings without being reopened: the base turns white and the bold
    // goes.
    QCOMPARE(memoEdit->palette().color(QPalette::Base), QColor(Qt::white));
    QVERIFY(!next->font().bold());
}

QTEST_MAIN(QuickTipsTest)
#include "QuickTipsTest.moc"
