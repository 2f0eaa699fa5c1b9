/*
 * Checks that the colour scheme and the bold setting reach every part of the main window and its
 * browser windows. init writes a colours file in which each of the 21 colours differs, starts the
 * program from that folder and waits for startup, so any widget painted from the wrong row shows
 * the wrong colour. startupAppliesEveryRow compares palettes, the shared scheme styles, washes and
 * grabbed pixels with the loaded Globals. boldOnAndOff and openBrowserWindowsTakeNewSchemeAtOnce
 * change settings through program_->data.changeSettings and check that windows already open follow
 * at once.
 */
#include "PixelColors.h"
#include "ProgramUnderTest.h"
#include "QuietStart.h"
#include "app/Colors.h"
#include "app/Globals.h"
#include "app/Navigation.h"
#include "app/TextFile.h"
#include "browse/ChildWindow.h"
#include "browse/MainWindow.h"
#include "buttons/ButtonBar.h"
#include "controls/GlowButton.h"
#include "controls/SchemeStyle.h"
#include "controls/WashBackground.h"
#include "controls/WindowTabBar.h"
#include "lists/ListsPage.h"
#include "organiser/FavoritesPage.h"
#include "organiser/HistoryPage.h"
#include "organiser/OfflinePage.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLabel>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QTreeWidget>
#include <QUrl>
#include <memory>

namespace {

// Every colour different, in the file's order.
const QList<QColor> Loud{{255, 200, 200}, {160, 0, 0},   {0, 0, 160},     {200, 255, 200},
                         {0, 120, 0},     {128, 0, 128}, {255, 255, 160}, {160, 80, 0},
                         {200, 255, 255}, {0, 100, 100}, {230, 230, 230}, {50, 50, 50},
                         {255, 220, 180}, {200, 100, 0}, {20, 20, 80},    {220, 220, 255},
                         {80, 80, 200},   {100, 0, 50},  {180, 220, 255}, {0, 60, 160},
                         {255, 140, 0}};

void setScheme(TGlobals &g, const QList<QColor> &colors)
{
    // Each colour goes to the Globals member named by the pointer-to-member at the same index of
    // Colors::FileOrder, so Loud[0] lands in MainBackColor and Loud[20] in ButtonTextColor, as the
    // startup test checks.
    for (qsizetype i = 0; i < colors.size(); ++i)
        g.*Colors::FileOrder[i] = TSchemeColor::fromColor(colors[i]).value();
}

QColor rgb(qint32 value)
{
    // Turns a stored value back into a QColor, so checks compare what a widget shows with what
    // Globals holds.
    return TSchemeColor(value).resolve();
}

void verifyButton(TGlowButton *button, const TGlobals &g)
{
    // QVERIFY in a helper returns from the helper only; the failure is still recorded, and the
    // tooltip names the button in the message.
    QVERIFY(button);
    const QString name = button->toolTip();
    QVERIFY2(button->gradientFrom() == rgb(g.ButtonBackColor), qPrintable(name));
    // Gradient and mirror both run from ButtonBackColor to ButtonEndColor.
    QVERIFY2(button->gradientTo() == rgb(g.ButtonEndColor), qPrintable(name));
    QVERIFY2(button->mirrorFrom() == rgb(g.ButtonBackColor), qPrintable(name));
    QVERIFY2(button->mirrorTo() == rgb(g.ButtonEndColor), qPrintable(name));
    QVERIFY2(button->fontColor() == rgb(g.ButtonTextColor), qPrintable(name));
    QVERIFY2(button->font().bold() == g.BoldText, qPrintable(name));
}

} // namespace

class SchemeWindowsTest : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void startupAppliesEveryRow();
    void boldOnAndOff();
    void openBrowserWindowsTakeNewSchemeAtOnce();

private:
    QList<QWidget *> lists() const;
    QList<TGlowButton *> buttons() const;

    std::unique_ptr<QTemporaryDir> appDir_;
    std::unique_ptr<ProgramUnderTest> program_;
    // Points at the window inside program_ and is not owned here.
    TQuillmere1 *window_ = nullptr;
};

void SchemeWindowsTest::init()
{
    appDir_ = std::make_unique<QTemporaryDir>();
    writeQuietOptions(appDir_->path(), true);
    TGlobals loud;
    setScheme(loud, Loud);
    // The test takes a false result from SaveColors as success.
    QVERIFY(!Colors::SaveColors(appDir_->filePath(Colors::FileName), loud));
    // Reset so the program takes its colours from the file written above, not from values left by
    // an earlier test.
    Globals = TGlobals();
    program_ = std::make_unique<ProgramUnderTest>(appDir_->path());
    window_ = &program_->window;
    setNavigation(window_);
    // A fixed size so the grabbed tool bar, menu bar and page images are big enough for their
    // pixel samples.
    window_->resize(1000, 700);
    window_->show();
    QVERIFY(QTest::qWaitForWindowExposed(window_));
    // Styles and palettes are read only once startup has finished applying them.
    QVERIFY(window_->startupCompleted());
}

void SchemeWindowsTest::cleanup()
{
    // Cleared before the program is destroyed, since the window lives inside program_.
    setNavigation(nullptr);
    window_ = nullptr;
    program_.reset();
    appDir_.reset();
}

QList<QWidget *> SchemeWindowsTest::lists() const
{
    // Six widgets that take the list colours and the bold setting: the favourites list, the
    // address box, the window list and three tree views.
    return {window_->favoritesPage()->listView(),
            window_->addressBox(),
            window_->windowListView(),
            window_->listsPage()->treeView(),
            window_->offlinePage()->treeView(),
            window_->historyPage()->treeView()};
}

QList<TGlowButton *> SchemeWindowsTest::buttons() const
{
    QList<TGlowButton *> all = window_->toolButtons();
    // The main window's tool buttons plus the button bar's toggle, add and site buttons; the
    // startup test expects 13 + 34 in all.
    all << window_->buttonBar()->toggleButton() << window_->buttonBar()->addButton()
        << window_->buttonBar()->buttons();
    return all;
}

void SchemeWindowsTest::startupAppliesEveryRow()
{
    const TGlobals &g = Globals;
    // The first and last Loud colours confirm the file was loaded in file order.
    QCOMPARE(rgb(g.MainBackColor), Loud[0]);
    QCOMPARE(rgb(g.ButtonTextColor), Loud[20]);

    // The window itself, and the frame area behind the browser windows.
    QCOMPARE(window_->palette().color(QPalette::Window), rgb(g.MainBackColor));
    QCOMPARE(window_->palette().color(QPalette::WindowText), rgb(g.ButtonTextColor));
    QCOMPARE(window_->mdiArea()->background().color(), rgb(g.MainBackColor));
    QVERIFY(window_->font().bold());

    // Tool bar style, on the main tool bar, the button strip and the window tab bar's dock.
    TSchemeStyle *bars = TSchemeStyle::shared(TSchemeStyle::ToolBars);
    QCOMPARE(window_->mainToolBar()->style(), bars);
    QCOMPARE(window_->buttonBar()->toolBar()->style(), bars);
    QCOMPARE(bars->gradient().from.value(), g.ToolbarBackColor);
    QCOMPARE(bars->gradient().to.value(), g.ToolbarEndColor);
    QCOMPARE(window_->mainToolBar()->palette().color(QPalette::ButtonText), rgb(g.ButtonTextColor));
    QCOMPARE(TWashBackground::of(window_->windowTabBar())->wash(), bars->gradient());
    const QImage toolBar = window_->mainToolBar()->grab().toImage();
    // Pixels are sampled 3 in from the right edge, one near the top and one near the bottom, with
    // the colour pair swapped between them.
    const int right = toolBar.width() - 3;
    QVERIFY(nearer(toolBar, {right, 2}, rgb(g.ToolbarBackColor), rgb(g.ToolbarEndColor)));
    QVERIFY(nearer(toolBar, {right, toolBar.height() - 3}, rgb(g.ToolbarEndColor),
                   rgb(g.ToolbarBackColor)));

    // Menu style: the bar and its drop-down menus.
    TSchemeStyle *menus = TSchemeStyle::shared(TSchemeStyle::Menus);
    QCOMPARE(window_->menuBar()->style(), menus);
    QCOMPARE(menus->gradient().from.value(), g.ToolbarBackColor);
    QCOMPARE(menus->gradient().to.value(), g.ToolbarEndColor);
    QCOMPARE(menus->textColor().value(), g.ToolbarTextColor);
    for (QMenu *menu : window_->menuBar()->findChildren<QMenu *>())
        QVERIFY2(menu->style() == menus, qPrintable(menu->title()));
    const QImage menuBar = window_->menuBar()->grab().toImage();
    QVERIFY(nearer(menuBar, {menuBar.width() - 3, menuBar.height() - 2}, rgb(g.ToolbarEndColor),
                   rgb(g.ToolbarBackColor)));

    // Window tab bar style.
    TSchemeStyle *tabs = TSchemeStyle::shared(TSchemeStyle::WindowTabs);
    QCOMPARE(window_->windowTabBar()->tabBar()->style(), tabs);
    QCOMPARE(tabs->gradient().from.value(), g.MainBackColor);
    QCOMPARE(tabs->gradient().to.value(), g.MainEndColor);
    QCOMPARE(tabs->borderColor().value(), g.MainBackColor);
    QCOMPARE(tabs->textColor().value(), g.MainTextColor);

    // Side panel style and each of its pages.
    TSchemeStyle *panel = TSchemeStyle::shared(TSchemeStyle::SidePanel);
    QTabWidget *side = window_->sidePanel();
    QCOMPARE(side->style(), panel);
    QCOMPARE(side->findChild<QTabBar *>()->style(), panel);
    QCOMPARE(panel->gradient().from.value(), g.MainBackColor);
    QCOMPARE(panel->gradient().to.value(), g.MainEndColor);
    QCOMPARE(panel->textColor().value(), g.MainTextColor);
    QCOMPARE(panel->borderColor().value(), g.MainBackColor);
    // Five pages are pinned, so a page added without a wash makes the count fail before the loop
    // can miss it.
    QCOMPARE(side->count(), 5);
    for (int i = 0; i < side->count(); ++i) {
        const TWashBackground *wash = TWashBackground::of(side->widget(i));
        QVERIFY2(wash, qPrintable(side->tabText(i)));
        QCOMPARE(wash->wash(),
                 (TWash{TSchemeColor(g.MainBackColor), TSchemeColor(g.MainEndColor), true}));
    }
    side->setCurrentWidget(window_->listsPage());
    const QImage page = window_->listsPage()->grab().toImage();
    // Sampled at x = 1 halfway down the lists page, again against the swapped pair.
    QVERIFY(nearer(page, {1, page.height() / 2}, rgb(g.MainEndColor), rgb(g.MainBackColor)));

    // Lists, the picture view, the page labels.
    for (QWidget *list : lists()) {
        QVERIFY2(list->palette().color(QPalette::Base) == rgb(g.ListBackColor),
                 list->metaObject()->className());
        QVERIFY2(list->palette().color(QPalette::Text) == rgb(g.ListTextColor),
                 list->metaObject()->className());
    }
    QCOMPARE(window_->pictureView()->palette().color(QPalette::Window), rgb(g.MainBackColor));
    for (QLabel *label : {window_->favoritesPage()->label(), window_->listsPage()->label(),
                          window_->offlinePage()->label(), window_->historyPage()->label()})
        QCOMPARE(label->palette().color(QPalette::WindowText), rgb(g.MainTextColor));

    // The 13 tool bar buttons and the 34 web-site buttons.
    const QList<TGlowButton *> all = buttons();
    // Pinning the count makes a missing or extra button fail even though every button found
    // passes.
    QCOMPARE(all.size(), 13 + 34);
    for (TGlowButton *button : all)
        verifyButton(button, g);
}

void SchemeWindowsTest::boldOnAndOff()
{
    // Startup shows bold text, so the first false is a real change, and the last false checks that
    // turning bold off works again after it was on.
    for (bool bold : {false, true, false}) {
        program_->data.changeSettings([bold](TGlobals &g) { g.BoldText = bold; });
        QCOMPARE(window_->font().bold(), bold);
        for (QWidget *list : lists())
            QVERIFY2(list->font().bold() == bold, list->metaObject()->className());
        for (TGlowButton *button : buttons())
            QVERIFY2(button->font().bold() == bold, qPrintable(button->toolTip()));
    }
}

void SchemeWindowsTest::openBrowserWindowsTakeNewSchemeAtOnce()
{
    window_->OpenPage(fixture("alpha.htm"));
    TChildWin1 *first = window_->activeBrowserWindow();
    QVERIFY(first);
    // A browser window has 10 tool buttons, each checked like the main window's.
    QCOMPARE(first->toolButtons().size(), 10);
    for (TGlowButton *button : first->toolButtons())
        verifyButton(button, Globals);
    QCOMPARE(first->palette().color(QPalette::Window), rgb(Globals.MainBackColor));
    QCOMPARE(first->toolBar()->style(), TSchemeStyle::shared(TSchemeStyle::ToolBars));
    QCOMPARE(first->editMenu()->style(), TSchemeStyle::shared(TSchemeStyle::Menus));

    // The settings dialog's OK: new colours, and every open window takes them at once.
    QList<QColor> reversed = Loud;
    // Reversing the 21 colours moves each one to another row except Loud[10], which stays at index
    // 10; every other row changes.
    std::reverse(reversed.begin(), reversed.end());
    program_->data.changeSettings([&reversed](TGlobals &g) {
        setScheme(g, reversed);
        g.BoldText = false;
    });
    for (TGlowButton *button : first->toolButtons())
        verifyButton(button, Globals);
    QCOMPARE(first->palette().color(QPalette::Window), rgb(Globals.MainBackColor));

    // Another window comes and goes to the front; activation keeps the scheme.
    window_->OpenPage(fixture("beta.htm"));
    TChildWin1 *second = window_->activeBrowserWindow();
    QVERIFY(second && second != first);
    for (TGlowButton *button : second->toolButtons())
        verifyButton(button, Globals);
    // Bringing the first window back to the front must not bring back its earlier colours.
    window_->mdiArea()->setActiveSubWindow(first);
    QCOMPARE(window_->activeBrowserWindow(), first);
    for (TGlowButton *button : first->toolButtons())
        verifyButton(button, Globals);
    QCOMPARE(first->palette().color(QPalette::Window), rgb(Globals.MainBackColor));
    // The window's text colour comes from ButtonTextColor, not from MainTextColor.
    QCOMPARE(first->palette().color(QPalette::WindowText), rgb(Globals.ButtonTextColor));
}

QTEST_MAIN(SchemeWindowsTest)
#include "SchemeWindowsTest.moc"
