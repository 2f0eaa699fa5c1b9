/*
 * Tests the help window on a copy of the shipped help pages in a temporary folder, through
 * THelpWin1::ShowHelp and the HelpWin1 pointer it leaves set. Every test starts with fresh globals
 * holding known window bounds and a ProgramData over that folder; cleanup closes the window, waits
 * for the pointer to clear and checks that HelpOpen was reset. Pages load asynchronously, so
 * waitForPage polls until the view shows the wanted file after a load, and followLink clicks links
 * where they appear on screen. The history checks use pagesSoFar and pagesAfterFollowing to prove
 * that an action added no page.
 */
#include "help/HelpWindow.h"

#include "UiEvents.h"
#include "app/Globals.h"
#include "app/ProgramData.h"
#include "help/SearchPanel.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QWebEngineHistory>
#include <QWebEngineView>

// The help window on the shipped help pages: where it opens, the search panel, topics, its
// buttons, and turning to a new topic without losing the page the user went to.
class HelpWindowTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void storedBoundsOverTheLimits();
    void captionFollowsThePageShown();
    void missingTopicSaysWhichOne();
    void placeAndSizeSurviveClosing();
    void lostWindowComesBack();
    void searchSelectsTopics();
    void enterRemembersTheSearchAndOpensTheTopic();
    void doubleClickOpensTopics_data();
    void doubleClickOpensTopics();
    void noTopicSelectedOpensNothing();
    void showHelpTurnsAnOpenWindow();
    void findButtonPictures();
    void buttonsWithoutPictures();
    void panelMovesAndStaysReachable();

private:
    THelpWin1 *open(const QString &name);
    bool waitForPage(const QString &fileName);
    void click(QWidget *widget);
    QString pageFile() const { return HelpWin1->WebBrowser1->url().fileName(); }
    void followLink(const QString &href);
    QStringList pagesSoFar() const;
    QStringList pagesAfterFollowing(const QString &href);

    // Holds the Help pages, copied once for the run, and the Bmps folder that one test makes and
    // removes.
    QTemporaryDir dir_;
    TGlobals g_;
    // Rebuilt in init after g_ is reset.
    std::unique_ptr<ProgramData> data_;
};

void HelpWindowTest::initTestCase()
{
    // Every file of the source help folder is copied, so the window sees the pages as shipped.
    QDir source(QStringLiteral(QUILLMERE_SOURCE_DIR "/data/Help"));
    QDir(dir_.path()).mkpath(QStringLiteral("Help"));
    for (const QString &name : source.entryList(QDir::Files))
        QVERIFY(QFile::copy(source.filePath(name), dir_.filePath(QStringLiteral("Help/") + name)));
}

void HelpWindowTest::init()
{
    // Reset before ProgramData is made, so no bounds or colours from an earlier test carry over.
    g_ = TGlobals();
    data_ = std::make_unique<ProgramData>(g_, dir_.path());
    g_.HelpLeft = 450;
    g_.HelpTop = 100;
    g_.HelpHeight = 400;
    g_.HelpWidth = 600;
}

void HelpWindowTest::cleanup()
{
    // The test may have closed the window already.
    if (HelpWin1)
        HelpWin1->close();
    // HelpWin1 may clear only once the window is deleted, so it is waited for before the next test
    // opens a window.
    QTRY_VERIFY(HelpWin1.isNull());
    QVERIFY(!g_.HelpOpen);
    data_.reset();
}

THelpWin1 *HelpWindowTest::open(const QString &name)
{
    THelpWin1::ShowHelp(*data_, name);
    return HelpWin1;
}

bool HelpWindowTest::waitForPage(const QString &fileName)
{
    QSignalSpy loaded(HelpWin1->WebBrowser1, &QWebEngineView::loadFinished);
    // Up to 200 waits of 100 ms, about 20 seconds, until the file name matches and a load has
    // finished since the spy was made; a page that finished loading before the call therefore
    // costs the whole wait.
    for (int i = 0; i < 200 && !(pageFile() == fileName && !loaded.isEmpty()); ++i)
        loaded.wait(100);
    if (pageFile() != fileName)
        qWarning() << "showing" << pageFile() << "instead of" << fileName
                   << HelpWin1->WebBrowser1->page()->requestedUrl() << loaded.count();
    // The result rests on the file name alone; when it is wrong, the warning shows the requested
    // URL and how many loads finished.
    return pageFile() == fileName;
}

void HelpWindowTest::click(QWidget *widget)
{
    QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
}

void HelpWindowTest::followLink(const QString &href)
{
    // A click where the link is on screen, as the user makes it: a link followed from script
    // would take the place of the page in the history.
    QWebEngineView *view = HelpWin1->WebBrowser1;
    QVariant where;
    // The link's position comes back asynchronously through the callback: 4 pixels in from its
    // left edge and half way down.
    view->page()->runJavaScript(
        QStringLiteral("(function(){const r = document.querySelector('a[href=\"%1\"]')"
                       ".getBoundingClientRect(); return [r.left + 4, r.top + r.height / 2];})()")
            .arg(href),
        [&where](const QVariant &result) { where = result; });
    QTRY_VERIFY(where.isValid());
    const QVariantList point = where.toList();
    const QPoint at(point.value(0).toInt(), point.value(1).toInt());
    // Mouse events go to the view's focus proxy, the widget that takes its input.
    QWidget *surface = view->focusProxy();
    QTest::mouseClick(surface, Qt::LeftButton, {}, at);
}

// The pages of the history up to the one shown.
QStringList HelpWindowTest::pagesSoFar() const
{
    const QWebEngineHistory *history = HelpWin1->WebBrowser1->history();
    QStringList files;
    // Only entries up to the current one; forward entries after it are left out.
    for (int i = 0; i <= history->currentItemIndex(); ++i)
        files << history->itemAt(i).url().fileName();
    return files;
}

// The positive event after something that must not change the page: a link is followed and its
// page loads, so any navigation started before it has left its mark in the history by then.
QStringList HelpWindowTest::pagesAfterFollowing(const QString &href)
{
    followLink(href);
    // An empty list makes the caller's comparison fail when the page never arrives.
    if (!waitForPage(href))
        return {};
    return pagesSoFar();
}

void HelpWindowTest::storedBoundsOverTheLimits()
{
    g_.HelpLeft = 1200;
    g_.HelpWidth = 2500;
    THelpWin1 *window = open(QStringLiteral("Index.Htm"));
    // Left 1200 with a width of 2500 ends far past the screen, so the window comes back to x 100
    // and shrinks to 250 wide, while top 100 and height 400 are kept.
    QCOMPARE(window->pos().x(), 100);
    QCOMPARE(window->width(), 250);
    QCOMPARE(window->pos().y(), 100);
    QCOMPARE(window->height(), 400);
    QVERIFY(g_.HelpOpen);
    QVERIFY(window->windowFlags() & Qt::WindowStaysOnTopHint);
    QVERIFY(waitForPage(QStringLiteral("Index.Htm")));
    // The topic, never the path of its file.
    QVERIFY2(!window->windowTitle().contains(dir_.path()), qPrintable(window->windowTitle()));
}

void HelpWindowTest::captionFollowsThePageShown()
{
    THelpWin1 *window = open(QStringLiteral("about_quillmere.htm"));
    QVERIFY(waitForPage(QStringLiteral("about_quillmere.htm")));
    followLink(QStringLiteral("welcome_to_quillmere.htm"));
    QVERIFY(waitForPage(QStringLiteral("welcome_to_quillmere.htm")));
    // The caption is "Help with " followed by the title of the page shown.
    QTRY_COMPARE(window->windowTitle(), QStringLiteral("Help with Welcome to Quillmere"));
}

void HelpWindowTest::missingTopicSaysWhichOne()
{
    THelpWin1 *window = open(QStringLiteral("no_such_topic.htm"));
    QString text;
    // Each attempt asks for the text again, and the answer arrives through the callback, so each
    // check sees the text from an earlier request; up to 20 seconds.
    QTRY_VERIFY_WITH_TIMEOUT(
        [&] {
            window->WebBrowser1->page()->toPlainText([&text](const QString &t) { text = t; });
            return text.contains(QStringLiteral("no_such_topic.htm"));
        }(),
        20000);
    QVERIFY2(text.contains(QStringLiteral("missing")), qPrintable(text));
    // The window's own notice, not the engine's error page.
    QVERIFY2(!text.contains(QStringLiteral("ERR_FILE_NOT_FOUND")), qPrintable(text));
    // The caption names the topic without its ".htm".
    QCOMPARE(window->windowTitle(), QStringLiteral("Help with no_such_topic"));
    // Its link leads back to the topics that are there.
    followLink(QStringLiteral("Index.Htm"));
    QVERIFY(waitForPage(QStringLiteral("Index.Htm")));
}

void HelpWindowTest::placeAndSizeSurviveClosing()
{
    THelpWin1 *window = open(QStringLiteral("Index.Htm"));
    window->move(130, 90);
    window->resize(500, 300);
    const QRect before(window->pos(), window->size());
    window->close();
    QTRY_VERIFY(HelpWin1.isNull());
    // Closing writes the last place and size back into the globals, and the next window opens with
    // them.
    QCOMPARE(QRect(g_.HelpLeft, g_.HelpTop, g_.HelpWidth, g_.HelpHeight), before);
    window = open(QStringLiteral("Index.Htm"));
    QCOMPARE(QRect(window->pos(), window->size()), before);
}

void HelpWindowTest::lostWindowComesBack()
{
    g_.HelpLeft = -4000;
    g_.HelpTop = -50;
    g_.HelpWidth = 20;
    g_.HelpHeight = -3;
    THelpWin1 *window = open(QStringLiteral("Index.Htm"));
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // Bounds off the screen or too small are replaced by a window at least 250 x 200 that lies
    // wholly within the primary screen's available area.
    QVERIFY(window->width() >= 250 && window->height() >= 200);
    QVERIFY(screen.contains(QRect(window->pos(), window->size())));
}

void HelpWindowTest::searchSelectsTopics()
{
    g_.ListBackColor = 0x00FFFF; // yellow: red in the low byte
    g_.ListTextColor = 0x800000; // navy
    THelpWin1 *window = open(QStringLiteral("Index.Htm"));
    // With red in the low byte, 0x800000 gives red 0, green 0 and blue 0x80; the topic list and
    // the search box both take these as their base and text colours.
    for (QWidget *field : {static_cast<QWidget *>(window->Panel1->ListBox1),
                           static_cast<QWidget *>(window->Panel1->CMBINDEX)}) {
        QCOMPARE(field->palette().color(QPalette::Base), QColor(Qt::yellow));
        QCOMPARE(field->palette().color(QPalette::Text), QColor(0, 0, 0x80));
    }
    // Hidden until the Find button is clicked, which shows it and puts the focus in the search
    // box.
    QVERIFY(!window->Panel1->isVisible());
    click(window->TFindBtn);
    QVERIFY(window->Panel1->isVisible());
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(window->Panel1->CMBINDEX));
    QListWidget *topics = window->Panel1->ListBox1;
    // 40 topics, and none is current until something is typed.
    QCOMPARE(topics->count(), 40);
    QCOMPARE(topics->currentRow(), -1);

    // Typing makes the first topic that starts with the text current, ignoring case, so "cr" and
    // "CR" both land on row 5.
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("cr"));
    QCOMPARE(topics->currentRow(), 5);
    QCOMPARE(topics->currentItem()->text(), QStringLiteral("Creating and Using Favorite Lists"));
    // Ctrl+A selects the box's text, so the next letters replace it.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("t"));
    QCOMPARE(topics->currentRow(), 33);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("CR"));
    QCOMPARE(topics->currentRow(), 5);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("zz"));
    // Text that matches no topic leaves the current row where it was.
    QCOMPARE(topics->currentRow(), 5);

    click(window->TFindBtn);
    QVERIFY(!window->Panel1->isVisible());
    // A second click hides the panel and clears SearchShown.
    QVERIFY(!window->SearchShown);
}

void HelpWindowTest::enterRemembersTheSearchAndOpensTheTopic()
{
    THelpWin1 *window = open(QStringLiteral("Index.Htm"));
    QVERIFY(waitForPage(QStringLiteral("Index.Htm")));
    click(window->TFindBtn);
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(window->Panel1->CMBINDEX));
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("running"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    // Enter opens the current topic.
    QVERIFY(waitForPage(QStringLiteral("running_a_web_site_list.htm")));
    // Enter again keeps a second copy: the list is what was searched, in order.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QComboBox *search = window->Panel1->CMBINDEX;
    // Both entries are kept: duplicates are not merged.
    QCOMPARE(search->count(), 2);
    QCOMPARE(search->itemText(0), QStringLiteral("running"));
    QCOMPARE(search->itemText(1), QStringLiteral("running"));
}

void HelpWindowTest::doubleClickOpensTopics_data()
{
    QTest::addColumn<QString>("topic");
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("title");
    // "Table of Contents" and "Contents" both open the index page; the third row's file name has
    // spaces in it.
    QTest::newRow("Table of Contents") << "Table of Contents"
                                       << "Index.Htm"
                                       << "Quillmere Help: Contents";
    QTest::newRow("Contents") << "Contents"
                              << "Index.Htm"
                              << "Quillmere Help: Contents";
    QTest::newRow("name with spaces") << "E-Mail Address Book"
                                      << "e-mail address list.htm"
                                      << "E-mail address book";
}

void HelpWindowTest::doubleClickOpensTopics()
{
    QFETCH(QString, topic);
    QFETCH(QString, page);
    QFETCH(QString, title);
    THelpWin1 *window = open(QStringLiteral("about_quillmere.htm"));
    QVERIFY(waitForPage(QStringLiteral("about_quillmere.htm")));
    click(window->TFindBtn);
    QListWidget *topics = window->Panel1->ListBox1;
    QListWidgetItem *item = topics->findItems(topic, Qt::MatchExactly).value(0);
    QVERIFY(item);
    // Scrolled into view so the double-click lands on the item.
    topics->scrollToItem(item);
    doubleClick(topics->viewport(), topics->visualItemRect(item).center());
    QVERIFY(waitForPage(page));
    QTRY_COMPARE(window->WebBrowser1->title(), title);
}

void HelpWindowTest::noTopicSelectedOpensNothing()
{
    THelpWin1 *window = open(QStringLiteral("about_quillmere.htm"));
    QVERIFY(waitForPage(QStringLiteral("about_quillmere.htm")));
    click(window->TFindBtn);
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(window->Panel1->CMBINDEX));
    const QStringList before = pagesSoFar();
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("zz"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    // Calls the double-click handler directly, with no current row.
    window->ListBox1DblClick();
    QCOMPARE(window->Panel1->ListBox1->currentRow(), -1);
    // Following a link afterwards proves nothing loaded in between: the history is what it was
    // plus that link.
    QCOMPARE(pagesAfterFollowing(QStringLiteral("web_browser_window.htm")),
             before + QStringList{QStringLiteral("web_browser_window.htm")});
}

void HelpWindowTest::showHelpTurnsAnOpenWindow()
{
    THelpWin1 *window = open(QStringLiteral("Index.Htm"));
    QVERIFY(waitForPage(QStringLiteral("Index.Htm")));
    QWidget other;
    other.show();
    other.activateWindow();
    QTRY_VERIFY(other.isActiveWindow());

    // A second ShowHelp turns the open window to the new topic and brings it to the front instead
    // of opening another.
    THelpWin1::ShowHelp(*data_, QStringLiteral("web_browser_window.htm"));
    QCOMPARE(HelpWin1.data(), window);
    QVERIFY(waitForPage(QStringLiteral("web_browser_window.htm")));
    QTRY_VERIFY(window->isActiveWindow());

    followLink(QStringLiteral("using_quillmere.htm"));
    QVERIFY(waitForPage(QStringLiteral("using_quillmere.htm")));
    // LastHelpPage follows the page reached by a link, not only the topic asked for.
    QVERIFY(THelpWin1::LastHelpPage().endsWith(QStringLiteral("/using_quillmere.htm")));
    other.activateWindow();
    QTRY_VERIFY(other.isActiveWindow());
    const QStringList before = pagesSoFar();
    QCOMPARE(before.last(), QStringLiteral("using_quillmere.htm"));
    // Coming back to the window must not load a topic again; the link followed next shows that the
    // history grew only by that link.
    window->activateWindow();
    QTRY_VERIFY(window->isActiveWindow());
    QCOMPARE(pagesAfterFollowing(QStringLiteral("web_browser_window.htm")),
             before + QStringList{QStringLiteral("web_browser_window.htm")});

    // Back, Forward and Home walk the history and then return to the index.
    click(window->TBackBtn);
    QVERIFY(waitForPage(QStringLiteral("using_quillmere.htm")));
    click(window->TfrwdBtn);
    QVERIFY(waitForPage(QStringLiteral("web_browser_window.htm")));
    click(window->THomeBtn);
    QVERIFY(waitForPage(QStringLiteral("Index.Htm")));
}

void HelpWindowTest::findButtonPictures()
{
    // The pictures are found whatever the case of their names.
    QDir bmps(dir_.filePath(QStringLiteral("Bmps")));
    QVERIFY(bmps.mkpath(QStringLiteral(".")));
    // Writes a 16 x 16 BMP of a single colour, so the centre pixel tells which picture a button
    // shows.
    auto save = [&bmps](const QString &name, Qt::GlobalColor colour) {
        QImage picture(16, 16, QImage::Format_RGB32);
        picture.fill(colour);
        return picture.save(bmps.filePath(name), "BMP");
    };
    // Search16_H.BMP, in red, is shown while the panel is hidden, and UNDO.bmp, in blue, while it
    // is shown.
    QVERIFY(save(QStringLiteral("Search16_H.BMP"), Qt::red));
    QVERIFY(save(QStringLiteral("UNDO.bmp"), Qt::blue));
    auto shown = [](QToolButton *button) {
        return button->icon().pixmap(16, 16).toImage().pixelColor(8, 8);
    };
    THelpWin1 *window = open(QStringLiteral("Index.Htm"));
    QCOMPARE(shown(window->TFindBtn), QColor(Qt::red));
    click(window->TFindBtn);
    QCOMPARE(shown(window->TFindBtn), QColor(Qt::blue));
    click(window->TFindBtn);
    QCOMPARE(shown(window->TFindBtn), QColor(Qt::red));
    // Removed so later tests run without pictures.
    QVERIFY(bmps.removeRecursively());
}

void HelpWindowTest::buttonsWithoutPictures()
{
    // No Bmps folder at all: the Find button still shows a picture and still works.
    THelpWin1 *window = open(QStringLiteral("Index.Htm"));
    // Even without picture files the button has an icon.
    QVERIFY(!window->TFindBtn->icon().isNull());
    QCOMPARE(window->TFindBtn->toolTip(), QStringLiteral("Search Help for Topic"));
    // Two clicks show the panel and hide it again, with a picture each time.
    for (int i = 0; i < 2; ++i) {
        click(window->TFindBtn);
        QVERIFY(!window->TFindBtn->icon().isNull());
    }
    QVERIFY(!window->Panel1->isVisible());
    // At either end of the page history Back and Forward do nothing.
    QVERIFY(waitForPage(QStringLiteral("Index.Htm")));
    QCOMPARE(pagesSoFar(), QStringList{QStringLiteral("Index.Htm")});
    // With one page in the history neither button navigates, as the history after the next link
    // shows.
    click(window->TBackBtn);
    click(window->TfrwdBtn);
    QCOMPARE(pagesAfterFollowing(QStringLiteral("web_browser_window.htm")),
             (QStringList{QStringLiteral("Index.Htm"), QStringLiteral("web_browser_window.htm")}));
    // No message box is left visible over the missing pictures.
    for (QWidget *top : QApplication::topLevelWidgets())
        QVERIFY(!qobject_cast<QMessageBox *>(top) || !top->isVisible());
}

void HelpWindowTest::panelMovesAndStaysReachable()
{
    THelpWin1 *window = open(QStringLiteral("Index.Htm"));
    click(window->TFindBtn);
    TSearchPanel *panel = window->Panel1;
    QCOMPARE(panel->pos(), QPoint(0, 36));
    const QPoint grip(1, panel->height() / 2);
    QTest::mousePress(panel, Qt::LeftButton, {}, grip);
    QTest::mouseMove(panel, grip + QPoint(120, 20));
    QTest::mouseRelease(panel, Qt::LeftButton, {}, grip + QPoint(120, 20));
    // Dragged by (120, 20) from (0, 36), the panel ends at (120, 56).
    QCOMPARE(panel->pos(), QPoint(120, 56));
    QTest::mousePress(panel, Qt::LeftButton, {}, grip);
    QTest::mouseMove(panel, grip + QPoint(5000, 5000));
    QTest::mouseRelease(panel, Qt::LeftButton, {}, grip + QPoint(5000, 5000));
    // A drag far past the window is clamped, so the panel stays wholly inside it.
    QVERIFY(window->rect().contains(panel->geometry()));
}

QTEST_MAIN(HelpWindowTest)
#include "HelpWindowTest.moc"
