#include "app/ProgramData.h"

#include "Settled.h"
#include "app/Globals.h"
#include "app/TextFile.h"
#include "app/Worker.h"
#include "buttons/ButtonStore.h"
#include "lists/ListStore.h"
#include "mail/MailSession.h"
#include "organiser/HistoryStore.h"
#include "organiser/OfflineStore.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <atomic>
#include <functional>
#include <memory>
#include <sched.h>
#include <sys/stat.h>
#include <thread>
#include <vector>

// The program's data on a program folder of its own: what it reads, writes and announces.
class ProgramDataTest : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir dir_;

    // The names of the process's threads, as the system shows them.
    static QStringList threadNames()
    {
        QStringList names;
        const QDir tasks(QStringLiteral("/proc/self/task"));
        for (const QString &task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            QFile comm(tasks.filePath(task + QStringLiteral("/comm")));
            if (comm.open(QIODevice::ReadOnly))
                names << QString::fromUtf8(comm.readAll().trimmed());
        }
        return names;
    }

    static void write(const QString &path, const QByteArray &bytes)
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }

private slots:
    void init()
    {
        Globals = TGlobals();
        QDir(dir_.path()).removeRecursively();
        QVERIFY(QDir().mkpath(dir_.path()));
    }

    void optionsAreNeverWrittenUnread()
    {
        write(dir_.filePath("Options.INI"), "keep\r\n");
        ProgramData data(Globals, dir_.path());
        QVERIFY(!data.saveOptions());
        QCOMPARE(TextFile::readLines(dir_.filePath("Options.INI")).lines, QStringList{"keep"});

        // A file whose reading stops at a bad number keeps what came before, written whole at
        // once.
        write(dir_.filePath("Options.INI"), "keep\r\n\r\n\r\n\r\nletters\r\n");
        QSignalSpy options(&data, &ProgramData::optionsChanged);
        QVERIFY(!data.loadOptions());
        QCOMPARE(options.count(), 1);
        const QStringList lines = TextFile::readLines(dir_.filePath("Options.INI")).lines;
        QCOMPARE(lines.size(), 27);
        QCOMPARE(lines.first(), QString("keep"));
    }

    void failuresComeBackAsErrors()
    {
        // Directories where the files should be: nothing can be read or written there.
        for (const char *name : {"Options.INI", "History.Ini", "WebPages"})
            QVERIFY(QDir(dir_.path()).mkdir(name));
        ProgramData data(Globals, dir_.path());
        QVERIFY(data.prepareFolder() == std::nullopt);
        QVERIFY(data.loadOptions().has_value());
        QVERIFY(data.saveHistory().has_value());
        QVERIFY(QFileInfo(dir_.filePath("History.Ini")).isDir());
    }

    // A visit reaches History.Ini a moment after it, while the program runs on, so a kill
    // loses at most that moment; an exit then has nothing left to write.
    void historyIsWrittenSoonAfterAChange()
    {
        const QString path = dir_.filePath("History.Ini");
        auto inode = [&path] {
            struct stat info = {};
            return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_ino : 0;
        };
        auto holds = [&path](const char *address) {
            return TextFile::readLines(path).lines.join(u'\n').contains(address);
        };
        ProgramData data(Globals, dir_.path());
        data.setHistorySaveDelay(20);
        QVERIFY(!data.loadHistory());
        data.addTodayNode();
        data.RecordVisit("A", "http://a.example/");
        QVERIFY(Globals.HistoryChanged);
        QTRY_VERIFY(holds("http://a.example/"));
        QTRY_VERIFY(!Globals.HistoryChanged);
        const auto written = inode();
        QVERIFY(!data.saveHistory());
        QCOMPARE(inode(), written);

        // A change still waiting for its moment is written by the save at the end.
        data.setHistorySaveDelay(60 * 60 * 1000);
        data.RecordVisit("B", "http://b.example/");
        QVERIFY(!data.saveHistory());
        QVERIFY(holds("http://b.example/"));
        QVERIFY(!Globals.HistoryChanged);
    }

    void missingWebPagesFolderIsMadeOrReported()
    {
        ProgramData data(Globals, dir_.path());
        QVERIFY(!data.prepareFolder());
        QVERIFY(QFileInfo(dir_.filePath("WebPages")).isDir());
        QCOMPARE(Globals.AppDir, dir_.path());

        QVERIFY(QDir(dir_.filePath("WebPages")).removeRecursively());
        write(dir_.filePath("WebPages"), "a file in the way");
        QVERIFY(data.prepareFolder().has_value());
    }

    void changesAreAnnounced()
    {
        write(dir_.filePath("WebPageList.INI"), "News|@|Daily|@||@|\r\n");
        ProgramData data(Globals, dir_.path());
        QSignalSpy lists(&data, &ProgramData::listsChanged);
        QSignalSpy history(&data, &ProgramData::historyChanged);
        QSignalSpy colors(&data, &ProgramData::colorsChanged);
        QSignalSpy settings(&data, &ProgramData::settingsChanged);

        QVERIFY(!data.loadLists());
        QCOMPARE(lists.count(), 1);
        QCOMPARE(data.lists().model()->rowCount(), 1);

        data.addTodayNode();
        data.RecordVisit("A", "http://a.example/");
        QCOMPARE(history.count(), 1);
        QVERIFY(Globals.HistoryChanged);
        // The same visit within its second is no change, and says nothing.
        Globals.HistoryChanged = false;
        data.RecordVisit("A", "http://a.example/");
        QCOMPARE(history.count(), 1);
        QVERIFY(!Globals.HistoryChanged);

        // What changes nothing says nothing.
        data.changeSettings([](TGlobals &g) { g.GridLines = g.GridLines; });
        QCOMPARE(colors.count(), 0);
        QCOMPARE(settings.count(), 0);
    }

    // Each store says itself that it changed, once for each change made through its calls,
    // and the program's data passes it on; only the history's edits are left to be saved.
    void storesAnnounceTheirChanges()
    {
        write(dir_.filePath("WebPageList.INI"), "News|@|Daily|@||@|\r\n");
        write(dir_.filePath("WebButtons.Ini"), "1##http://b.example/\r\n");
        ProgramData data(Globals, dir_.path());
        data.addTodayNode();
        Globals.CurrentList = "News";
        Globals.CurrentUrl = "http://c.example/";
        auto firstPage = [&data] {
            const QAbstractItemModel &model = *data.history().model();
            return model.index(0, 0, model.index(0, 0));
        };
        using Signal = void (ProgramData::*)();
        struct Change
        {
            const char *what;
            std::function<void()> make;
            Signal signal;
        };
        const Signal lists = &ProgramData::listsChanged;
        const Signal buttons = &ProgramData::buttonsChanged;
        const Signal history = &ProgramData::historyChanged;
        const std::vector<Change> changes{
            {"list files read", [&] { QVERIFY(!data.loadLists()); }, lists},
            {"pages replaced",
             [&] { data.lists().ReplaceListPages("News", {"http://a.example/"}); }, lists},
            {"page added", [&] { QVERIFY(data.lists().AddToCurrentList()); }, lists},
            {"list removed", [&] { data.lists().removeNode(data.lists().model()->index(0, 0)); },
             lists},
            {"button file read", [&] { QVERIFY(!data.loadButtons()); }, buttons},
            {"button assigned", [&] { data.buttons().AssignButton(2, "http://d.example/"); },
             buttons},
            {"buttons reset", [&] { data.buttons().ResetButtonBar(); }, buttons},
            {"visit", [&] { data.RecordVisit("A", "http://a.example/"); }, history},
            {"import",
             [&] {
                 const QDateTime when(QDate(2008, 3, 13), QTime(9, 0));
                 QCOMPARE(data.history().AddVisits(
                              {{"B", "http://b.example/", when}, {"C", "http://c.example/", when}}),
                          2);
             },
             history},
            {"page deleted", [&] { QVERIFY(data.history().Delete(firstPage())); }, history},
            {"cleared", [&] { data.history().Clear(); }, history},
            {"options",
             [&] { data.changeSettings([](TGlobals &g) { g.GridLines = !g.GridLines; }); },
             &ProgramData::optionsChanged},
            {"colours", [&] { data.changeSettings([](TGlobals &g) { g.MainTextColor ^= 1; }); },
             &ProgramData::colorsChanged},
        };
        const Signal all[] = {lists, buttons, history, &ProgramData::optionsChanged,
                              &ProgramData::colorsChanged};
        for (const Change &change : changes) {
            std::vector<std::unique_ptr<QSignalSpy>> spies;
            for (Signal signal : all)
                spies.push_back(std::make_unique<QSignalSpy>(&data, signal));
            QSignalSpy settings(&data, &ProgramData::settingsChanged);
            Globals.HistoryChanged = false;
            change.make();
            for (size_t i = 0; i < spies.size(); ++i)
                QVERIFY2(spies[i]->count() == (all[i] == change.signal ? 1 : 0), change.what);
            const bool setting = change.signal == &ProgramData::optionsChanged ||
                                 change.signal == &ProgramData::colorsChanged;
            QVERIFY2(settings.count() == (setting ? 1 : 0), change.what);
            QVERIFY2(Globals.HistoryChanged == (change.signal == history), change.what);
        }
    }

    // The start-up reads end with one signal each; a save asked for before a read has ended
    // waits for it, so it writes back every list page and every history entry.
    void startupReadsEndBeforeAnySave()
    {
        QByteArray details;
        for (int page = 0; page < 2000; ++page)
            details += "News|@|http://n.example/" + QByteArray::number(page) + "\r\n";
        write(dir_.filePath("WebPageList.INI"), "News|@|Daily|@||@|\r\n");
        write(dir_.filePath("WebPageListDtl.INI"), details);
        const QStringList historyLines{"## 13.03.08", "a - http://a/ - 13.03.08"};
        QVERIFY(!TextFile::writeLines(dir_.filePath("History.Ini"), historyLines));
        const QStringList detailLines =
            TextFile::readLines(dir_.filePath("WebPageListDtl.INI")).lines;

        ProgramData data(Globals, dir_.path());
        QSignalSpy listsRead(&data, &ProgramData::listsLoaded);
        QSignalSpy historyRead(&data, &ProgramData::historyLoaded);
        data.beginLoadingLists();
        data.beginLoadingHistory();
        QVERIFY(data.loadingFiles());
        QVERIFY(!data.saveListDetails());
        QVERIFY(!data.saveHistory());
        QCOMPARE(TextFile::readLines(dir_.filePath("WebPageListDtl.INI")).lines, detailLines);
        QCOMPARE(TextFile::readLines(dir_.filePath("History.Ini")).lines, historyLines);

        QTRY_COMPARE(historyRead.count(), 1);
        QCOMPARE(listsRead.count(), 1);
        QCOMPARE(listsRead.at(0).at(0).toString(), QString());
        QCOMPARE(historyRead.at(0).at(0).toString(), QString());
        QVERIFY(!data.loadingFiles());
        // Today's node joins the days read from the file.
        QCOMPARE(data.history().model()->rowCount(), 2);
        QCOMPARE(data.lists().model()->item(0)->rowCount(), 2000);
    }

    // Held, the trees stay empty after the reads end, until released; anything that reads a
    // store meanwhile still finds every entry.
    void heldTreesFillWhenReleased()
    {
        write(dir_.filePath("WebPageList.INI"), "News|@|Daily|@||@|\r\n");
        write(dir_.filePath("WebPageListDtl.INI"), "News|@|http://n.example/\r\n");
        QVERIFY(!TextFile::writeLines(dir_.filePath("History.Ini"),
                                      {"## 13.03.08", "a - http://a/ - 13.03.08"}));
        ProgramData data(Globals, dir_.path());
        QSignalSpy listsRead(&data, &ProgramData::listsLoaded);
        QSignalSpy historyRead(&data, &ProgramData::historyLoaded);
        data.holdTreeFilling();
        data.beginLoadingLists();
        data.beginLoadingHistory();
        // Both reads have ended and reported through the event loop by the time this is run.
        Worker::pool().waitForDone();
        QVERIFY(postedEventsDelivered());
        QCOMPARE(listsRead.count(), 0);
        QCOMPARE(historyRead.count(), 0);
        QCOMPARE(data.history().model()->rowCount(), 0);
        QVERIFY(data.loadingFiles());

        data.releaseTreeFilling();
        QTRY_COMPARE(historyRead.count(), 1);
        QCOMPARE(listsRead.count(), 1);
        QVERIFY(!data.loadingFiles());
        QCOMPARE(data.history().model()->rowCount(), 2);
        QCOMPARE(data.lists().model()->item(0)->rowCount(), 1);
        // Released twice, nothing is filled or reported again.
        data.releaseTreeFilling();
        QVERIFY(postedEventsDelivered());
        QCOMPARE(historyRead.count(), 1);
        QCOMPARE(listsRead.count(), 1);

        // A store asked for while held fills at once.
        ProgramData early(Globals, dir_.path());
        early.holdTreeFilling();
        early.beginLoadingLists();
        QCOMPARE(early.lists().model()->item(0)->rowCount(), 1);
        early.releaseTreeFilling();
    }

    // A store touched while its read is still held reads the file itself: the pool's threads
    // run in the idle class, and with every processor kept busy one of them would not get to
    // the read for minutes while the window waits.
    void storeTouchedDuringHeldReadReturnsUnderLoad()
    {
        QStringList lines{"## 13.03.08"};
        for (int i = 0; i < 100000; ++i)
            lines << QStringLiteral("Page %1 - http://host%1.example/a/b - 13.03.08").arg(i);
        QVERIFY(!TextFile::writeLines(dir_.filePath("History.Ini"), lines));
        // The pool's threads exist already and have taken the idle class.
        Worker::run([] { return 0; }).future().waitForFinished();

        ProgramData data(Globals, dir_.path());
        data.holdTreeFilling();
        data.beginLoadingHistory();
        cpu_set_t cpus;
        CPU_ZERO(&cpus);
        QCOMPARE(sched_getaffinity(0, sizeof(cpus), &cpus), 0);
        std::atomic_bool stop = false;
        std::vector<std::thread> busy;
        for (int i = 0; i < CPU_COUNT(&cpus); ++i)
            busy.emplace_back([&stop] {
                while (!stop.load(std::memory_order_relaxed)) {
                }
            });
        QElapsedTimer clock;
        clock.start();
        const qsizetype read = data.history().fileLines().size();
        const qint64 elapsed = clock.elapsed();
        stop = true;
        for (std::thread &thread : busy)
            thread.join();
        QCOMPARE(read, lines.size());
        // Read on the interface thread this takes a fraction of a second even on a shared
        // processor; waiting for the idle class took minutes.
        QVERIFY2(elapsed < 15000, qPrintable(QString::number(elapsed)));
        data.releaseTreeFilling();
    }

    // The mail thread and the offline index's thread come with their first use, not with the
    // program, and work when they come.
    void threadsStartOnFirstUse()
    {
        QVERIFY(QDir(dir_.path()).mkdir("WebPages"));
        write(dir_.filePath("WebPages/saved.htm"), "<title>S</title><p>lantern</p>");
        {
            ProgramData data(Globals, dir_.path());
            QVERIFY(!data.prepareFolder());
            data.loadOffline();
            QVERIFY(!threadNames().contains("mail"));
            QVERIFY(!threadNames().contains("offline index"));

            TOfflineIndex &index = data.offline().index();
            QSignalSpy refreshed(&index, &TOfflineIndex::refreshed);
            QSignalSpy found(&index, &TOfflineIndex::found);
            index.refresh();
            QTRY_VERIFY(threadNames().contains("offline index"));
            QTRY_VERIFY(!refreshed.isEmpty() && refreshed.last().at(1).toBool());
            index.find("lantern");
            QTRY_VERIFY(!found.isEmpty());
            QCOMPARE(found.last().at(1).value<QList<TOfflineSearch::Hit>>().size(), 1);

            MailSession &session = data.mailSession();
            QCOMPARE(&data.mailSession(), &session);
            QTRY_VERIFY(threadNames().contains("mail"));
            QSignalSpy failed(&session, &MailSession::signOnFailed);
            session.SignOn();
            QCOMPARE(failed.size(), 1);
        }
        // A thread waited for has finished its run, but the system lists it until it has
        // wholly exited a moment later.
        QTRY_VERIFY(!threadNames().contains("mail"));
        QTRY_VERIFY(!threadNames().contains("offline index"));
    }

    // Reads still held when the program's data goes are dropped, not started: they would hold
    // up the exit for nothing. Whoever still wanted a result computes it.
    void heldWorkIsDroppedAtTheEnd()
    {
        std::atomic_int ran = 0;
        auto slow = [&ran] {
            ++ran;
            QThread::msleep(300);
            return 1;
        };
        Worker::hold();
        Worker::Job<int> dropped = Worker::run(slow);
        Worker::Job<int> wanted = Worker::run(slow);
        Worker::dropHeld();
        QVERIFY(Worker::pool().waitForDone(100));
        QCOMPARE(ran.load(), 0);
        QCOMPARE(wanted.result(), 1);
        QCOMPARE(ran.load(), 1);
        QVERIFY(!dropped.isFinished());

        // A new hold after that holds again.
        Worker::hold();
        Worker::Job<int> later = Worker::run([] { return 2; });
        QVERIFY(Worker::pool().waitForDone(100));
        QVERIFY(!later.isFinished());
        Worker::release();
        QCOMPARE(later.future().result(), 2);
    }

    void savedPagesJoinTheOfflineNodes()
    {
        QVERIFY(QDir(dir_.path()).mkdir("WebPages"));
        write(dir_.filePath("WebPages/saved.htm"), "<title>S</title>");
        ProgramData data(Globals, dir_.path());
        data.loadOffline();
        data.addSavedPage("Later Page");
        QCOMPARE(data.offline().model()->rowCount(), 2);
        QCOMPARE(data.offline().model()->item(1)->text(), QString("Later Page"));
        QVERIFY(!data.offline().model()->item(1)->icon().isNull());
    }
};

QTEST_MAIN(ProgramDataTest)
#include "ProgramDataTest.moc"
