// The History page's filter on a long history, typed into and cleared as a person does, and
// the private memory the loaded history takes. Each figure is the time from a key pressed in
// the filter box to the tree painted on screen with what it shows then.
//
//   bench_history_filter [pages]      (10000 to 1000000; 500 pages a day; default 100000)
//
// Run it on the platform a desktop user has: xvfb-run -a env QT_QPA_PLATFORM=xcb ...
#include "ScriptedAsk.h"
#include "app/Globals.h"
#include "app/ProgramData.h"
#include "app/TextFile.h"
#include "organiser/HistoryFilter.h"
#include "organiser/HistoryPage.h"
#include "organiser/HistoryStore.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

namespace {

const QDate FirstDay(2024, 1, 1);
constexpr int PagesPerDay = 500;

// Written straight as bytes: a million pages as a string list would take more memory than the
// figure measured.
bool writeHistory(const QString &path, int pages)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QByteArray chunk;
    for (int day = 0; day * PagesPerDay < pages; ++day) {
        const QByteArray date = FirstDay.addDays(day).toString(QStringLiteral("M/d/yy")).toUtf8();
        chunk = "## " + date + "\r\n";
        for (int n = 0; n < PagesPerDay && day * PagesPerDay + n < pages; ++n) {
            chunk += "Page " + QByteArray::number(n) + " of day " + QByteArray::number(day) +
                     " - https://www.example.com/section/article-" + QByteArray::number(n) +
                     ".html - " + date + " 10:40:57 AM\r\n";
        }
        file.write(chunk);
    }
    return file.commit();
}

// Memory only this process has written to: the heap and what the libraries changed.
double privateDirtyMiB()
{
    QFile file(QStringLiteral("/proc/self/smaps_rollup"));
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : file.readAll().split('\n')) {
        if (line.startsWith("Private_Dirty:"))
            return line.mid(14).trimmed().split(' ').first().toDouble() / 1024;
    }
    return -1;
}

// Processor time of this thread: on a busy machine it shows what the work itself costs, where
// the wall clock shows what a user would wait.
double cpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

struct Figure
{
    double wall;
    double cpu;
    QString words; // the box's text after the key
};

// Counts the paints of the tree's viewport.
class PaintCounter : public QObject
{
public:
    int paints = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return QObject::eventFilter(watched, event);
    }
};

// A key into the box as the window system gives it, then the events until the filter has
// taken the box's text and the tree has been painted after that.
Figure keyToPaint(QLineEdit *box, THistoryFilter *filter, PaintCounter &counter, Qt::Key key,
                  char text)
{
    QElapsedTimer watch;
    watch.start();
    const double cpuStart = cpuMs();
    if (text)
        QTest::keyClick(box, text);
    else
        QTest::keyClick(box, key);
    while (filter->words() != box->text())
        QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    counter.paints = 0;
    while (counter.paints == 0)
        QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    return {watch.nsecsElapsed() / 1e6, cpuMs() - cpuStart, box->text()};
}

void report(const char *what, const std::vector<Figure> &figures)
{
    std::vector<double> wall;
    std::vector<double> cpu;
    for (const Figure &figure : figures) {
        wall.push_back(figure.wall);
        cpu.push_back(figure.cpu);
    }
    std::sort(wall.begin(), wall.end());
    std::sort(cpu.begin(), cpu.end());
    const auto costliest =
        std::max_element(figures.begin(), figures.end(),
                         [](const Figure &a, const Figure &b) { return a.cpu < b.cpu; });
    std::printf("%s (target < 100 ms)\n"
                "  wall: min %7.1f  median %7.1f  max %7.1f ms\n"
                "  cpu:  min %7.1f  median %7.1f  max %7.1f ms (to \"%s\")\n",
                what, wall.front(), wall[wall.size() / 2], wall.back(), cpu.front(),
                cpu[cpu.size() / 2], cpu.back(), qPrintable(costliest->words));
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const int pages = argc > 1 ? std::clamp(atoi(argv[1]), 1, 10'000'000) : 100'000;
    QTemporaryDir dir;
    if (!writeHistory(dir.filePath(QStringLiteral("History.Ini")), pages)) {
        std::fprintf(stderr, "cannot write the history\n");
        return 1;
    }
    ProgramData data(Globals, dir.path());
    ScriptedAsk ask;
    THistoryPage page(data, ask);
    page.resize(260, 700);
    page.show();
    if (!QTest::qWaitForWindowExposed(&page))
        return 1;
    QApplication::processEvents();
    const double empty = privateDirtyMiB();

    QElapsedTimer loading;
    loading.start();
    page.LoadHistory();
    data.addTodayNode();
    auto *tree = static_cast<QTreeView *>(page.treeView());
    auto *filter = static_cast<THistoryFilter *>(tree->model());
    PaintCounter counter;
    tree->viewport()->installEventFilter(&counter);
    while (counter.paints == 0)
        QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    const double loadMs = loading.nsecsElapsed() / 1e6;
    const double loaded = privateDirtyMiB();

    QLineEdit *box = page.filterBox();
    box->setFocus();
    std::vector<Figure> typing;
    std::vector<Figure> clearing;
    for (int run = 0; run < 3; ++run) {
        // "article-1": every page holds the first letters, a ninth of them the whole word.
        for (const char c : QByteArrayLiteral("article-1"))
            typing.push_back(keyToPaint(box, filter, counter, Qt::Key_unknown, c));
        for (int n = 0; n < 9; ++n)
            clearing.push_back(keyToPaint(box, filter, counter, Qt::Key_Backspace, 0));
        // A word no page holds: every page is read to the end.
        for (const char c : QByteArrayLiteral("zq"))
            typing.push_back(keyToPaint(box, filter, counter, Qt::Key_unknown, c));
        for (int n = 0; n < 2; ++n)
            clearing.push_back(keyToPaint(box, filter, counter, Qt::Key_Backspace, 0));
    }
    const double afterFiltering = privateDirtyMiB();

    std::printf("History filter, %d pages over %d days, painted on the \"%s\" platform\n", pages,
                data.history().model()->rowCount(), qPrintable(QGuiApplication::platformName()));
    std::printf("load to the first paint: %.0f ms\n", loadMs);
    report("typing a character, filtered and painted", typing);
    report("deleting a character, filtered and painted", clearing);
    std::printf("Private_Dirty: empty page %.1f MiB, history loaded %.1f MiB (+%.1f MiB, "
                "%.0f bytes a page; target <= 100 MiB), after the typing %.1f MiB\n",
                empty, loaded, loaded - empty, (loaded - empty) * (1 << 20) / pages,
                afterFiltering);
    return 0;
}
