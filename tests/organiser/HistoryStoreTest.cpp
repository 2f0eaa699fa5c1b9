/*
 * Tests THistoryStore, which reads a history file into a two-level tree of day nodes and pages,
 * records visits under today's day, deletes nodes, saves its lines back and reads a page's address
 * out of its text. Each test builds a store, usually pins its clock and locale through fixClock so
 * that date texts are fixed, and fills it by LoadHistory, by appendFileLines, or by the batched
 * beginLoad, whenRead and fillSome path. It then checks the tree through dump or the flat line
 * list through fileLines. Line positions such as TodayIndex and FindDateNode count lines of
 * fileLines, not rows of the model. LoadHistory and SaveHistory return an empty value on success
 * and a value holding the error on failure.
 */
#include "organiser/HistoryStore.h"

#include "app/TextFile.h"

#include <QAbstractItemModelTester>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// The tree as text: "D:" a day, "E:" a page at the top level, two blanks a page under a day.
QStringList dump(const THistoryModel *model)
{
    QStringList out;
    // Walks only the top rows and their direct children, so any deeper level would not show in the
    // dump.
    for (int row = 0; row < model->rowCount(); ++row) {
        const QModelIndex day = model->index(row, 0);
        // KindRole alone decides the prefix: a top row that is not a DateNode is a page read above
        // the first day.
        const bool date = day.data(THistoryItem::KindRole).toInt() == THistoryItem::DateNode;
        out << (date ? QStringLiteral("D:") : QStringLiteral("E:")) + day.data().toString();
        for (int child = 0; child < model->rowCount(day); ++child)
            out << QStringLiteral("  ") + model->index(child, 0, day).data().toString();
    }
    return out;
}

QString writeFile(const QTemporaryDir &dir, const QByteArray &bytes)
{
    // The name is fixed, so a second call on the same folder overwrites the first fixture.
    const QString path = dir.filePath(QStringLiteral("History.Ini"));
    QFile file(path);
    // A failed open or short write ends the whole test run through qFatal, not just the current
    // test.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write fixture");
    return path;
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    // An unreadable file gives an empty array, so a comparison fails instead of the test stopping.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// With this locale 15 March 2008 10:40:57 gives "15.03.08" for the date and "10:40:57" for the
// time.
const QLocale German(QLocale::German, QLocale::Germany); // dd.MM.yy and HH:mm:ss

} // namespace

// The history file, the tree kept from it, and the rules of recording, deleting and opening.
class HistoryStoreTest : public QObject
{
    Q_OBJECT

private:
    // The time the store's clock returns; tests move it forward to stand for later visits.
    QDateTime now_;
    // Lives as long as the test object, so it is shared by every test and data row, and
    // History.Ini written here by one test is overwritten by the next.
    QTemporaryDir dir_;

    void fixClock(THistoryStore &store)
    {
        store.setLocale(German);
        // The lambda captures this, not the value, so each later change to now_ is seen on the
        // store's next call.
        store.setClock([this] { return now_; });
    }

private slots:
    // Runs before every test function and every data row, so each starts at 15.03.08 10:40:57.
    void init() { now_ = QDateTime(QDate(2008, 3, 15), QTime(10, 40, 57)); }

    void readsFile_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("tree");
        // A day line is "## " followed by its text; the text after the marker is the day node's
        // label.
        QTest::newRow("two days") << QByteArray("## 3/14/2008\r\n"
                                                "Start Page - file:///C:/start.htm - 3/14/2008\r\n"
                                                "## 3/15/2008\r\n"
                                                "Notes - file:///C:/notes.htm - 3/15/2008\r\n")
                                  << QStringList{"D:3/14/2008",
                                                 "  Start Page - file:///C:/start.htm - 3/14/2008",
                                                 "D:3/15/2008",
                                                 "  Notes - file:///C:/notes.htm - 3/15/2008"};
        // Only "##" followed by a blank opens a day: "##x", a bare "##" and "#  y" are all pages
        // of day d.
        QTest::newRow("hashes without blank are a page")
            << QByteArray("## d\r\n##x\r\n##\r\n#  y\r\n")
            << QStringList{"D:d", "  ##x", "  ##", "  #  y"};
        QTest::newRow("marker alone is a day without text")
            << QByteArray("## \r\npage\r\n") << QStringList{"D:", "  page"};
        QTest::newRow("marker keeps what follows as it is")
            << QByteArray("##  two blanks \r\n") << QStringList{"D: two blanks "};
        QTest::newRow("empty lines are pages")
            << QByteArray("## d\r\n\r\n\r\n## e\r\n") << QStringList{"D:d", "  ", "  ", "D:e"};
        QTest::newRow("days without pages")
            << QByteArray("## a\r\n## b\r\n") << QStringList{"D:a", "D:b"};
        QTest::newRow("pages above the first day stay at the top")
            << QByteArray("lost 1\r\nlost 2\r\n## d\r\np\r\n")
            << QStringList{"E:lost 1", "E:lost 2", "D:d", "  p"};
        QTest::newRow("bare LF and no final line end")
            << QByteArray("## d\np1\r\np2") << QStringList{"D:d", "  p1", "  p2"};
        QTest::newRow("Windows-1252 text") << QByteArray("## d\r\nCaf\xe9 - x\r\n")
                                           << QStringList{"D:d", QString::fromUtf8("  Café - x")};
        // No bytes give no rows and no lines.
        QTest::newRow("empty file") << QByteArray() << QStringList{};
        // Only the mark that opens the file is not text; any other is a character of its line.
        QTest::newRow("marks opening page lines")
            << QByteArray("## d\r\n\xef\xbb\xbfp\r\n\xef\xbb\xbf\r\n\xef\xbb\xbf\xc3\xa9\r\n")
            << QStringList{"D:d", QStringLiteral("  \uFEFFp"), QStringLiteral("  \uFEFF"),
                           QStringLiteral("  \uFEFF\u00e9")};
        // Only the first byte order mark belongs to the file; the second is kept as the line's
        // first character, and one after "## " stays in the day's text.
        QTest::newRow("a mark after the file's own")
            << QByteArray("\xef\xbb\xbf\xef\xbb\xbfstray\r\n## \xef\xbb\xbf"
                          "d\r\n")
            << QStringList{QStringLiteral("E:\uFEFFstray"), QStringLiteral("D:\uFEFF"
                                                                           "d")};
    }

    void readsFile()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, tree);
        QTemporaryDir dir;
        const QString path = writeFile(dir, bytes);
        THistoryStore store;
        // The tester checks the model's signals and invariants on every change for as long as it
        // is in scope.
        QAbstractItemModelTester tester(store.model());
        // Success is an empty result, hence the negation.
        QVERIFY(!store.LoadHistory(path));
        QCOMPARE(dump(store.model()), tree);

        // Every line comes back as it was read; only the line ends become CR LF.
        const QStringList lines = TextFile::splitLines(bytes);
        // fileLines must match TextFile's own split, so blank lines, odd marks and Windows-1252
        // text all survive the round trip.
        QCOMPARE(store.fileLines(), lines);
        QVERIFY(!store.SaveHistory(path));
        // Reading the saved file back gives the same lines, so the save neither drops nor rewrites
        // any of them.
        QCOMPARE(TextFile::readLines(path).lines, lines);
    }

    void missingAndUnreadableFiles()
    {
        THistoryStore store;
        QVERIFY(!store.LoadHistory(dir_.filePath(QStringLiteral("none.ini"))));
        QCOMPARE(store.model()->rowCount(), 0);
        // A folder cannot be read as a file: an error comes back and the tree stays empty.
        QVERIFY(store.LoadHistory(dir_.path()).has_value());
        QCOMPARE(store.model()->rowCount(), 0);
    }

    void failedSaveReportsAndKeepsOldFile()
    {
        QTemporaryDir dir;
        const QString path = writeFile(dir, "## old\r\n");
        THistoryStore store;
        // appendFileLines adds lines as if read from a file, without touching the disk.
        store.appendFileLines({"## new"});
        // A file standing where the folder should be: the write cannot even start.
        QVERIFY(store.SaveHistory(path + QStringLiteral("/History.Ini")).has_value());
        // The old bytes must still be there after the failed save.
        QCOMPARE(readFile(path), QByteArray("## old\r\n"));
    }

    // A page titled like a day line must not become a day when the file is read back, nor
    // take the day's later pages with it.
    void titleLikeDayLineStaysAPage()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("History.Ini"));
        THistoryStore store;
        fixClock(store);
        store.AddTodayNode();
        for (const QString &title : {QStringLiteral("## 01 JAN 2020"), QStringLiteral("## "),
                                     QStringLiteral("Later page")})
            QVERIFY(store.RecordVisit(title, QStringLiteral("http://a/")));
        QVERIFY(!store.SaveHistory(path));

        THistoryStore back;
        QVERIFY(!back.LoadHistory(path));
        // One day with its three pages: neither "## 01 JAN 2020" nor "## " opened a day on reading
        // back.
        QCOMPARE(back.model()->rowCount(), 1);
        QCOMPARE(back.model()->rowCount(back.model()->index(0, 0)), 3);
        QCOMPARE(back.fileLines(), store.fileLines());
        const QString shown =
            back.model()->index(0, 0, back.model()->index(0, 0)).data().toString();
        // The test fixes only that the page text still begins with "##" and holds the title and
        // address, not how the line was kept from looking like a day.
        QVERIFY2(shown.startsWith(QStringLiteral("##")) &&
                     shown.contains(QStringLiteral("01 JAN 2020 - http://a/")),
                 qPrintable(shown));
        // Reading from the right still finds the address in the saved form of the title.
        QCOMPARE(THistoryStore::OpenAddress(shown), QStringLiteral("http://a/"));
    }

    void dateAndEntryTexts()
    {
        THistoryStore store;
        fixClock(store);
        // The day node's text is the locale's short date.
        QCOMPARE(store.dateText(), QStringLiteral("15.03.08"));
        // An entry is "title - address - date time", separated by " - ".
        QCOMPARE(store.entryText("Notes", "file:///n.htm"),
                 QStringLiteral("Notes - file:///n.htm - 15.03.08 10:40:57"));
        // At 00:00:00.500 the time part is left out: a time that is midnight to the second gives
        // the date alone.
        now_ = QDateTime(QDate(2008, 3, 16), QTime(0, 0, 0, 500));
        QCOMPARE(store.entryText("T", "a"), QStringLiteral("T - a - 16.03.08"));
        now_ = QDateTime(QDate(2008, 3, 16), QTime(0, 0, 1));
        // One second past midnight the time is written again, "00:00:01".
        QCOMPARE(store.entryText("T", "a"), QStringLiteral("T - a - 16.03.08 00:00:01"));

        // Letters of the date are upper-cased for the day's node, not in the time stamp.
        store.setLocale(QLocale::c());
        // The C locale gives "16 Mar 2008"; the day's node upper-cases it to "16 MAR 2008".
        QCOMPARE(store.dateText(), QStringLiteral("16 MAR 2008"));
        // The time stamp keeps the locale's own case, "Mar".
        QVERIFY(store.entryText("T", "a").endsWith(QStringLiteral("16 Mar 2008 00:00:01")));
    }

    void todayNodeFoundOrAdded()
    {
        THistoryStore store;
        QAbstractItemModelTester tester(store.model());
        fixClock(store);
        // Lines are 0 "## 14.03.08", 1 a, 2 b, 3 "## 15.03.08", 4 c, 5 "## 16.03.08".
        store.appendFileLines({"## 14.03.08", "a", "b", "## 15.03.08", "c", "## 16.03.08"});
        store.AddTodayNode();
        QCOMPARE(store.TodayIndex(), 3);
        QCOMPARE(store.model()->rowCount(), 3);

        now_ = now_.addDays(2);
        store.AddTodayNode();
        QCOMPARE(store.model()->rowCount(), 4);
        QCOMPARE(store.model()->index(3, 0).data().toString(), QStringLiteral("17.03.08"));
        QCOMPARE(store.TodayIndex(), 6);
    }

    void dateNodeComparedInUpperCase()
    {
        THistoryStore store;
        store.appendFileLines({"stray", "## 15 mar 2008", "## 15 Mar 2008"});
        QCOMPARE(store.FindDateNode("15 MAR 2008"), 1);
        QCOMPARE(store.FindDateNode("16 MAR 2008"), -1);
        // A page line is never a day, even with the day's text.
        QCOMPARE(store.FindDateNode("STRAY"), -1);
    }

    void secondStartSameDayAppends()
    {
        QTemporaryDir dir;
        THistoryStore first;
        fixClock(first);
        first.AddTodayNode();
        QVERIFY(first.RecordVisit("A", "http://a/"));
        QVERIFY(!first.SaveHistory(dir.filePath("History.Ini")));

        // An hour later, in a new store, the same day is found in the loaded file.
        now_ = now_.addSecs(3600);
        THistoryStore second;
        fixClock(second);
        QVERIFY(!second.LoadHistory(dir.filePath("History.Ini")));
        second.AddTodayNode();
        QVERIFY(second.RecordVisit("B", "http://b/"));
        // B goes under the existing 15.03.08 day after A instead of opening a second day.
        QCOMPARE(dump(second.model()),
                 (QStringList{"D:15.03.08", "  A - http://a/ - 15.03.08 10:40:57",
                              "  B - http://b/ - 15.03.08 11:40:57"}));
    }

    void sameSecondRecordedOnce()
    {
        THistoryStore store;
        QAbstractItemModelTester tester(store.model());
        fixClock(store);
        store.AddTodayNode();
        QVERIFY(store.RecordVisit("Notes", "http://n/"));
        now_ = now_.addMSecs(300);
        // 300 ms later is still second 10:40:57, so the same title and address are not recorded
        // again and false comes back.
        QVERIFY(!store.RecordVisit("Notes", "http://n/"));
        // Letter case alone does not make another visit.
        QVERIFY(!store.RecordVisit("NOTES", "HTTP://N/"));
        // A different title at the same second is a new visit.
        QVERIFY(store.RecordVisit("Other", "http://n/"));
        now_ = now_.addSecs(1);
        // A second later the same page is a new entry stamped 10:40:58.
        QVERIFY(store.RecordVisit("Notes", "http://n/"));
        QCOMPARE(store.model()->rowCount(store.model()->index(0, 0)), 3);
        QCOMPARE(store.FindHistoryEntry("notes - http://n/ - 15.03.08 10:40:57"), 1);
        QCOMPARE(store.FindHistoryEntry("notes - http://n/ - 15.03.08 10:40:58"), 3);
    }

    void duplicatesLookedForFromTodayOn()
    {
        THistoryStore store;
        fixClock(store);
        const QString text = "P - u - 15.03.08 10:40:57";
        // Lines: 0 "## 14.03.08", 1 text, 2 "## 15.03.08" (today), 3 "## 16.03.08", 4 text.
        store.appendFileLines({"## 14.03.08", text, "## 15.03.08", "## 16.03.08", text});
        store.AddTodayNode();
        QCOMPARE(store.FindHistoryEntry(text.toLower()), 4);
        // Row 2 is the 16.03.08 day; deleting it takes its page with it.
        store.Delete(store.model()->index(2, 0));
        // The copy under an earlier day does not count.
        QCOMPARE(store.FindHistoryEntry(text.toLower()), -1);
        // With no copy from today on, the visit is recorded.
        QVERIFY(store.RecordVisit("P", "u"));
    }

    void deleteAndVisit()
    {
        THistoryStore store;
        QAbstractItemModelTester tester(store.model());
        fixClock(store);
        store.appendFileLines({"## 13.03.08", "x", "## 14.03.08", "a", "b"});
        store.AddTodayNode();
        QCOMPARE(store.TodayIndex(), 5);

        // A day goes with all its pages in one step.
        QVERIFY(store.Delete(store.model()->index(1, 0)));
        QCOMPARE(dump(store.model()), (QStringList{"D:13.03.08", "  x", "D:15.03.08"}));
        // Deleting 14.03.08 removes three lines, a day and two pages, so today moves from 5 to 2.
        QCOMPARE(store.TodayIndex(), 2);

        // Deletes page x, the first child of the first day.
        QVERIFY(store.Delete(store.model()->index(0, 0, store.model()->index(0, 0))));
        QVERIFY(store.RecordVisit("V", "v"));
        QCOMPARE(dump(store.model()),
                 (QStringList{"D:13.03.08", "D:15.03.08", "  V - v - 15.03.08 10:40:57"}));
        // An invalid index deletes nothing and returns false.
        QVERIFY(!store.Delete(QModelIndex()));
    }

    void deletedTodayMadeAgainByNextVisit()
    {
        THistoryStore store;
        QAbstractItemModelTester tester(store.model());
        fixClock(store);
        store.appendFileLines({"## 14.03.08", "a"});
        store.AddTodayNode();
        QVERIFY(store.RecordVisit("V", "v"));
        QVERIFY(store.Delete(store.model()->index(1, 0)));
        // Deleting today's day with its visit leaves no today, shown as -1.
        QCOMPARE(store.TodayIndex(), -1);

        now_ = now_.addSecs(5);
        // The next visit opens today's day again at the end, before recording itself.
        QVERIFY(store.RecordVisit("W", "w"));
        QCOMPARE(dump(store.model()),
                 (QStringList{"D:14.03.08", "  a", "D:15.03.08", "  W - w - 15.03.08 10:41:02"}));
        QCOMPARE(store.TodayIndex(), 2);
    }

    void visitsAfterMidnightStayUnderStartDay()
    {
        THistoryStore store;
        fixClock(store);
        store.AddTodayNode();
        now_ = QDateTime(QDate(2008, 3, 16), QTime(0, 0, 0));
        QVERIFY(store.RecordVisit("Late", "l"));
        // The visit stays under the day added at the start, although its stamp is 16.03.08;
        // midnight to the second drops the time.
        QCOMPARE(dump(store.model()), (QStringList{"D:15.03.08", "  Late - l - 16.03.08"}));
    }

    void clearLeavesOnlyToday()
    {
        THistoryStore store;
        QAbstractItemModelTester tester(store.model());
        fixClock(store);
        store.appendFileLines({"stray", "## 14.03.08", "a", "## 15.03.08", "b"});
        store.AddTodayNode();
        store.Clear();
        // Clear drops every line, the stray page too, and leaves a fresh day node for today.
        QCOMPARE(dump(store.model()), QStringList{"D:15.03.08"});
        QCOMPARE(store.TodayIndex(), 0);
        QVERIFY(store.RecordVisit("V", "v"));
        // A visit after Clear lands under that day, so the file has only these two lines.
        QCOMPARE(store.fileLines(), (QStringList{"## 15.03.08", "V - v - 15.03.08 10:40:57"}));
    }

    // Read on a worker and filled a batch at a time, the tree is the one a plain load makes.
    void loadInBatchesGivesTheWholeFile_data()
    {
        // Size passed to each fillSome call.
        QTest::addColumn<int>("batch");
        // Fewest fillSome calls the load may need with that size; the test checks only this lower
        // bound.
        QTest::addColumn<int>("leastSteps");
        QTest::newRow("one page a turn") << 1 << 3;
        QTest::newRow("two days a turn") << 5 << 2;
        QTest::newRow("all at once") << 1000 << 1;
    }
    void loadInBatchesGivesTheWholeFile()
    {
        QFETCH(int, batch);
        QFETCH(int, leastSteps);
        // Eleven lines: a stray page, four days, two of them with pages, and one day with none.
        const QString path = writeFile(dir_, "stray\r\n## 13.03.08\r\na\r\nb\r\n## 14.03.08\r\n"
                                             "## 15.03.08\r\nc\r\nd\r\ne\r\n## 16.03.08\r\nf\r\n");
        THistoryStore plain;
        // A plain load of the same file gives the tree the batched load must equal.
        QVERIFY(!plain.LoadHistory(path));

        THistoryStore store;
        QAbstractItemModelTester tester(store.model());
        store.beginLoad(path);
        QVERIFY(store.loading());
        // Waits until the worker has read the file; only then does fillSome have lines to add.
        store.whenRead().waitForFinished();
        // Counts the last call too, the one that returns true to say all is filled.
        int steps = 1;
        while (!store.fillSome(batch))
            ++steps;
        QVERIFY(steps >= leastSteps);
        QVERIFY(!store.loading());
        QVERIFY(!store.loadError());
        QCOMPARE(dump(store.model()), dump(plain.model()));
    }

    // Whatever reads, changes or saves the history while the file is still being read or
    // filled in sees all of it: a save then must not write back half a history. A visit waits
    // for the load and lands after the file's pages.
    void actingDuringTheLoadSeesTheWholeFile_data()
    {
        QTest::addColumn<int>("filledFirst");
        QTest::addColumn<QString>("action");
        // -1 acts while the worker may still be reading; 1 acts after reading is done and one
        // batch is filled.
        for (const int filled : {-1, 1}) {
            const QByteArray when = filled < 0 ? "while reading, " : "half filled, ";
            QTest::newRow(when + "save") << filled << "save";
            QTest::newRow(when + "visit") << filled << "visit";
            QTest::newRow(when + "today") << filled << "today";
        }
    }
    void actingDuringTheLoadSeesTheWholeFile()
    {
        QFETCH(int, filledFirst);
        QFETCH(QString, action);
        QStringList lines;
        // Fifteen days of one day line and 300 pages each, 4515 lines, so the load is still
        // running when the test acts.
        for (int day = 1; day <= 15; ++day) {
            // Pads the day to two digits, giving "01.03.08" through "15.03.08".
            lines << QStringLiteral("## %1.03.08").arg(day, 2, 10, QLatin1Char('0'));
            for (int page = 0; page < 300; ++page)
                lines << QStringLiteral("Page %1 - http://h/%1 - %2.03.08").arg(page).arg(day);
        }
        const QString path = dir_.filePath(QStringLiteral("History.Ini"));
        QVERIFY(!TextFile::writeLines(path, lines));

        THistoryStore store;
        fixClock(store);
        QAbstractItemModelTester tester(store.model());
        store.beginLoad(path);
        if (filledFirst > 0) {
            store.whenRead().waitForFinished();
            // One batch of size 1 does not finish the load, so false comes back.
            QVERIFY(!store.fillSome(filledFirst));
        }
        QStringList expected = lines;
        if (action == "save") {
            // The save completes the load first, so the written file is the whole history.
            QVERIFY(!store.SaveHistory(path));
        } else if (action == "visit") {
            // The visit does not take the rest at once: it waits for the load, and the batches
            // go on. Today is the file's last day: the visit goes after that day's pages.
            QVERIFY(store.RecordVisit("Late", "http://late/"));
            // The visit returned true but left the load running, so the batches go on.
            QVERIFY(store.loading());
            store.whenRead().waitForFinished();
            while (!store.fillSome(300)) {
            }
            expected << "Late - http://late/ - 15.03.08 10:40:57";
            QCOMPARE(store.TodayIndex(), 14 * 301);
            // The same page again in the same second is not recorded twice, even across the load.
            QVERIFY(!store.RecordVisit("Late", "http://late/"));
        } else {
            store.AddTodayNode();
            // AddTodayNode finds 15.03.08 in the file instead of adding a day, so the expected
            // lines stay as written.
            QCOMPARE(store.TodayIndex(), 14 * 301);
        }
        QVERIFY(!store.loading());
        // With the load over, one more fillSome has nothing to add and returns true at once.
        QVERIFY(store.fillSome(1));
        QCOMPARE(store.fileLines(), expected);
        // The file on disk is unchanged: untouched for visit and today, rewritten with the same
        // lines for save.
        QCOMPARE(TextFile::readLines(path).lines, lines);
    }

    // The save writes the pages' bytes straight out; the file must be what the lines say,
    // written the way every data file is written.
    void saveWritesTheLinesOfTheTree()
    {
        // Holds a byte order mark, a lone CR inside a line, Windows-1252 and UTF-8 text, a bare
        // "##", an empty line, a "## " day and no final line end.
        const QString path = writeFile(dir_, "\xef\xbb\xbfstray\r\n## 13.03.08\r\na\rb\r\n"
                                             "caf\xe9 - x\r\n\xc3\xa9t\xc3\xa9\r\n##\r\n\r\n## \r\n"
                                             "## 14.03.08\r\nlast");
        THistoryStore store;
        fixClock(store);
        QVERIFY(!store.LoadHistory(path));
        store.AddTodayNode();
        QVERIFY(store.RecordVisit("## Hash title", "http://h/"));
        const QString saved = dir_.filePath("saved.ini");
        const QString written = dir_.filePath("written.ini");
        QVERIFY(!store.SaveHistory(saved));
        QVERIFY(!TextFile::writeLines(written, store.fileLines()));
        // SaveHistory must write byte for byte what TextFile::writeLines makes of fileLines.
        QCOMPARE(readFile(saved), readFile(written));
        QCOMPARE(store.fileLines().mid(0, 5),
                 (QStringList{"stray", "## 13.03.08", "a\rb", QString::fromUtf8("caf\u00e9 - x"),
                              QString::fromUtf8("\u00e9t\u00e9")}));
        THistoryStore back;
        QVERIFY(!back.LoadHistory(saved));
        // Reading the saved file gives back as many lines as the store held.
        QCOMPARE(back.fileLines().size(), store.fileLines().size());
    }

    void loadReportsAnUnreadableFile()
    {
        THistoryStore store;
        store.beginLoad(dir_.path());
        // finishLoad ends the load without waiting first on whenRead.
        store.finishLoad();
        // Reading a folder fails, so the error is kept and the tree stays empty.
        QVERIFY(store.loadError().has_value());
        QVERIFY(!store.loading());
        QCOMPARE(store.model()->rowCount(), 0);
    }

    void openAddress_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("address");
        // Read from the right-hand end: a title may hold the separator, the time stamp never.
        QTest::newRow("plain entry")
            << "Start Page - file:///C:/Pages/start.htm - 3/14/2008 9:02:11 AM"
            << "file:///C:/Pages/start.htm";
        QTest::newRow("separator in the title")
            << "Self-Help - Books - http://books.example/self-help - 11.12.26 09:02:11"
            << "http://books.example/self-help";
        QTest::newRow("hyphens in title, address and date")
            << "Re-read - http://my-shop.example/a-b - 2008-03-14 09:02:11"
            << "http://my-shop.example/a-b";
        // An empty title still leaves two separators, so the address is found.
        QTest::newRow("empty title") << " - http://t/ - 3/14/2008"
                                     << "http://t/";
        QTest::newRow("empty address") << "Title -  - 3/14/2008"
                                       << "";
        // The two separators share a blank, so there is no address between them.
        QTest::newRow("separators overlapping") << "a - - b"
                                                << "";
        // A day's text has no separator at all.
        QTest::newRow("a date node's text") << "3/14/2008"
                                            << "";
        // With one separator there is nothing to split off as the time stamp.
        QTest::newRow("one separator only") << "Title - http://t/"
                                            << "";
        QTest::newRow("empty") << ""
                               << "";
    }

    void openAddress()
    {
        QFETCH(QString, text);
        QFETCH(QString, address);
        QCOMPARE(THistoryStore::OpenAddress(text), address);
    }
};

// QTEST_MAIN makes the application object the model needs and runs each private slot as a test.
QTEST_MAIN(HistoryStoreTest)
#include "HistoryStoreTest.moc"
