/*
 * Drives the History page through the calls the main window makes and through simulated keys and
 * mouse input, then checks what reaches the history model, the saved file, the recorded navigation
 * and the scripted questions. Each test gets a fresh temporary program folder and reset globals in
 * init. start then writes an optional History.Ini fixture, builds the program data with a German
 * locale and a clock that reads now_, and creates, shows and loads the page before adding today's
 * day. The tree shows a proxy over model(), so tests that pick pages by source rows go through
 * select. cleanup destroys the page before the data it was built on.
 */
#include "organiser/HistoryPage.h"

#include "ScriptedAsk.h"
#include "app/Globals.h"
#include "app/Navigation.h"
#include "app/PictureTable.h"
#include "app/ProgramData.h"
#include "browse/WindowList.h"
#include "organiser/HistoryFilter.h"
#include "organiser/HistoryStore.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QSortFilterProxyModel>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTreeView>
#include <QTreeWidget>
#include <QtTest>

namespace {

// Writes a fixture in full; a failed open or a short write stops the run, so no test ever reads a
// partial file.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write fixture");
}

// What an icon draws at the trees' size in one mode, to compare two icons as a person sees them.
QImage drawn(const QIcon &icon, QIcon::Mode mode)
{
    // Converting both images to one format makes the comparison depend on pixel content alone, not
    // on the format each pixmap came in.
    return icon.pixmap(PictureTable::Size, mode).toImage().convertToFormat(QImage::Format_ARGB32);
}

// Two days, the first with one page and the second with two, using CRLF line ends; the second
// day's pages are source rows 0 (Notes) and 1 (Mail).
const QByteArray Example = "## 14.03.08\r\n"
                           "Start Page - file:///C:/Pages/start.htm - 14.03.08 09:02:11\r\n"
                           "## 15.03.08\r\n"
                           "Notes - file:///C:/Pages/notes.htm - 15.03.08 10:40:57\r\n"
                           "Mail - http://mail.example/ - 15.03.08 10:41:30\r\n";

} // namespace

// The History page as the user and the main window use it.
class HistoryPageTest : public QObject
{
    Q_OBJECT

private:
    // Recreated in every init, so each test starts on an empty folder.
    std::unique_ptr<QTemporaryDir> dir_;
    std::unique_ptr<THistoryPage> page_;
    RecordingNavigation navigation_;
    ScriptedAsk ask_;
    // Made in start only after the fixture file is written, so it reads that file.
    std::unique_ptr<ProgramData> data_;
    // These references alias ask_'s fields, so the page and the test see the same lists and
    // answer.
    const QStringList &questions_ = ask_.questions;
    const QStringList &errors_ = ask_.errors;
    bool &answer_ = ask_.defaultAnswer;
    // The lambda given to the history reads this field on every call, so assigning it after start
    // still moves the history's time.
    QDateTime now_;

    // This is the filter proxy, not the store's model; tests that reason in source rows use
    // model() instead.
    QAbstractItemModel *view() { return page_->treeView()->model(); }
    THistoryModel *model() { return data_->history().model(); }

    // Starts the page as the main window does, on a program folder holding the given file.
    void start(const QByteArray &file, const QString &name = QStringLiteral("History.Ini"))
    {
        // A null array, as start(QByteArray()) passes, writes nothing and leaves any file already
        // in the folder, such as an earlier save, in place.
        if (!file.isNull())
            writeFile(dir_->filePath(name), file);
        data_ = std::make_unique<ProgramData>(Globals, dir_->path());
        data_->history().setLocale(QLocale(QLocale::German, QLocale::Germany));
        // Captures this, so every time query sees now_ as it stands when the query is made.
        data_->history().setClock([this] { return now_; });
        page_ = std::make_unique<THistoryPage>(*data_, ask_);
        page_->resize(260, 400);
        page_->show();
        page_->clearLabel();
        page_->LoadHistory();
        // Runs after loading; with now_ on 15.03.08 and Example ending on that day,
        // quietRunChangesNothing still sees two days.
        data_->addTodayNode();
    }

    void select(const QModelIndex &sourceIndex)
    {
        // The cast relies on the tree's model being a proxy; a source row the filter hides maps to
        // an invalid index.
        auto *proxy = static_cast<QAbstractProxyModel *>(view());
        page_->treeView()->setCurrentIndex(proxy->mapFromSource(sourceIndex));
    }

    // Types into the filter box as a person does and waits for the tree to follow.
    void typeFilter(const QString &words)
    {
        // The box must hold focus before keys are sent, and focus arrives through the window
        // system, hence the polling check.
        page_->activateWindow();
        page_->filterBox()->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), page_->filterBox());
        // Ctrl+A selects the old text so the typed keys replace it; for empty words a Backspace
        // erases the selection instead.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
        if (words.isEmpty())
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backspace);
        else
            QTest::keyClicks(QApplication::focusWidget(), words);
        // The filter may act on keys later than they arrive, so the check polls until its words
        // equal the typed text.
        auto *filter = static_cast<THistoryFilter *>(view());
        QTRY_COMPARE(filter->words(), words);
    }

    QModelIndex shownNode() const
    {
        // An empty selection gives an invalid index, which the tests read as nothing picked by the
        // user.
        const QModelIndexList selected = page_->treeView()->selectionModel()->selectedIndexes();
        return selected.isEmpty() ? QModelIndex() : selected.first();
    }

    // A double click as the window system delivers it: a click, then the second press.
    void doubleClick(const QModelIndex &index)
    {
        auto *tree = static_cast<QTreeView *>(page_->treeView());
        // A visual rectangle means nothing until the window is exposed.
        QVERIFY(QTest::qWaitForWindowExposed(page_.get()));
        const QPoint at = tree->visualRect(index).center();
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, at);
    }

    QByteArray savedFile()
    {
        QFile file(dir_->filePath("History.Ini"));
        // A missing or unreadable file reads as empty, so a comparison fails with a visible
        // difference instead of an error.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

private slots:
    void init()
    {
        dir_ = std::make_unique<QTemporaryDir>();
        // Reset to defaults so HistoryChanged and CurrentUrl never carry over between tests;
        // AppDir points at the fresh folder.
        Globals = TGlobals();
        Globals.AppDir = dir_->path();
        navigation_ = RecordingNavigation();
        // Opened addresses are only recorded in navigation_, so tests can read them back.
        setNavigation(&navigation_);
        ask_.questions.clear();
        ask_.errors.clear();
        answer_ = true;
        // 15 March 2008, 11:00, the same day as Example's last day.
        now_ = QDateTime(QDate(2008, 3, 15), QTime(11, 0, 0));
    }

    void cleanup()
    {
        page_.reset();
        data_.reset();
        setNavigation(nullptr);
    }

    void quietRunChangesNothing()
    {
        // The file is written under an upper-case name, yet both days load.
        start(Example, QStringLiteral("HISTORY.INI"));
        QAbstractItemModelTester tester(view());
        QCOMPARE(model()->rowCount(), 2);
        QCOMPARE(data_->history().TodayIndex(), 2);
        QVERIFY(!Globals.HistoryChanged);
        QVERIFY(errors_.isEmpty());

        // The same page again within its second is no change either.
        Globals.CurrentUrl = "file:///C:/Pages/notes.htm";
        // The clock goes back to the second already stored for Notes, so this visit matches an
        // existing entry to the second and leaves HistoryChanged unset.
        now_ = QDateTime(QDate(2008, 3, 15), QTime(10, 40, 57));
        data_->RecordVisit("Notes", Globals.CurrentUrl);
        QVERIFY(!Globals.HistoryChanged);
    }

    void visitsReachTheFile()
    {
        start(QByteArray());
        // With no file, only today's empty day is there.
        QCOMPARE(model()->rowCount(), 1);
        Globals.CurrentUrl = "http://a.example/";
        data_->RecordVisit("A", Globals.CurrentUrl);
        QVERIFY(Globals.HistoryChanged);
        page_->SaveHistory();
        // The saved form is a "## date" line, then "title - address - date time", each line ending
        // in CRLF.
        QCOMPARE(savedFile(),
                 QByteArray("## 15.03.08\r\nA - http://a.example/ - 15.03.08 11:00:00\r\n"));

        // The next start the same day goes on under the same day.
        now_ = now_.addSecs(60);
        // The null array leaves the saved file as it is, so the new data reads it back and B joins
        // the same day: one day with two pages.
        start(QByteArray());
        data_->RecordVisit("B", Globals.CurrentUrl);
        QCOMPARE(model()->rowCount(), 1);
        QCOMPARE(model()->rowCount(model()->index(0, 0)), 2);
    }

    void unreadableFileReported()
    {
        // A folder where the file should be makes reading fail; the page reports it and still
        // starts on today's day.
        QDir(dir_->path()).mkdir("History.Ini");
        start(QByteArray());
        QCOMPARE(errors_.size(), 1);
        QCOMPARE(model()->rowCount(), 1);
        QVERIFY(errors_.first().contains("nothing is saved over it"));
        // Told once: the save at the end writes nothing over it and says no more.
        page_->SaveHistory();
        QCOMPARE(errors_.size(), 1);
        // The folder is still there, so the save wrote nothing over it.
        QVERIFY(QFileInfo(dir_->filePath("History.Ini")).isDir());
    }

    void deleteKeyAsksFirst()
    {
        start(Example);
        QAbstractItemModelTester tester(view());
        auto *tree = page_->treeView();

        // Nothing selected: no question.
        tree->selectionModel()->clear();
        // Without a selection, Delete asks no question.
        QTest::keyClick(tree, Qt::Key_Delete);
        QVERIFY(questions_.isEmpty());

        select(model()->index(0, 0));
        // A refused question leaves both days and HistoryChanged unset.
        answer_ = false;
        QTest::keyClick(tree, Qt::Key_Delete);
        QCOMPARE(questions_,
                 QStringList{"Do You want to Delete the Web Page from History - 14.03.08 ?"});
        QCOMPARE(model()->rowCount(), 2);
        QVERIFY(!Globals.HistoryChanged);

        answer_ = true;
        QTest::keyClick(tree, Qt::Key_Delete);
        QCOMPARE(model()->rowCount(), 1);
        QCOMPARE(model()->index(0, 0).data().toString(), QStringLiteral("15.03.08"));
        QVERIFY(Globals.HistoryChanged);

        // Another key asks nothing.
        select(model()->index(0, 0));
        // Only Delete asks, so the count stays at the two questions already asked.
        QTest::keyClick(tree, Qt::Key_A);
        QCOMPARE(questions_.size(), 2);
    }

    void clearAsksAndKeepsToday()
    {
        start(Example);
        page_->treeView()->selectionModel()->clear();
        answer_ = false;
        page_->clearButton()->click();
        // With nothing selected the name in the question is empty, which leaves two spaces before
        // the "?".
        QCOMPARE(questions_, QStringList{"Do You want to Clear All Browsing History -  ?"});
        QCOMPARE(model()->rowCount(), 2);
        QVERIFY(!Globals.HistoryChanged);

        // With a page selected, its whole text goes into the question; afterwards only today's day
        // remains, and it is empty.
        select(model()->index(0, 0, model()->index(1, 0)));
        answer_ = true;
        page_->clearButton()->click();
        QCOMPARE(questions_.last(), "Do You want to Clear All Browsing History - "
                                    "Notes - file:///C:/Pages/notes.htm - 15.03.08 10:40:57 ?");
        QCOMPARE(model()->rowCount(), 1);
        QCOMPARE(model()->rowCount(model()->index(0, 0)), 0);
        QVERIFY(Globals.HistoryChanged);
    }

    void clickShowsTextDoubleClickOpens()
    {
        start(Example);
        auto *tree = page_->treeView();
        select(model()->index(0, 0, model()->index(0, 0)));
        const QModelIndex shown = tree->currentIndex();
        // Emitting the signals directly tests the page's handlers without needing mouse positions.
        emit tree->clicked(shown);
        QCOMPARE(page_->label()->text(),
                 "Start Page - file:///C:/Pages/start.htm - 14.03.08 09:02:11");
        emit tree->doubleClicked(shown);
        // Only the address part of the page's text is opened.
        QCOMPARE(navigation_.opened, QStringList{"file:///C:/Pages/start.htm"});

        tree->selectionModel()->clear();
        // The index passed is still valid, yet nothing more opens, so opening goes by the
        // selection and not by the signal's index.
        emit tree->doubleClicked(shown);
        QCOMPARE(navigation_.opened.size(), 1);
    }

    void filterShowsMatchingPagesOnly()
    {
        // An empty third day, which shows only when there are no words.
        start(Example + "## 16.03.08\r\n");
        QAbstractItemModelTester tester(view());
        const QStringList before = data_->history().fileLines();

        typeFilter("NOTES");
        QCOMPARE(view()->rowCount(), 1);
        const QModelIndex day = view()->index(0, 0);
        QCOMPARE(day.data().toString(), QStringLiteral("15.03.08"));
        QCOMPARE(view()->rowCount(day), 1);
        QVERIFY(view()->index(0, 0, day).data().toString().startsWith("Notes"));

        // A day's own text is no match; a page's time stamp is.
        typeFilter("16.03");
        QCOMPARE(view()->rowCount(), 0);
        typeFilter("14.03.08 09");
        QCOMPARE(view()->rowCount(), 1);

        // Deleting through the filtered tree deletes that page and no other.
        typeFilter("mail.example");
        // Selects the Mail page of 15.03.08; answer_ is still true from init, so Delete removes
        // it, leaving Notes, and the filtered tree is emptied.
        select(model()->index(1, 0, model()->index(1, 0)));
        QTest::keyClick(page_->treeView(), Qt::Key_Delete);
        QCOMPARE(model()->rowCount(model()->index(1, 0)), 1);
        QCOMPARE(view()->rowCount(), 0);

        typeFilter("");
        QCOMPARE(view()->rowCount(), 3);
        QStringList expected = before;
        expected.removeAt(4);
        QCOMPARE(data_->history().fileLines(), expected);
    }

    void doubleClickOnDayOpensAndClosesIt()
    {
        start(Example);
        auto *tree = static_cast<QTreeView *>(page_->treeView());
        const QModelIndex day = view()->index(1, 0);
        QVERIFY(!tree->isExpanded(day));
        // The first double click opens the day and the second closes it again.
        for (bool expanded : {true, false}) {
            doubleClick(day);
            QCOMPARE(tree->isExpanded(day), expanded);
        }
        // A day's text is never taken for an address, nor recorded as a visit.
        QVERIFY(navigation_.opened.isEmpty());
        QVERIFY(!Globals.HistoryChanged);
    }

    void titleWithSeparatorOpensItsAddress()
    {
        // The title itself holds " - ", yet only the address is opened.
        start("## 15.03.08\r\nSelf-Help - Books - http://books.example/ - 15.03.08 10:40:57\r\n");
        auto *tree = static_cast<QTreeView *>(page_->treeView());
        tree->expandAll();
        const QModelIndex entry = view()->index(0, 0, view()->index(0, 0));
        doubleClick(entry);
        QCOMPARE(navigation_.opened, QStringList{"http://books.example/"});
    }

    void filteringNeverPicksForTheUser()
    {
        start(Example);
        QAbstractItemModelTester tester(view());
        const QModelIndex notes = model()->index(0, 0, model()->index(1, 0));
        select(notes);
        QCOMPARE(shownNode().data().toString(), notes.data().toString());

        // Hidden by the filter: nothing is selected in its place, so Delete removes nothing.
        typeFilter("mail");
        // Only Mail shows under 15.03.08; Notes is hidden, and nothing is selected in its place.
        QCOMPARE(view()->rowCount(view()->index(0, 0)), 1);
        QVERIFY(!shownNode().isValid());
        QTest::keyClick(page_->treeView(), Qt::Key_Delete);
        QVERIFY(questions_.isEmpty());
        QCOMPARE(model()->rowCount(model()->index(1, 0)), 2);

        // Shown again: the user's own pick comes back.
        typeFilter("");
        // The pick comes back both without words and with words that match it.
        QCOMPARE(shownNode().data().toString(), notes.data().toString());
        typeFilter("notes");
        QCOMPARE(shownNode().data().toString(), notes.data().toString());
    }

    void filterFollowsTheKeysAndKeepsOpenDays()
    {
        start(Example);
        auto *tree = static_cast<QTreeView *>(page_->treeView());
        // This opens 14.03.08; while filtered, row 0 is 15.03.08, which the filter opened itself.
        tree->expand(view()->index(0, 0));
        typeFilter("mail");
        QCOMPARE(view()->rowCount(), 1);
        QVERIFY(tree->isExpanded(view()->index(0, 0)));

        // A key is searched for once the keys already waiting are taken.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_X);
        // Right after the key the tree still shows the old result; the deferred search for "mailx"
        // then empties it.
        QCOMPARE(view()->rowCount(), 1);
        QTRY_COMPARE(view()->rowCount(), 0);

        // Without words, the days the user had open are open again, and no others.
        typeFilter("");
        QVERIFY(tree->isExpanded(view()->index(0, 0)));
        // 15.03.08, opened only by the filter, is closed again.
        QVERIFY(!tree->isExpanded(view()->index(1, 0)));
    }

    // A word most pages hold opens the days from the top until a few thousand pages show: a
    // long history would otherwise lay out every page at once.
    void broadSearchOpensTheFirstDaysOnly()
    {
        QByteArray file;
        // Days 11.03.08 to 13.03.08, with 3000 pages each, and every page holds "site".
        for (int day = 1; day <= 3; ++day) {
            file += "## 1" + QByteArray::number(day) + ".03.08\r\n";
            for (int n = 0; n < 3000; ++n)
                file += "Page " + QByteArray::number(n) + " - http://site.example/ - 1" +
                        QByteArray::number(day) + ".03.08 10:00:00\r\n";
        }
        start(file);
        auto *tree = static_cast<QTreeView *>(page_->treeView());
        typeFilter("site");
        // Of 9000 matches, the first two days open with 6000 pages between them, and the third
        // stays closed.
        QCOMPARE(view()->rowCount(), 3);
        QVERIFY(tree->isExpanded(view()->index(0, 0)));
        QVERIFY(tree->isExpanded(view()->index(1, 0)));
        QVERIFY(!tree->isExpanded(view()->index(2, 0)));
        // A narrower word shows few enough to open every day.
        typeFilter("page 299");
        for (int row = 0; row < view()->rowCount(); ++row)
            QVERIFY(tree->isExpanded(view()->index(row, 0)));
    }

    void visitShowsWhileFiltered()
    {
        start(Example);
        typeFilter("fresh");
        QCOMPARE(view()->rowCount(), 0);
        Globals.CurrentUrl = "http://fresh.example/";
        // The new page holds "fresh", so today's day appears with that one page while the words
        // stay set.
        data_->RecordVisit("Fresh", Globals.CurrentUrl);
        QCOMPARE(view()->rowCount(), 1);
        QCOMPARE(view()->rowCount(view()->index(0, 0)), 1);
    }

    // A history page and an open window with the same picture numbers look the same, plain
    // and selected: the history once drew its own table, and picture 14 differed.
    void picturesMatchTheWindowList()
    {
        start(Example);
        QTreeWidget windows;
        QComboBox addresses;
        // A window list on its own widgets gives the icon an open window gets; the page's icon
        // must match it in both modes yet differ between them.
        WindowList list(&windows, &addresses);
        list.append(QStringLiteral("Notes"));
        const QIcon window = windows.topLevelItem(0)->icon(0);
        const QModelIndex day = view()->index(0, 0);
        const QIcon entry = view()->index(0, 0, day).data(Qt::DecorationRole).value<QIcon>();
        for (QIcon::Mode mode : {QIcon::Normal, QIcon::Selected})
            QCOMPARE(drawn(entry, mode), drawn(window, mode));
        QVERIFY(drawn(entry, QIcon::Normal) != drawn(entry, QIcon::Selected));
        const QIcon dayIcon = day.data(Qt::DecorationRole).value<QIcon>();
        QCOMPARE(drawn(dayIcon, QIcon::Normal),
                 drawn(PictureTable::icon(PictureTable::MainList, PictureTable::DateNode),
                       QIcon::Normal));
    }

    void picturesAndDrag()
    {
        start(Example);
        const QModelIndex day = view()->index(0, 0);
        const QModelIndex entry = view()->index(0, 0, day);
        // Compares the stored picture numbers only: 16 for a day, 13 for a page, and 14 for a
        // selected page.
        QCOMPARE(day.data(THistoryItem::PictureRole).toInt(), 16);
        QCOMPARE(entry.data(THistoryItem::PictureRole).toInt(), 13);
        QCOMPARE(entry.data(THistoryItem::SelectedPictureRole).toInt(), 14);
        QVERIFY(!entry.data(Qt::DecorationRole).value<QIcon>().isNull());
        QVERIFY(!(view()->flags(entry) & Qt::ItemIsEditable));
        QVERIFY(view()->flags(entry) & Qt::ItemIsDragEnabled);
        // mimeData returns a new object owned by the caller, and its text is the page's whole
        // line.
        std::unique_ptr<QMimeData> mime(view()->mimeData({entry}));
        QCOMPARE(mime->text(), entry.data().toString());
    }
};

// The tests show widgets and send them keys and clicks, which needs a widgets application.
QTEST_MAIN(HistoryPageTest)
#include "HistoryPageTest.moc"
