/*
 * Starts the main window in a fresh temporary application folder, then checks what start-up opens,
 * writes and shows, and what a close writes. Each test writes the files it needs and calls start,
 * which builds a ProgramUnderTest over the folder, installs the test's RecordingNavigation and
 * shows the window. The test then compares the recorder's opened list, the files on disk and the
 * window's state. init resets the process-wide Globals and the recorder before every test, and
 * cleanup clears the navigation afterwards.
 */
#include "FixtureServer.h"
#include "ProgramUnderTest.h"
#include "app/Globals.h"
#include "app/TextFile.h"
#include "browse/ChildWindow.h"
#include "browse/MainWindow.h"
#include "controls/ClockPanel.h"
#include "organiser/FavoritesPage.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <QUrl>
#include <QWindow>

namespace {

QStringList optionsWith(const QString &start, const QString &last, const QString &search)
{
    QStringList lines(27);
    lines[0] = start;
    lines[1] = last;
    lines[2] = search;
    for (int i = 4; i < 12; ++i)
        lines[i] = QStringLiteral("0");
    lines[23] = lines[24] = lines[25] = lines[26] = QStringLiteral("FALSE");
    return lines;
}

// Maps the name of each plain file in dir to its last-modified time. Folders such as WebPages are
// skipped, and QMap keeps the names sorted, so the keys of two snapshots compare in order.
QMap<QString, QDateTime> folderState(const QString &dir)
{
    QMap<QString, QDateTime> state;
    const QFileInfoList entries =
        QDir(dir).entryInfoList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo &entry : entries)
        state.insert(entry.fileName(), entry.lastModified());
    return state;
}

// Counts the paint events each widget of one window receives, and the updates of one surface.
class PaintCounter : public QObject
{
public:
    // The filter goes on the application object, which sees the events of every object before
    // delivery, so paints of any child widget are counted without a filter on each one.
    PaintCounter(QWidget *window, QWindow *surface) : window_(window), surface_(surface)
    {
        qApp->installEventFilter(this);
    }
    // Removing the filter here limits counting to the counter's own scope.
    ~PaintCounter() override { qApp->removeEventFilter(this); }
    QMap<QObject *, int> painted;
    int surfaceUpdates = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *widget = qobject_cast<QWidget *>(watched);
        // A paint is counted only for widgets whose top-level window is window_, so repaints in
        // other top-level windows are ignored.
        if (event->type() == QEvent::Paint && widget && widget->window() == window_)
            ++painted[watched];
        if (event->type() == QEvent::UpdateRequest && watched == surface_)
            ++surfaceUpdates;
        // Returning false lets every event reach its target; the filter only watches.
        return false;
    }

private:
    QWidget *window_;
    QWindow *surface_;
};

} // namespace

// Start-up and shutdown of the main window, with page opening recorded instead of performed.
class StartupTest : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void firstStartOpensSearchThenStartPage();
    void rememberedPages_data();
    void rememberedPages();
    void unreadableOptionsAreRewrittenAtStart();
    void quietShutdownWritesOnlyOptions();
    void missingWebPagesFolderStopsStartup();
    void startupWindowsReallyOpen();
    void clockTickRepaintsOnlyTheClock();
    void filesStillBeingReadAreKept();

private:
    std::unique_ptr<ProgramUnderTest> start(const QString &appDir);

    // Collects every page start-up asks to open, in order; init resets it so lists never carry
    // over between tests.
    RecordingNavigation recorder_;
};

void StartupTest::init()
{
    // Globals lives for the whole process, so each test starts from defaults rather than from
    // values a previous start-up set, such as NewWindowMode.
    Globals = TGlobals();
    recorder_ = RecordingNavigation();
}

void StartupTest::cleanup()
{
    // startupWindowsReallyOpen installs its window as navigation, and that window is destroyed
    // with its program, so navigation is cleared after every test.
    setNavigation(nullptr);
}

std::unique_ptr<ProgramUnderTest> StartupTest::start(const QString &appDir)
{
    auto program = std::make_unique<ProgramUnderTest>(appDir);
    // The recorder goes in after the program is built and before show, so every page opened from
    // show onward lands in recorder_.opened instead of a browser window.
    setNavigation(&recorder_);
    program->window.show();
    return program;
}

// With an empty folder there is no options file, so start-up runs on its defaults and creates the
// WebPages folder.
void StartupTest::firstStartOpensSearchThenStartPage()
{
    QTemporaryDir dir;
    auto program = start(dir.path());
    TQuillmere1 *window = &program->window;
    QVERIFY(window->startupCompleted());
    QCOMPARE(recorder_.opened.size(), 2);
    QCOMPARE(recorder_.opened[0], Globals.SearchPage);
    QVERIFY(recorder_.opened[1].endsWith("/Help/Welcome.htm"));
    QVERIFY(QFileInfo(dir.filePath("WebPages")).isDir());
    const QStringList written = TextFile::readLines(dir.filePath("Options.INI")).lines;
    QCOMPARE(written.size(), 27);
    QCOMPARE(written[0], recorder_.opened[1]);
    QCOMPARE(written[2], recorder_.opened[0]);
    QCOMPARE(window->sidePanel()->currentWidget(), static_cast<QWidget *>(window->favoritesPage()));
    QVERIFY(Globals.NewWindowMode);
}

void StartupTest::rememberedPages_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QStringList>("opened");
    // Start and last differ only in letter case, so they count as one page: it is opened once, in
    // the last page's spelling, then the search page follows.
    QTest::newRow("start equals last but for case")
        << optionsWith("http://Site/", "http://site/", "http://search/")
        << QStringList{"http://site/", "http://search/"};
    // With three distinct pages the order is last, search, start.
    QTest::newRow("all three") << optionsWith("http://start/", "http://last/", "http://search/")
                               << QStringList{"http://last/", "http://search/", "http://start/"};
    // With all three empty nothing is opened, and the window shows its picture view instead.
    QTest::newRow("all empty") << optionsWith("", "", "") << QStringList{};
}

void StartupTest::rememberedPages()
{
    QFETCH(QStringList, options);
    QFETCH(QStringList, opened);
    QTemporaryDir dir;
    TextFile::writeLines(dir.filePath("Options.INI"), options);
    auto program = start(dir.path());
    QCOMPARE(recorder_.opened, opened);
    if (opened.isEmpty())
        QVERIFY(program->window.pictureViewShown());
}

void StartupTest::unreadableOptionsAreRewrittenAtStart()
{
    QTemporaryDir dir;
    TextFile::writeLines(dir.filePath("Options.INI"),
                         {"http://s/", "http://l/", "http://q/", "", "letters", "9"});
    auto program = start(dir.path());
    const QStringList written = TextFile::readLines(dir.filePath("Options.INI")).lines;
    QCOMPARE(written.size(), 27);
    QCOMPARE(written.mid(0, 3), (QStringList{"http://s/", "http://l/", "http://q/"}));
    QCOMPARE(written.mid(8, 4), (QStringList{"450", "100", "400", "600"}));
    QCOMPARE(written.mid(23), (QStringList{"FALSE", "FALSE", "FALSE", "FALSE"}));
}

void StartupTest::quietShutdownWritesOnlyOptions()
{
    QTemporaryDir dir;
    TextFile::writeLines(dir.filePath("Options.INI"), optionsWith("", "", ""));
    TextFile::writeLines(dir.filePath("History.Ini"), {"*12/10/2026"});
    TextFile::writeLines(dir.filePath("WebPageList.INI"), {"News - daily"});
    TextFile::writeLines(dir.filePath("Colors.Ini"), {"1"});
    // Dated an hour back, a file written at the close is later whatever the clock's grain.
    const QDateTime past = QDateTime::currentDateTime().addSecs(-3600);
    for (const QString &name : QDir(dir.path()).entryList(QDir::Files)) {
        QFile file(dir.filePath(name));
        QVERIFY(file.open(QIODevice::ReadWrite) &&
                file.setFileTime(past, QFileDevice::FileModificationTime));
    }
    auto program = start(dir.path());
    // The first snapshot follows start-up, so only writes made by the close can move a time.
    const QMap<QString, QDateTime> before = folderState(dir.path());
    program->window.close();
    const QMap<QString, QDateTime> after = folderState(dir.path());
    // The close neither adds nor removes files; Options.INI must be newer and every other file
    // must keep its time.
    QCOMPARE(after.keys(), before.keys());
    for (const QString &name : after.keys()) {
        if (name == "Options.INI")
            QVERIFY(after[name] > before[name]);
        else
            QCOMPARE(after[name], before[name]);
    }
}

void StartupTest::missingWebPagesFolderStopsStartup()
{
    QTemporaryDir dir;
    // A file where the folder should be: the folder cannot be made.
    TextFile::writeLines(dir.filePath("WebPages"), {"not a folder"});
    TextFile::writeLines(dir.filePath("Options.INI"), optionsWith("keep", "http://l/", ""));
    auto program = start(dir.path());
    QVERIFY(!program->window.startupCompleted());
    // Start-up stops with exactly one error naming WebPages and opens no page.
    QCOMPARE(program->ask.errors.size(), 1);
    QVERIFY(program->ask.errors[0].contains("WebPages"));
    QVERIFY(recorder_.opened.isEmpty());
    program->window.close();
    // The options never read are not overwritten with defaults.
    QCOMPARE(TextFile::readLines(dir.filePath("Options.INI")).lines.value(0), QString("keep"));
}

void StartupTest::startupWindowsReallyOpen()
{
    FixtureServer server;
    server.setPage("/search", "<html><head><title>Search Here</title></head></html>");
    server.setPage("/start", "<html><head><title>Start Here</title></head></html>");
    QTemporaryDir dir;
    TextFile::writeLines(dir.filePath("Options.INI"),
                         optionsWith(server.url("/start"), "", server.url("/search")));
    ProgramUnderTest program(dir.path());
    TQuillmere1 *window = &program.window;
    // Unlike the other tests, this one installs the window itself as navigation before show, so
    // start-up opens real browser windows that load from the local FixtureServer.
    setNavigation(window);
    window->show();
    QCOMPARE(window->browserWindows().size(), 2);
    // The start page's window is brought to the front at the end of start-up.
    QCOMPARE(window->activeBrowserWindow(), window->browserWindows().at(1));
    // The window list fills as the pages load, so it is polled for up to 20 seconds; the titles
    // come from the served pages' title tags.
    QTRY_COMPARE_WITH_TIMEOUT(window->windowListView()->topLevelItemCount(), 2, 20000);
    QTRY_COMPARE(window->browserWindows().at(0)->windowTitle(), QString("Search Here"));
    QTRY_COMPARE(window->browserWindows().at(1)->windowTitle(), QString("Start Here"));
    QVERIFY(server.requests.contains("/search") && server.requests.contains("/start"));
}

void StartupTest::clockTickRepaintsOnlyTheClock()
{
    QTemporaryDir dir;
    TextFile::writeLines(dir.filePath("Options.INI"), optionsWith("", "", ""));
    auto program = start(dir.path());
    TQuillmere1 *window = &program->window;
    // The surface checks below need the window on screen.
    QVERIFY(QTest::qWaitForWindowExposed(window));
    TClockPanel *clock = window->statusClockPanel();
    // The ticks go to the clock's own window, laid over its panel: a repaint of any widget
    // would make a frame holding web views compose all of them.
    QWindow *surface = clock->surface();
    QVERIFY(surface);
    // The surface is a child of the main window's native window and covers exactly the clock
    // panel, its position mapped into window coordinates.
    QCOMPARE(surface->parent(), window->windowHandle());
    QTRY_VERIFY(surface->isVisible());
    QCOMPARE(surface->geometry(), QRect(clock->mapTo(window, QPoint()), clock->size()));
    // The first tick may still meet start-up's own repaints; the following ones are measured.
    for (int tick = 0; tick < 3; ++tick) {
        // Each tick gets a fresh counter, so its counts start at zero just before the clock text
        // is read.
        PaintCounter counter(window, surface);
        const QString shown = clock->text();
        // A tick has arrived once the clock text changes and the surface has had at least one
        // update, within three seconds.
        QTRY_VERIFY_WITH_TIMEOUT(clock->text() != shown && counter.surfaceUpdates > 0, 3000);
        if (tick == 0)
            continue;
        // The focused field's cursor blinks on a timer of its own.
        counter.painted.remove(QApplication::focusWidget());
        QStringList painted;
        // The class names of any widgets still painted are joined into the failure message.
        for (QObject *widget : counter.painted.keys())
            painted << QString::fromLatin1(widget->metaObject()->className());
        QVERIFY2(painted.isEmpty(), qPrintable(painted.join(u' ')));
    }
}

// History and lists are read once the first page is in. A visit and a close that come before
// the files have reached their trees must still keep every line of them.
void StartupTest::filesStillBeingReadAreKept()
{
    QTemporaryDir dir;
    TextFile::writeLines(dir.filePath("Options.INI"), optionsWith("", "", ""));
    QStringList history;
    // Three day headers, each followed by 2000 entries, give 6003 lines.
    for (int day = 1; day <= 3; ++day) {
        history << QString("## %1/3/08").arg(day);
        for (int page = 0; page < 2000; ++page)
            history << QString("Page %1 - http://h.example/%1 - %2/3/08").arg(page).arg(day);
    }
    TextFile::writeLines(dir.filePath("History.Ini"), history);
    TextFile::writeLines(dir.filePath("WebPageList.INI"), {"News|@|Daily|@||@|"});
    TextFile::writeLines(dir.filePath("WebPageListDtl.INI"), {"News|@|http://n.example/"});
    auto program = start(dir.path());
    // The visit is recorded straight after start, with no wait for the history file to be read.
    program->data.RecordVisit("Late", "http://late.example/");
    program->window.close();
    const QStringList saved = TextFile::readLines(dir.filePath("History.Ini")).lines;
    QCOMPARE(saved.mid(0, history.size()), history);
    // The saved file keeps the 6003 lines in order and adds two more, the last of them being the
    // late visit.
    QCOMPARE(saved.size(), history.size() + 2);
    QVERIFY(saved.last().startsWith("Late - http://late.example/ - "));
    // The first list became the current one once the lists were read.
    QTRY_COMPARE(Globals.CurrentList, QString("News"));
}

QTEST_MAIN(StartupTest)
#include "StartupTest.moc"
