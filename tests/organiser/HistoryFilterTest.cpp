#include "organiser/HistoryFilter.h"

#include <QAbstractItemModelTester>
#include <QTest>

// The filter against the plain rule it stands for: a page is shown, under its day, when its
// own text holds the words without regard to case; a day never for its own text.
class HistoryFilterTest : public QObject
{
    Q_OBJECT

    THistoryModel model_;
    THistoryFilter filter_;

    void day(const QString &date, const QStringList &pages)
    {
        model_.appendDay(date);
        for (const QString &page : pages)
            model_.appendPage(model_.dayCount() - 1, page);
    }

    // What the filter shows, one line per day: "date: page | page".
    QStringList shown() const
    {
        QStringList lines;
        for (int row = 0; row < filter_.rowCount(); ++row) {
            const QModelIndex dayIndex = filter_.index(row, 0);
            QStringList pages;
            for (int page = 0; page < filter_.rowCount(dayIndex); ++page) {
                const QModelIndex shownPage = filter_.index(page, 0, dayIndex);
                // Each shown page is the source's page and maps back to itself.
                [&] {
                    QCOMPARE(filter_.mapFromSource(filter_.mapToSource(shownPage)), shownPage);
                }();
                pages << shownPage.data().toString();
            }
            lines << dayIndex.data().toString() + QStringLiteral(": ") +
                         pages.join(QStringLiteral(" | "));
        }
        return lines;
    }

    // The same by the rule, from the source.
    QStringList expected(const QString &words) const
    {
        QStringList lines;
        for (int row = 0; row < model_.dayCount(); ++row) {
            const QModelIndex dayIndex = model_.index(row, 0);
            QStringList pages;
            for (int page = 0; page < model_.rowCount(dayIndex); ++page) {
                const QString text = model_.text(model_.index(page, 0, dayIndex));
                if (text.contains(words, Qt::CaseInsensitive))
                    pages << text;
            }
            if (words.isEmpty() || (!pages.isEmpty() && model_.day(row).date))
                lines << model_.day(row).text + QStringLiteral(": ") +
                             pages.join(QStringLiteral(" | "));
        }
        return lines;
    }

    void fill()
    {
        day("14.03.08", {"Start Page - file:///C:/start.htm - 14.03.08 09:02:11",
                         "Mail - http://mail.example/ - 14.03.08 09:40:00",
                         "ABC - http://abc.example/ - 14.03.08 10:00:00"});
        day("15.03.08", {"Notes - file:///C:/notes.htm - 15.03.08 10:40:57",
                         "Été à Paris - http://xn--t-bga.example/ - 15.03.08 11:00:00",
                         "Kelvin \u212A scale - http://k.example/ - 15.03.08 12:00:00",
                         "Zeta - http://zeta.example/ - 15.03.08 12:30:00"});
        day("16.03.08", {});
        day("17.03.08", {"mail archive - http://lists.example/MAIL - 17.03.08 08:00:00"});
    }

private slots:
    void init()
    {
        model_.removeRows(0, model_.rowCount());
        filter_.setWords({});
        filter_.setSourceModel(&model_);
        fill();
    }

    void wordsShowWhatTheRuleShows_data()
    {
        QTest::addColumn<QString>("words");
        QTest::newRow("everything") << "";
        QTest::newRow("case of the words") << "MAIL";
        QTest::newRow("a day's text is no match") << "16.03";
        QTest::newRow("time stamp") << "14.03.08 09";
        QTest::newRow("first bytes of a day") << "start";
        QTest::newRow("last bytes of a day") << "12:30:00";
        // The end of one page and the start of the next stand side by side in the day's buffer.
        QTest::newRow("across two pages") << "11mail";
        QTest::newRow("across two pages, spaced") << "00abc";
        QTest::newRow("letters outside ASCII") << "ÉTÉ À";
        QTest::newRow("Kelvin sign found by its letter") << "k scale";
        QTest::newRow("letter found by the Kelvin sign") << "\u212Aelvin";
        QTest::newRow("rare byte in the middle") << "aZ";
        QTest::newRow("longer than any page") << QString(300, u'a');
        QTest::newRow("nowhere") << "qqq";
        QTest::newRow("one letter") << "z";
    }

    void wordsShowWhatTheRuleShows()
    {
        QFETCH(QString, words);
        QAbstractItemModelTester tester(&filter_,
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        filter_.setWords(words);
        QCOMPARE(shown(), expected(words));
    }

    // Typing narrows among the pages shown, deleting widens again: after every key the tree
    // is what the words alone would show.
    void typingAndDeleting_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::newRow("type and delete") << QStringList{"m", "ma", "mai", "mail", "mai", "m", ""};
        QTest::newRow("words that no longer hold the last")
            << QStringList{"mail", "mail.", "ail.", "notes", "note"};
        QTest::newRow("narrow to nothing and back") << QStringList{"z", "zq", "z", "ze", "zeta"};
        QTest::newRow("into letters outside ASCII") << QStringList{"é", "ét", "été", "ÉTÉ À P"};
    }

    void typingAndDeleting()
    {
        QFETCH(QStringList, steps);
        QAbstractItemModelTester tester(&filter_,
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        for (const QString &words : steps) {
            filter_.setWords(words);
            QCOMPARE(shown(), expected(words));
        }
    }

    // The store changes under a filtered tree: pages and days come and go, and the tree follows
    // without being worked out afresh.
    void changesWhileFiltered_data()
    {
        QTest::addColumn<QString>("words");
        QTest::newRow("some pages of some days") << "mail";
        QTest::newRow("a page of each day") << "0";
        QTest::newRow("none") << "nowhere";
        QTest::newRow("no words") << "";
    }

    void changesWhileFiltered()
    {
        QFETCH(QString, words);
        QAbstractItemModelTester tester(&filter_,
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        // Typed letter by letter, so that the shorter words' pages are kept for a deletion.
        filter_.setWords(words.left(1));
        filter_.setWords(words);
        const auto check = [&] { QCOMPARE(shown(), expected(words)); };

        // A visit to a shown day, to a day not shown, and a new day.
        model_.appendPage(0, "Webmail - http://webmail.example/ - 14.03.08 11:00:00");
        check();
        model_.appendPage(2, "More mail - http://more.example/ - 16.03.08 10:00:00");
        check();
        model_.appendPage(2, "Nothing - http://nothing.example/ - 16.03.08 10:00:01");
        check();
        day("18.03.08", {"Mail again - http://mail.example/ - 18.03.08 07:00:00"});
        check();

        // A page before the shown ones: those after it move up.
        model_.removeRow(0, model_.index(0, 0));
        check();
        // A shown page; the last shown page of its day, which goes with it.
        model_.removeRow(0, model_.index(0, 0));
        check();
        model_.removeRow(0, model_.index(4, 0));
        check();
        // Whole days, shown and not.
        model_.removeRows(1, 2);
        check();
        model_.removeRows(0, 1);
        check();

        // A letter deleted shows what the history holds now, not what it held.
        filter_.setWords(words.left(1));
        QCOMPARE(shown(), expected(words.left(1)));

        // Without words again, everything left is there.
        filter_.setWords({});
        QCOMPARE(shown(), expected({}));
    }

    void daysKeepTheirOrder()
    {
        day("13.03.08", {"Older mail - http://old.example/ - 13.03.08 23:59:59"});
        filter_.setWords("mail");
        QStringList days;
        for (int row = 0; row < filter_.rowCount(); ++row)
            days << filter_.index(row, 0).data().toString();
        QCOMPARE(days, (QStringList{"14.03.08", "17.03.08", "13.03.08"}));
    }

    // The tree lays a page out without asking whether it has pages of its own.
    void pagesNeverHaveChildren()
    {
        filter_.setWords("mail");
        const QModelIndex day = filter_.index(0, 0);
        QVERIFY(!(filter_.flags(day) & Qt::ItemNeverHasChildren));
        QVERIFY(filter_.flags(filter_.index(0, 0, day)) & Qt::ItemNeverHasChildren);
    }
};

QTEST_MAIN(HistoryFilterTest)
#include "HistoryFilterTest.moc"
