/*
 * Drives a TButtonBar built over a ProgramData rooted in a temporary application directory, as a
 * user would. It checks the 34 numbered buttons, their two-column layout, their colours, clicks,
 * Alt-digit keys, the toggle button with its pictures, and the Add button's signal. Each test
 * writes WebButtons.Ini and any Bmps pictures into that directory before building the bar, and
 * calls LoadButtonBar to read them. init installs a fresh RecordingNavigation with setNavigation,
 * so every address the bar opens lands in navigation_.opened. cleanup uninstalls it before the
 * data goes away.
 */
#include "buttons/ButtonBar.h"

#include "app/Colors.h"
#include "app/Globals.h"
#include "app/Navigation.h"
#include "app/ProgramData.h"
#include "controls/GlowButton.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QMainWindow>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <cmath>

// The bar as the user meets it: clicks, keys, the toggle and its pictures.
class ButtonBarTest : public QObject
{
    Q_OBJECT

private:
    // One directory serves every test. init removes only the ini file, so pictures written into
    // Bmps by one test are still there for later tests.
    QTemporaryDir appDir_;
    // Collects, in order, each address the bar asks to open; tests compare it to an expected list.
    RecordingNavigation navigation_;
    std::unique_ptr<ProgramData> data_;

    void writeButtons(const QByteArray &bytes)
    {
        // Truncate makes an empty byte array leave an empty file, which reloadFollowsTheFile uses
        // to unassign every button.
        QFile file(appDir_.filePath(QStringLiteral("WebButtons.Ini")));
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }

    // Writes a square red BMP of the given side, so a test can tell which picture an icon holds by
    // its size alone.
    void writePicture(const QString &name, int size)
    {
        QDir(appDir_.path()).mkpath(QStringLiteral("Bmps"));
        QImage picture(size, size, QImage::Format_RGB32);
        picture.fill(Qt::red);
        QVERIFY(picture.save(appDir_.filePath(QStringLiteral("Bmps/") + name), "BMP"));
    }

private slots:
    void init()
    {
        // A new ProgramData per test, so no settings or loaded buttons carry over from the
        // previous test.
        data_ = std::make_unique<ProgramData>(Globals, appDir_.path());
        // Clears addresses recorded by earlier tests before the recorder is installed again.
        navigation_ = RecordingNavigation();
        setNavigation(&navigation_);
        // Each test starts with no button assigned unless it writes the file itself.
        QFile::remove(appDir_.filePath(QStringLiteral("WebButtons.Ini")));
    }

    void cleanup()
    {
        // The bar must not be left holding the recorder once the test ends, so navigation is
        // detached before the data is freed.
        setNavigation(nullptr);
        data_.reset();
    }

    // Without a file, all 34 buttons are disabled and captioned with their numbers, and the bar
    // starts hidden.
    void buttonsStandInNumberOrderUnassigned()
    {
        TButtonBar bar(*data_);
        QCOMPARE(bar.buttons().size(), 34);
        QCOMPARE(bar.toolBar()->orientation(), Qt::Vertical);
        for (int number = 1; number <= 34; ++number) {
            TGlowButton *button = bar.buttons().at(number - 1);
            QCOMPARE(button->objectName(), QStringLiteral("TButton%1").arg(number));
            QCOMPARE(button->text(), QString::number(number));
            QVERIFY(!button->isEnabled());
        }
        QVERIFY(bar.isHidden());
        // At a height of 1000 pixels the test expects exactly 17 buttons in the first column.
        bar.resize(bar.width(), 1000);
        bar.show();
        QVERIFY(QTest::qWaitForWindowExposed(&bar));
        // Down the first column to 17, then down the second from 18.
        const auto at = [&bar](int number) { return bar.buttons().at(number - 1)->pos(); };
        // For each button, either it sits directly below its predecessor, or, for button 18, it
        // starts a new column to the right at the same height as button 1.
        for (int number = 2; number <= 34; ++number) {
            if (number == 18) {
                QVERIFY(at(18).x() > at(17).x());
                QCOMPARE(at(18).y(), at(1).y());
            } else {
                QCOMPARE(at(number).x(), at(number - 1).x());
                QVERIFY(at(number - 1).y() < at(number).y());
            }
        }
        // The Add button starts disabled but already has its caption, icon and tooltip.
        QVERIFY(!bar.addButton()->isEnabled());
        QCOMPARE(bar.addButton()->text(), QStringLiteral("Add"));
        QVERIFY(!bar.addButton()->icon().isNull());
        QCOMPARE(bar.addButton()->toolTip(), QStringLiteral("Add to Buttons"));
        QCOMPARE(bar.toggleButton()->toolTip(), QStringLiteral("Toggle between Web Site Buttons"));
    }

    // The face of a button, against what the bar shows where no button stands.
    static double standsOut(const QImage &bar, const QRect &face, QRgb background)
    {
        // Returns the mean grey-level difference between the face and the background. The face is
        // shrunk by 3 pixels on the left and top and excluded up to 2 pixels before
        // right()/bottom(), so edges and borders are skipped. For a 20-pixel-wide face at x 0,
        // right() is 19 and x runs from 3 to 16, giving 14 columns. A face too small to leave any
        // pixel yields count 0, and 0 is returned instead of dividing.
        double sum = 0;
        int count = 0;
        for (int y = face.top() + 3; y < face.bottom() - 2; ++y) {
            for (int x = face.left() + 3; x < face.right() - 2; ++x) {
                const QRgb pixel = bar.pixel(x, y);
                sum += std::abs(qGray(pixel) - qGray(background));
                ++count;
            }
        }
        return count ? sum / count : 0;
    }

    // Button 1 is assigned and button 2 is not. The assigned face must stand out from the empty
    // bar by more than 10 grey levels beyond what the unassigned face does.
    void assignedButtonsLookLive()
    {
        Colors::SetDefaultColors(Globals);
        writeButtons("1##https://one.example/\r\n");
        TButtonBar bar(*data_);
        bar.LoadButtonBar();
        bar.applyColors();
        bar.resize(bar.width(), 1000);
        bar.show();
        QVERIFY(QTest::qWaitForWindowExposed(&bar));
        const QImage image = bar.grab().toImage();
        TGlowButton *assigned = bar.buttons().at(0);
        TGlowButton *unassigned = bar.buttons().at(1);
        const QRect last = bar.buttons().at(16)->geometry();
        // The point is 40 pixels below the bottom of button 17, the last in the first column, at
        // its horizontal centre, where no button stands.
        const QPoint empty = bar.buttons().at(16)->mapTo(&bar, QPoint(last.width() / 2, 0)) +
                             QPoint(0, last.height() + 40);
        QVERIFY(image.rect().contains(empty));
        const QRgb background = image.pixel(empty);
        const QRect assignedFace(assigned->mapTo(&bar, QPoint()), assigned->size());
        const QRect unassignedFace(unassigned->mapTo(&bar, QPoint()), unassigned->size());
        const double live = standsOut(image, assignedFace, background);
        const double quiet = standsOut(image, unassignedFace, background);
        QVERIFY2(live > quiet + 10, qPrintable(QStringLiteral("%1 / %2").arg(live).arg(quiet)));
    }

    void clickOpensTheButtonsAddress()
    {
        // Button 5 has an address and button 6 is assigned with an empty one. Button 7 is not in
        // the file.
        writeButtons("5##https://five.example/\r\n6##\r\n");
        TButtonBar bar(*data_);
        bar.LoadButtonBar();
        bar.show();
        QVERIFY(bar.buttons().at(4)->isEnabled());
        QVERIFY(bar.buttons().at(4)->toolTip().startsWith(QStringLiteral("https://five.example/")));
        QTest::mouseClick(bar.buttons().at(4), Qt::LeftButton);
        QTest::mouseClick(bar.buttons().at(5), Qt::LeftButton);
        // Unassigned: disabled, so a click does nothing.
        QTest::mouseClick(bar.buttons().at(6), Qt::LeftButton);
        // Button 6 still opens, with an empty address, because an assigned button is enabled even
        // without an address.
        QCOMPARE(navigation_.opened, (QStringList{"https://five.example/", ""}));
    }

    void reloadFollowsTheFile()
    {
        writeButtons("7##https://seven.example/\r\n");
        TButtonBar bar(*data_);
        bar.LoadButtonBar();
        QVERIFY(bar.buttons().at(6)->isEnabled());
        writeButtons("");
        // Reloading an empty file unassigns button 7, so the bar follows the current file rather
        // than adding to what it had.
        bar.LoadButtonBar();
        QVERIFY(!bar.buttons().at(6)->isEnabled());
    }

    void toggleShowsHidesAndSwapsPictures()
    {
        // Start.Bmp (16 pixels) is the picture while the bar is hidden, and Toggle2.Bmp (20
        // pixels) while it is shown.
        writePicture(QStringLiteral("Start.Bmp"), 16);
        writePicture(QStringLiteral("Toggle2.Bmp"), 20);
        QWidget window;
        TButtonBar bar(*data_, &window);
        // Showing the parent window does not show the bar; it stays hidden until toggled.
        window.show();
        QVERIFY(bar.isHidden());
        QTest::mouseClick(bar.toggleButton(), Qt::LeftButton);
        QVERIFY(!bar.isHidden());
        // value(0) yields an invalid QSize when the icon has no sizes, so a missing picture fails
        // the comparison instead of crashing.
        QCOMPARE(bar.toggleButton()->icon().availableSizes().value(0), QSize(20, 20));
        QTest::mouseClick(bar.toggleButton(), Qt::LeftButton);
        QVERIFY(bar.isHidden());
        QCOMPARE(bar.toggleButton()->icon().availableSizes().value(0), QSize(16, 16));
    }

    void missingPictureStillToggles()
    {
        // Removes pictures left by toggleShowsHidesAndSwapsPictures, so neither picture exists.
        QDir(appDir_.filePath(QStringLiteral("Bmps"))).removeRecursively();
        TButtonBar bar(*data_);
        bar.TToggleBtnClick();
        QVERIFY(!bar.isHidden());
        QVERIFY(bar.toggleButton()->icon().isNull());
        bar.TToggleBtnClick();
        QVERIFY(bar.isHidden());
    }

    void altDigitsOpenButtonsOneToTenWhileHidden()
    {
        // Buttons 1 and 10 have addresses, and button 11 is assigned but has no Alt key.
        writeButtons("1##https://one.example/\r\n10##https://ten.example/\r\n11##eleven\r\n");
        QMainWindow window;
        auto *holder = new QWidget;
        auto *bar = new TButtonBar(*data_, holder);
        // The holder reaches the window only later, as a side panel would.
        window.setCentralWidget(holder);
        bar->LoadButtonBar();
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QVERIFY(bar->isHidden());
        // Keys go to the window while the bar is hidden. Alt+1 opens button 1 and Alt+0 opens
        // button 10. Alt+2 reaches an unassigned button and records nothing.
        QTest::keyClick(&window, Qt::Key_1, Qt::AltModifier);
        QTest::keyClick(&window, Qt::Key_0, Qt::AltModifier);
        QTest::keyClick(&window, Qt::Key_2, Qt::AltModifier); // unassigned
        QCOMPARE(navigation_.opened, (QStringList{"https://one.example/", "https://ten.example/"}));
        QVERIFY(bar->buttons().at(0)->toolTip().contains(QStringLiteral("Alt+1")));
        QVERIFY(bar->buttons().at(9)->toolTip().contains(QStringLiteral("Alt+0")));
        QVERIFY(!bar->buttons().at(10)->toolTip().contains(QStringLiteral("Alt")));
        // A key that does nothing is not offered.
        QVERIFY(!bar->buttons().at(1)->toolTip().contains(QStringLiteral("Alt")));
    }

    void unassignedButtonsLookUnassigned()
    {
        Colors::SetDefaultColors(Globals);
        writeButtons("1##https://one.example/\r\n");
        TButtonBar bar(*data_);
        bar.LoadButtonBar();
        bar.applyColors();
        bar.show();
        QVERIFY(QTest::qWaitForWindowExposed(&bar));
        const QImage assigned = bar.buttons().at(0)->grab().toImage();
        const QImage unassigned = bar.buttons().at(1)->grab().toImage();
        // Away from the caption, in the upper and the lower half of the face.
        for (const QPoint &at : {QPoint(3, 4), QPoint(3, assigned.height() - 5)})
            QVERIFY(assigned.pixel(at) != unassigned.pixel(at));
    }

    void addButtonAsksForTheAssignDialog()
    {
        TButtonBar bar(*data_);
        // Counts emissions of the request to open the assign dialog.
        QSignalSpy requests(&bar, &TButtonBar::assignButtonsRequested);
        bar.show();
        // Disabled until the window that owns the dialog has one.
        bar.addButton()->click();
        QCOMPARE(requests.count(), 0);
        // Enabled by hand here to stand in for the owning window.
        bar.addButton()->setEnabled(true);
        bar.addButton()->click();
        QCOMPARE(requests.count(), 1);
    }
};

// QTEST_MAIN creates a full application object, which the widgets and grabs need.
QTEST_MAIN(ButtonBarTest)
#include "ButtonBarTest.moc"
