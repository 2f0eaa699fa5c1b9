/*
 * Drives a TPTShellList over a fresh temporary folder holding "Sub", "b.txt", ".hidden" and
 * "a.Url", and checks its columns, navigation, how it opens items, selection order, drag data,
 * context actions, new folders, deletion to the trash and grid lines. initTestCase points HOME and
 * XDG_DATA_HOME at a temporary home and sends file URLs opened through QDesktopServices to a
 * recorder, so nothing reaches the real desktop or trash. init builds the folder and the list anew
 * for every test and waits for the four rows, and cleanup tears both down. Confirmation questions
 * and answers go through the ScriptedAsk the list is built with.
 */
#include "controls/ShellList.h"

#include "ScriptedAsk.h"
#include "UiEvents.h"
#include "app/LocaleFormat.h"

#include <QAction>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QMimeData>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

class ShellListTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void showsEveryItemInDetails();
    void sizeStaysInSightInANarrowPanel();
    void followsChangesOnDisk();
    void foldersOpenInPlaceAndUpGoesBack();
    void filesAreOfferedBeforeTheDesktopOpensThem();
    void firstSelectedItemIsFirstInListOrder();
    void dragCarriesFullPaths();
    void contextMenuFollowsTheSelection();
    void newFolderIsNumberedAndRenamed();
    void deleteAsksThenMovesToTheTrash();
    void gridLinesArePainted();

private:
    QModelIndex indexOf(const QString &name) const;
    void select(const QStringList &names);
    void write(const QString &name, const QByteArray &bytes = "x");

    // Holds HOME and the data folder for the whole run; it is declared first, so it is destroyed
    // after every member that could still write under it.
    QTemporaryDir home_;
    DesktopRecorder desktop_;
    std::unique_ptr<QTemporaryDir> dir_;
    ScriptedAsk ask_;
    // Bound to the member of ask_, so it stays valid when init assigns a fresh ScriptedAsk to
    // ask_.
    const QStringList &errors_ = ask_.errors;
    // Shows dir_; cleanup resets it before dir_, so the list is gone before its folder is deleted.
    std::unique_ptr<TPTShellList> list_;
};

void ShellListTest::initTestCase()
{
    // The trash lives in the data folder; keep it out of the real home.
    qputenv("HOME", home_.path().toUtf8());
    QVERIFY(QDir(home_.path()).mkdir("data"));
    qputenv("XDG_DATA_HOME", home_.filePath("data").toUtf8());
    // With this handler, QDesktopServices::openUrl on a file URL calls desktop_'s open slot
    // instead of the desktop, and the tests read desktop_.opened to see what would have been
    // opened.
    QDesktopServices::setUrlHandler("file", &desktop_, "open");
}

void ShellListTest::cleanupTestCase()
{
    // Removed here so the handler does not outlive the run.
    QDesktopServices::unsetUrlHandler("file");
}

void ShellListTest::init()
{
    // A new folder per test, so files made or deleted by one test never reach the next.
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(QDir(dir_->path()).mkdir("Sub"));
    write("b.txt", "some text");
    write(".hidden");
    write("a.Url");
    list_ = std::make_unique<TPTShellList>(ask_);
    list_->resize(600, 300);
    list_->setPath(dir_->path());
    // The file model fills in its rows asynchronously, so the count is waited for: Sub, b.txt,
    // .hidden and a.Url, with the hidden file included.
    QTRY_COMPARE(list_->model()->rowCount(list_->rootIndex()), 4);
    // Anything recorded while the list was being built is dropped, and ask_ starts with no queued
    // answers and no recorded questions.
    desktop_.opened.clear();
    ask_ = ScriptedAsk();
}

void ShellListTest::cleanup()
{
    list_.reset();
    dir_.reset();
}

QModelIndex ShellListTest::indexOf(const QString &name) const
{
    // An index of the file model itself, in column 0, looked up by full path; the order of rows in
    // the view is read through list_->model() instead.
    return list_->fileModel()->index(QDir(list_->path()).filePath(name));
}

void ShellListTest::select(const QStringList &names)
{
    list_->clearSelection();
    for (const QString &name : names)
        list_->selectionModel()->select(indexOf(name),
                                        QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

void ShellListTest::write(const QString &name, const QByteArray &bytes)
{
    QFile file(dir_->filePath(name));
    // On failure QVERIFY returns only from this helper, and the calling test goes on already
    // marked failed. The file is closed when it goes out of scope.
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

void ShellListTest::showsEveryItemInDetails()
{
    QCOMPARE(list_->path(), dir_->path());
    // Four columns: the checks below read the size from column 1, the type from column 2 and the
    // modified time from column 3.
    QCOMPARE(list_->header()->count(), 4);
    QCOMPARE(indexOf("Sub").siblingAtColumn(2).data().toString(), QString("File Folder"));
    QVERIFY(indexOf(".hidden").isValid());
    QVERIFY(indexOf("b.txt").siblingAtColumn(2).data().toString() != QString("File Folder"));
    const QDateTime modified = QFileInfo(dir_->filePath("b.txt")).lastModified();
    // Formatted by LocaleFormat, the same way the list formats it, so the check holds in any
    // locale.
    QCOMPARE(indexOf("b.txt").siblingAtColumn(3).data().toString(),
             LocaleFormat::dateTime(modified));
    // Folders come first, as the desktop lists them.
    QTRY_COMPARE(list_->model()->index(0, 0, list_->rootIndex()).data().toString(), QString("Sub"));
    QCOMPARE(list_->selectionMode(), QAbstractItemView::ExtendedSelection);
}

void ShellListTest::sizeStaysInSightInANarrowPanel()
{
    // As the Favorites page holds it: a side panel of the designed width, the names long.
    write("A shortcut with a name far longer than the panel is wide.Url", QByteArray(103, 'x'));
    QFile big(dir_->filePath("big.bin"));
    QVERIFY(big.open(QIODevice::WriteOnly));
    // 60 * 1024 * 1024 = 62,914,560 bytes; resize sets the length without writing any data.
    QVERIFY(big.resize(qint64(60) * 1024 * 1024));
    big.close();
    list_->resize(230, 300);
    list_->show();
    QVERIFY(QTest::qWaitForWindowExposed(list_.get()));
    const QModelIndex bigSize = indexOf("big.bin").siblingAtColumn(1);
    // The size text appears only once the model has read the file's details, so it is waited for.
    QTRY_VERIFY(!bigSize.data().toString().isEmpty());
    QHeaderView *header = list_->header();
    // True when column 1 is at least as wide as both its text and its header hint, and its right
    // edge lies within the viewport. For example, a section at viewport x 150 that is 80 wide ends
    // at 230, which passes only if the viewport is at least 230 pixels wide.
    const auto sizeFits = [&] {
        const int text = list_->fontMetrics().horizontalAdvance(bigSize.data().toString());
        const int needed = std::max(text, header->sectionSizeHint(1));
        const int right = header->sectionViewportPosition(1) + header->sectionSize(1);
        return header->sectionSize(1) >= needed && right <= list_->viewport()->width();
    };
    QTRY_VERIFY(sizeFits());
    // A scroll bar that comes with more files takes width from the name, not from the size.
    for (int i = 0; i < 40; ++i)
        write(QStringLiteral("more %1.Url").arg(i), QByteArray(103, 'x'));
    QTRY_VERIFY(list_->verticalScrollBar()->isVisible());
    QTRY_VERIFY(sizeFits());
}

void ShellListTest::followsChangesOnDisk()
{
    write("new.Url");
    QTRY_VERIFY(indexOf("new.Url").isValid());
    QTRY_COMPARE(list_->model()->rowCount(list_->rootIndex()), 5);
    // The removal, like the addition, shows in the model only once its watcher reports it.
    QVERIFY(QFile::remove(dir_->filePath("b.txt")));
    QTRY_COMPARE(list_->model()->rowCount(list_->rootIndex()), 4);
}

void ShellListTest::foldersOpenInPlaceAndUpGoesBack()
{
    QSignalSpy offered(list_.get(), &TPTShellList::doubleClickOpen);
    list_->show();
    QVERIFY(QTest::qWaitForWindowExposed(list_.get()));
    const QRect rect = list_->visualRect(indexOf("Sub"));
    doubleClick(list_->viewport(), rect.center());
    // Double-clicking a folder changes the path in place, without offering it, and leaves nothing
    // selected.
    QCOMPARE(list_->path(), dir_->filePath("Sub"));
    QCOMPARE(offered.count(), 0);
    QCOMPARE(list_->selectedCount(), 0);

    list_->goUp();
    QCOMPARE(list_->path(), dir_->path());
    // At the root goUp has no parent to go to, so the path stays as it is.
    list_->setPath("/");
    list_->goUp();
    QCOMPARE(list_->path(), QString("/"));
    list_->setPath(dir_->filePath("b.txt")); // not a folder: ignored
    QCOMPARE(list_->path(), QString("/"));
}

void ShellListTest::filesAreOfferedBeforeTheDesktopOpensThem()
{
    QStringList offeredPaths;
    bool handle = true;
    // Records every offered path and answers through the pointer; true means the listener has
    // dealt with the file.
    connect(list_.get(), &TPTShellList::doubleClickOpen, this,
            [&](const QString &path, bool *handled) {
                offeredPaths << path;
                *handled = handle;
            });
    list_->activateItem(indexOf("a.Url"));
    QCOMPARE(offeredPaths, QStringList{dir_->filePath("a.Url")});
    // Handled, so the list does not pass the file on to the desktop.
    QVERIFY(desktop_.opened.isEmpty());

    handle = false;
    list_->setCurrentIndex(indexOf("b.txt"));
    // Return on the current item takes the same route as activation; unhandled, the file goes to
    // QDesktopServices and so reaches the recorder as a file URL.
    QTest::keyClick(list_.get(), Qt::Key_Return);
    QCOMPARE(offeredPaths.last(), dir_->filePath("b.txt"));
    QCOMPARE(desktop_.opened, QList<QUrl>{QUrl::fromLocalFile(dir_->filePath("b.txt"))});
}

void ShellListTest::firstSelectedItemIsFirstInListOrder()
{
    QVERIFY(!list_->selectedItem());
    // Selected in the order b.txt, Sub, .hidden, but selectedItem and selectedPaths follow the
    // rows as listed: Sub, then .hidden, then b.txt.
    select({"b.txt", "Sub", ".hidden"});
    QCOMPARE(list_->selectedCount(), 3);
    const auto item = list_->selectedItem();
    QVERIFY(item);
    QCOMPARE(item->path, dir_->filePath("Sub"));
    QCOMPARE(item->fileName, QString("Sub"));
    QCOMPARE(item->typeName, QString("File Folder"));
    QCOMPARE(list_->selectedPaths(), (QStringList{dir_->filePath("Sub"), dir_->filePath(".hidden"),
                                                  dir_->filePath("b.txt")}));
}

void ShellListTest::dragCarriesFullPaths()
{
    select({"a.Url", "Sub"});
    QVERIFY(list_->dragEnabled());
    const std::unique_ptr<QMimeData> data(
        list_->model()->mimeData(list_->selectionModel()->selectedIndexes()));
    QStringList paths;
    for (const QUrl &url : data->urls())
        paths << url.toLocalFile();
    // The order of the URLs is not relied on, so the lists are sorted before comparing; the text
    // form holds one path per line.
    paths.sort();
    QCOMPARE(paths, (QStringList{dir_->filePath("Sub"), dir_->filePath("a.Url")}));
    QStringList text = data->text().split('\n');
    text.sort();
    QCOMPARE(text, paths);
}

void ShellListTest::contextMenuFollowsTheSelection()
{
    QAction extra("Extra");
    list_->addContextActions({&extra});
    // Lists each action's text with its '&' mnemonics removed and adds " (off)" to disabled ones.
    auto texts = [](const QList<QAction *> &actions) {
        QStringList enabled;
        for (QAction *action : actions)
            enabled << action->text().remove('&') + (action->isEnabled() ? "" : " (off)");
        return enabled;
    };
    // With no current item the first three built-in actions are off; New Folder stays on, and
    // added actions follow the built-ins.
    QCOMPARE(texts(list_->contextActions()),
             (QStringList{"Open (off)", "Rename (off)", "Delete (off)", "New Folder", "Extra"}));
    list_->setCurrentIndex(indexOf("a.Url"));
    QCOMPARE(texts(list_->contextActions()),
             (QStringList{"Open", "Rename", "Delete", "New Folder", "Extra"}));

    list_->show();
    QVERIFY(QTest::qWaitForWindowExposed(list_.get()));
    // Index 1 is Rename; the list must be on screen for an editor to open.
    list_->contextActions().at(1)->trigger();
    QVERIFY(list_->isRenaming());
}

void ShellListTest::newFolderIsNumberedAndRenamed()
{
    list_->show();
    QVERIFY(QTest::qWaitForWindowExposed(list_.get()));
    list_->newFolder();
    QVERIFY(QFileInfo(dir_->filePath("New Folder")).isDir());
    QVERIFY(list_->isRenaming());
    // The new folder becomes the current item, with its name in an editor.
    QCOMPARE(list_->currentIndex().data().toString(), QString("New Folder"));
    list_->setFocus();
    // Escape goes to the editor, which holds the focus, and closes it without renaming.
    QTest::keyClick(list_->focusWidget(), Qt::Key_Escape);
    // "New Folder" now exists, so the next one gets " (2)" after its name.
    list_->newFolder();
    QVERIFY(QFileInfo(dir_->filePath("New Folder (2)")).isDir());
    QVERIFY(errors_.isEmpty());
}

void ShellListTest::deleteAsksThenMovesToTheTrash()
{
    const QStringList &questions = ask_.questions;
    select({"b.txt"});
    // With no answer queued the deletion does not go ahead: b.txt stays, and only the question is
    // recorded.
    list_->deleteSelected();
    QVERIFY(QFile::exists(dir_->filePath("b.txt")));
    QCOMPARE(questions, QStringList{"Do You want to Delete the File - b.txt?"});

    // One yes, for the next question only.
    ask_.answers << true;
    select({"b.txt", "Sub"});
    list_->setFocus();
    QTest::keyClick(list_.get(), Qt::Key_Delete);
    // The two items are counted and then named in list order, with the folder first.
    QCOMPARE(questions.last(), QString("Do You want to Delete the 2 Items - Sub, b.txt?"));
    QVERIFY(!QFile::exists(dir_->filePath("b.txt")));
    QVERIFY(!QFile::exists(dir_->filePath("Sub")));
    // Deleted items land under Trash/files in XDG_DATA_HOME, here the temporary home's data
    // folder, with their names kept.
    QVERIFY(QFile::exists(home_.filePath("data/Trash/files/b.txt")));
    QVERIFY(QFileInfo(home_.filePath("data/Trash/files/Sub")).isDir());
    QVERIFY(errors_.isEmpty());

    list_->clearSelection();
    list_->deleteSelected(); // nothing selected: no question
    // Still only the two earlier questions.
    QCOMPARE(questions.size(), 2);
}

void ShellListTest::gridLinesArePainted()
{
    list_->show();
    QVERIFY(QTest::qWaitForWindowExposed(list_.get()));
    // Grabbed before the lines are turned on, so any change in pixels afterwards counts as painted
    // lines.
    const QImage plain = list_->grab().toImage();
    list_->setGridLines(true);
    QVERIFY(list_->gridLines());
    QVERIFY(list_->grab().toImage() != plain);
}

QTEST_MAIN(ShellListTest)
#include "ShellListTest.moc"
