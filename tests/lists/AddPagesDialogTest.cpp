/*
 * Tests the add-pages dialog, wired to a favorites shell list and a lists panel the way the frame
 * wires them. init writes two lists into a temporary program folder, News with one page and Tools
 * with two, and loads them. It also makes a favorites folder with two .Url shortcuts and a
 * subfolder. Choosing a row in ListView1 fills the box ListBox1 and sends listChosen to the panel.
 * Drops from favorites add addresses to the box, Delete asks before removing one, OKBtn1 saves the
 * box to the chosen list, and closing writes the details file. ask_ answers questions from its
 * queue or its default answer and records every question, information and error for the tests to
 * check.
 */
#include "lists/AddPagesDialog.h"

#include "ListFixture.h"
#include "ScriptedAsk.h"
#include "app/Globals.h"
#include "app/ProgramData.h"
#include "controls/GlowButton.h"
#include "controls/ShellList.h"
#include "lists/ListStore.h"
#include "lists/ListsPage.h"
#include "organiser/Shortcut.h"

#include <QDir>
#include <QFile>
#include <QFileSystemModel>
#include <QLabel>
#include <QListWidget>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

class AddPagesDialogTest : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void choosingAListFillsTheBoxAndThePanel();
    void dropAddsShortcutsOnceSkippingFolders();
    void caseOnlyDifferenceIsNotAdded();
    void scriptShortcutIsNotAdded();
    void unreadableShortcutIsSkippedAndTheRestAdded();
    void dropsComeOnlyFromFavorites();
    void deleteKeyAsksFirst();
    void saveWithEmptyBoxEmptiesTheList();
    void saveWithoutListSaysSo();
    void otherListWithChangesAsksToSave_data();
    void otherListWithChangesAsksToSave();
    void showingAgainSelectsTheListOrClearsTheBox();
    void goneListIsNeverWrittenSilently();
    void closeWritesDetailsAndClearsTheFlag();
    void failedWriteKeepsTheFlag();

private:
    void openDialog();
    void chooseList(int row);
    void selectFavorites(const QStringList &names);
    void writeShortcut(const QString &name, const QString &address);
    QStringList box() const { return dialog_->entries(); }
    template <typename T> T *control(const char *name) const
    {
        return dialog_->findChild<T *>(QLatin1String(name));
    }

    // Held by pointer so that init creates fresh folders and cleanup deletes them for every test.
    std::unique_ptr<QTemporaryDir> dir_;
    std::unique_ptr<QTemporaryDir> favoritesDir_;
    std::unique_ptr<ProgramData> data_;
    ScriptedAsk ask_;
    std::unique_ptr<TPTShellList> favorites_;
    std::unique_ptr<TListsPage> panel_;
    std::unique_ptr<TListAddURL1> dialog_;
};

void AddPagesDialogTest::init()
{
    dir_ = std::make_unique<QTemporaryDir>();
    favoritesDir_ = std::make_unique<QTemporaryDir>();
    // The process-wide settings are reset, and AppDir is pointed at this test's folder.
    Globals = TGlobals();
    Globals.AppDir = dir_->path();
    writeListFiles(dir_->path(), {{"News", {"https://news.example/"}},
                                  {"Tools", {"https://calc.example/", "https://units.example/"}}});
    data_ = std::make_unique<ProgramData>(Globals, dir_->path());
    // loadLists returns false when it succeeds; the same holds for writeShortcutFile below.
    QVERIFY(!data_->loadLists());
    ask_ = ScriptedAsk();
    writeShortcut("Alpha", "https://alpha.example/");
    writeShortcut("Beta", "https://beta.example/");
    QVERIFY(QDir(favoritesDir_->path()).mkdir("Folder"));
    favorites_ = std::make_unique<TPTShellList>(ask_);
    favorites_->setPath(favoritesDir_->path());
    // The file-system model fills asynchronously, so the test waits for its three rows: Alpha.Url,
    // Beta.Url and Folder.
    QTRY_COMPARE(favorites_->model()->rowCount(favorites_->rootIndex()), 3);
    panel_ = std::make_unique<TListsPage>(*data_, ask_);
    dialog_ = std::make_unique<TListAddURL1>(*data_, ask_);
    // Wired as the frame wires it: drops from the favorites list, the chosen list on the panel.
    dialog_->setFavoritesDrag([this](const QObject *source) -> std::optional<QStringList> {
        if (source != favorites_.get())
            return std::nullopt;
        return favorites_->selectedPaths();
    });
    // Choosing a list in the dialog shows that list on the panel.
    connect(dialog_.get(), &TListAddURL1::listChosen, panel_.get(), &TListsPage::showList);
}

void AddPagesDialogTest::cleanup()
{
    // Torn down in reverse order: the dialog and panel hold data_ and ask_, and the model needs
    // its folder until it is destroyed.
    dialog_.reset();
    panel_.reset();
    favorites_.reset();
    data_.reset();
    favoritesDir_.reset();
    dir_.reset();
}

void AddPagesDialogTest::writeShortcut(const QString &name, const QString &address)
{
    // The .Url suffix is what makes the file a shortcut; the name before it is what
    // selectFavorites matches.
    QVERIFY(!writeShortcutFile(favoritesDir_->filePath(name + ".Url"), address));
}

void AddPagesDialogTest::openDialog()
{
    dialog_->openModeless();
    // Waiting for exposure ensures clicks land on laid-out widgets.
    QVERIFY(QTest::qWaitForWindowExposed(dialog_.get()));
}

void AddPagesDialogTest::chooseList(int row)
{
    auto *view = control<QListWidget>("ListView1");
    // Items are painted in the viewport, so the click goes to the centre of the row's rectangle
    // there.
    const QRect item = view->visualItemRect(view->item(row));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, item.center());
}

void AddPagesDialogTest::selectFavorites(const QStringList &names)
{
    // Rows are selected by the name shown. The final count check fails here if a name was not
    // found, rather than later in the drop.
    favorites_->clearSelection();
    const QModelIndex root = favorites_->rootIndex();
    for (int row = 0; row < favorites_->model()->rowCount(root); ++row) {
        const QModelIndex index = favorites_->model()->index(row, 0, root);
        if (names.contains(index.data().toString()))
            favorites_->selectionModel()->select(index, QItemSelectionModel::Select |
                                                            QItemSelectionModel::Rows);
    }
    QCOMPARE(favorites_->selectedCount(), int(names.size()));
}

void AddPagesDialogTest::choosingAListFillsTheBoxAndThePanel()
{
    openDialog();
    QCOMPARE(control<QListWidget>("ListView1")->count(), 2);
    QCOMPARE(control<QListWidget>("ListView1")->item(1)->text(), QString("Tools"));
    // CurrentList is set to News before Tools is chosen, to show that choosing in the dialog moves
    // the panel but not CurrentList.
    Globals.CurrentList = "News";
    chooseList(1);
    QCOMPARE(box(), (QStringList{"https://calc.example/", "https://units.example/"}));
    QCOMPARE(panel_->label()->text(), QString("Tools - about Tools"));
    QCOMPARE(panel_->treeView()->currentIndex().data().toString(), QString("Tools - about Tools"));
    QCOMPARE(Globals.CurrentList, QString("News"));
}

void AddPagesDialogTest::dropAddsShortcutsOnceSkippingFolders()
{
    openDialog();
    chooseList(0);
    // A folder among the shortcuts is skipped without an error. Dropping the same pair again adds
    // nothing, so the box stays at 3.
    selectFavorites({"Alpha.Url", "Folder", "Beta.Url"});
    dialog_->ListBox1DragDrop(favorites_.get());
    QCOMPARE(box(), (QStringList{"https://news.example/", "https://alpha.example/",
                                 "https://beta.example/"}));
    dialog_->ListBox1DragDrop(favorites_.get());
    QCOMPARE(box().size(), 3);
    QVERIFY(ask_.errors.isEmpty());
    // Only Save changes the list.
    QCOMPARE(data_->lists().ListPages("News"), QStringList{"https://news.example/"});
}

void AddPagesDialogTest::caseOnlyDifferenceIsNotAdded()
{
    // An upper-case copy of News's address matches it when case is ignored, so it is not added.
    writeShortcut("Loud", "HTTPS://NEWS.EXAMPLE/");
    QTRY_COMPARE(favorites_->model()->rowCount(favorites_->rootIndex()), 4);
    openDialog();
    chooseList(0);
    selectFavorites({"Loud.Url"});
    dialog_->ListBox1DragDrop(favorites_.get());
    QCOMPARE(box(), QStringList{"https://news.example/"});
}

void AddPagesDialogTest::scriptShortcutIsNotAdded()
{
    // A shortcut with a JavaScript: address is left out while Alpha in the same drop is added.
    writeShortcut("Bookmarklet", "JavaScript:alert(document.cookie)");
    QTRY_COMPARE(favorites_->model()->rowCount(favorites_->rootIndex()), 4);
    openDialog();
    chooseList(0);
    selectFavorites({"Alpha.Url", "Bookmarklet.Url"});
    dialog_->ListBox1DragDrop(favorites_.get());
    QCOMPARE(box(), (QStringList{"https://news.example/", "https://alpha.example/"}));
}

void AddPagesDialogTest::unreadableShortcutIsSkippedAndTheRestAdded()
{
    // A folder named like a shortcut cannot be read. It gives one error naming it, and the
    // shortcuts around it are still added in order.
    QVERIFY(QDir(favoritesDir_->path()).mkdir("Odd.Url"));
    QTRY_COMPARE(favorites_->model()->rowCount(favorites_->rootIndex()), 4);
    openDialog();
    chooseList(0);
    selectFavorites({"Alpha.Url", "Odd.Url", "Beta.Url"});
    dialog_->ListBox1DragDrop(favorites_.get());
    QCOMPARE(box(), (QStringList{"https://news.example/", "https://alpha.example/",
                                 "https://beta.example/"}));
    QCOMPARE(ask_.errors.size(), 1);
    QVERIFY(ask_.errors.first().contains("Odd.Url"));
}

void AddPagesDialogTest::dropsComeOnlyFromFavorites()
{
    openDialog();
    chooseList(0);
    selectFavorites({"Alpha.Url"});
    // Only the favorites list is accepted as a drag source; the panel's tree and nullptr are
    // refused. A drop from the tree leaves News's single page alone.
    QVERIFY(dialog_->ListBox1DragOver(favorites_.get()));
    QVERIFY(!dialog_->ListBox1DragOver(panel_->treeView()));
    QVERIFY(!dialog_->ListBox1DragOver(nullptr));
    dialog_->ListBox1DragDrop(panel_->treeView());
    QCOMPARE(box().size(), 1);
}

void AddPagesDialogTest::deleteKeyAsksFirst()
{
    openDialog();
    chooseList(1);
    auto *list = control<QListWidget>("ListBox1");
    list->setFocus();
    list->setCurrentRow(0);
    // With no answer queued, the question is recorded with the page's address, and the row stays.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Delete);
    QCOMPARE(ask_.questions, QStringList{"Do You want to Delete the Web Page from List - "
                                         "https://calc.example/ ?"});
    QCOMPARE(box().size(), 2);
    // A queued yes lets the second Delete remove the row and mark the box changed.
    ask_.answers.enqueue(true);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Delete);
    QCOMPARE(box(), QStringList{"https://units.example/"});
    QVERIFY(dialog_->boxChanged());
}

void AddPagesDialogTest::saveWithEmptyBoxEmptiesTheList()
{
    openDialog();
    chooseList(1);
    // The default yes answers every Delete in the loop until the box is empty.
    ask_.defaultAnswer = true;
    auto *list = control<QListWidget>("ListBox1");
    list->setFocus();
    while (list->count() > 0) {
        list->setCurrentRow(0);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Delete);
    }
    auto *save = control<TGlowButton>("OKBtn1");
    QTest::mouseClick(save, Qt::LeftButton, {}, save->rect().center());
    // Saving an empty box empties Tools only; News keeps its page, and ListsChanged is set.
    QCOMPARE(data_->lists().ListPages("Tools"), QStringList());
    QCOMPARE(data_->lists().ListPages("News"), QStringList{"https://news.example/"});
    QVERIFY(Globals.ListsChanged);
}

void AddPagesDialogTest::saveWithoutListSaysSo()
{
    // With no list chosen, Save gives one information and sets no flag.
    openDialog();
    auto *save = control<TGlowButton>("OKBtn1");
    QTest::mouseClick(save, Qt::LeftButton, {}, save->rect().center());
    QCOMPARE(ask_.informations.size(), 1);
    QVERIFY(!Globals.ListsChanged);
}

void AddPagesDialogTest::otherListWithChangesAsksToSave_data()
{
    QTest::addColumn<bool>("yes");
    QTest::addColumn<QStringList>("news");
    // A yes saves News with Alpha added; a no discards the drop.
    QTest::newRow("saved") << true
                           << QStringList{"https://news.example/", "https://alpha.example/"};
    QTest::newRow("dropped") << false << QStringList{"https://news.example/"};
}

void AddPagesDialogTest::otherListWithChangesAsksToSave()
{
    QFETCH(bool, yes);
    QFETCH(QStringList, news);
    openDialog();
    chooseList(0);
    selectFavorites({"Alpha.Url"});
    dialog_->ListBox1DragDrop(favorites_.get());
    // The answer is queued before the switch. Leaving News with an unsaved drop asks exactly once,
    // naming News, and the box then shows Tools either way.
    ask_.answers.enqueue(yes);
    chooseList(1);
    QCOMPARE(ask_.questions.size(), 1);
    QVERIFY(ask_.questions.first().contains("News"));
    QCOMPARE(data_->lists().ListPages("News"), news);
    QCOMPARE(box(), (QStringList{"https://calc.example/", "https://units.example/"}));
    // No changes since: choosing asks nothing.
    chooseList(0);
    QCOMPARE(ask_.questions.size(), 1);
}

void AddPagesDialogTest::showingAgainSelectsTheListOrClearsTheBox()
{
    openDialog();
    chooseList(1);
    // Reopening reselects Tools and reloads its two pages. Once Tools is gone from the files,
    // reopening empties the box and informs once, naming Tools.
    dialog_->close();
    openDialog();
    auto *view = control<QListWidget>("ListView1");
    QCOMPARE(view->currentItem()->text(), QString("Tools"));
    QCOMPARE(box().size(), 2);
    dialog_->close();
    writeListFiles(dir_->path(), {{"News", {"https://news.example/"}}});
    QVERIFY(!data_->loadLists());
    openDialog();
    QVERIFY(box().isEmpty());
    QCOMPARE(ask_.informations.size(), 1);
    QVERIFY(ask_.informations.first().contains("Tools"));
}

void AddPagesDialogTest::goneListIsNeverWrittenSilently()
{
    openDialog();
    chooseList(1);
    // The list is deleted elsewhere and a new list takes its row.
    writeListFiles(dir_->path(), {{"News", {"https://news.example/"}}, {"Other", {"x"}}});
    QVERIFY(!data_->loadLists());
    auto *save = control<TGlowButton>("OKBtn1");
    // Row 1 now holds Other. Save reports one error instead of writing Tools' pages there, so
    // Other keeps "x" and no flag is set.
    QTest::mouseClick(save, Qt::LeftButton, {}, save->rect().center());
    QCOMPARE(ask_.errors.size(), 1);
    QCOMPARE(data_->lists().ListPages("Other"), QStringList{"x"});
    QVERIFY(!Globals.ListsChanged);
}

void AddPagesDialogTest::closeWritesDetailsAndClearsTheFlag()
{
    const QString details = dir_->filePath("WebPageListDtl.INI");
    // Removed first, so that its existence after Cancel proves the close wrote it.
    QVERIFY(QFile::remove(details));
    Globals.ListsChanged = true;
    openDialog();
    auto *cancel = control<TGlowButton>("CancelBtn");
    QTest::mouseClick(cancel, Qt::LeftButton, {}, cancel->rect().center());
    QVERIFY(dialog_->isHidden());
    QVERIFY(!Globals.ListsChanged);
    const TextFile::ReadResult read = TextFile::readLines(details);
    // One line per page in list order: the list name, "|@|", then the address. Tools' two pages
    // give two lines.
    QCOMPARE(read.lines,
             (QStringList{"News|@|https://news.example/", "Tools|@|https://calc.example/",
                          "Tools|@|https://units.example/"}));
}

void AddPagesDialogTest::failedWriteKeepsTheFlag()
{
    // A folder where the file should be: the write fails and the old state stays.
    const QString details = dir_->filePath("WebPageListDtl.INI");
    QVERIFY(QFile::remove(details));
    // A folder at the file's path makes the write fail; one error is shown and ListsChanged stays
    // true.
    QVERIFY(QDir().mkdir(details));
    Globals.ListsChanged = true;
    openDialog();
    dialog_->close();
    QCOMPARE(ask_.errors.size(), 1);
    QVERIFY(Globals.ListsChanged);
}

QTEST_MAIN(AddPagesDialogTest)
#include "AddPagesDialogTest.moc"
