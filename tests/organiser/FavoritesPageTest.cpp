/*
 * Exercises TFavoritesPage over a fresh temporary Favorites folder that init fills with a Sub
 * folder and Example.Url. Tests call the page's slots or send clicks and keys to its TPTShellList,
 * then check the files, the list's path, the labels and what the recorders saw. navigation_ and
 * desktop_ record the web pages and files the page opens instead of opening them, and ask_ records
 * errors, information messages and file-chooser titles and answers choosers from its queue of
 * files. The list's model fills in asynchronously, so tests wait with QTRY_ for rows before
 * selecting or clicking them.
 */
#include "organiser/FavoritesPage.h"

#include "ScriptedAsk.h"
#include "UiEvents.h"
#include "app/Globals.h"
#include "app/Navigation.h"
#include "app/ProgramData.h"
#include "controls/ShellList.h"
#include "organiser/Shortcut.h"

#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QLabel>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>
#include <memory>

class FavoritesPageTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void buttonsCarryTheirHints();
    void addWritesIntoTheFolderShown();
    void addGoesIntoASelectedFolder();
    void addNewFolderOnlyOnce();
    void labelShowsTheNameWithoutItsExtension_data();
    void labelShowsTheNameWithoutItsExtension();
    void doubleClickOpensShortcutsInOurWindows();
    void upAndStartOfFavorites();
    void upStopsAtFavoritesAndThePageSaysWhere();
    void sizesReadableInAColumnInSight();
    void scriptShortcutShowsAMessage();
    void bookmarksImportAndExport();

private:
    QModelIndex indexOf(const QString &name) const;
    void select(const QString &name);
    QString favorite(const QString &name) const { return favorites_->filePath(name); }

    DesktopRecorder desktop_;
    RecordingNavigation navigation_;
    ScriptedAsk ask_;
    // Refers to ask_.errors; it stays valid when init assigns a fresh ScriptedAsk, because the
    // member object itself is reused.
    const QStringList &errors_ = ask_.errors;
    QTemporaryDir appDir_;
    std::unique_ptr<ProgramData> data_;
    std::unique_ptr<QTemporaryDir> favorites_;
    std::unique_ptr<TFavoritesPage> page_;
    // Owned by page_ and set again by init for each new page.
    TPTShellList *list_ = nullptr;
};

void FavoritesPageTest::initTestCase()
{
    // File URLs go to desktop_'s open slot, so nothing is launched and tests can see what would
    // have been.
    QDesktopServices::setUrlHandler("file", &desktop_, "open");
    // Page openings are recorded by navigation_ for the whole run; cleanupTestCase undoes both
    // settings.
    setNavigation(&navigation_);
}

void FavoritesPageTest::cleanupTestCase()
{
    QDesktopServices::unsetUrlHandler("file");
    setNavigation(nullptr);
}

void FavoritesPageTest::init()
{
    Globals = TGlobals{};
    favorites_ = std::make_unique<QTemporaryDir>();
    // Two entries to start with, the Sub folder and one shortcut, so the list shows 2 rows once
    // loaded.
    QVERIFY(QDir(favorites_->path()).mkdir("Sub"));
    QVERIFY(!writeShortcutFile(favorite("Example.Url"), "http://example.com/?a=b"));
    data_ = std::make_unique<ProgramData>(Globals, appDir_.path());
    page_ = std::make_unique<TFavoritesPage>(*data_, ask_);
    page_->resize(400, 500);
    page_->setFavoritesFolder(favorites_->path());
    list_ = page_->shellList();
    // listView and shellList must be the same widget, so tests use list_ for both.
    QCOMPARE(page_->listView(), list_);
    // Waiting here keeps later index lookups from missing rows the model has not loaded yet.
    QTRY_COMPARE(list_->model()->rowCount(list_->rootIndex()), 2);
    // Records from setup are cleared so each test starts with empty lists.
    navigation_.opened.clear();
    desktop_.opened.clear();
    ask_ = ScriptedAsk();
}

void FavoritesPageTest::cleanup()
{
    // The page goes first, while the folder it shows still exists.
    page_.reset();
    favorites_.reset();
}

QModelIndex FavoritesPageTest::indexOf(const QString &name) const
{
    // Indexes are looked up in the folder the list shows now, not in the Favorites root.
    return list_->fileModel()->index(QDir(list_->path()).filePath(name));
}

void FavoritesPageTest::select(const QString &name)
{
    list_->setCurrentIndex(indexOf(name));
    // A failed QVERIFY here only returns from the helper, but the test is still marked failed.
    QVERIFY(list_->selectedItem());
}

void FavoritesPageTest::buttonsCarryTheirHints()
{
    const QList<std::pair<const char *, const char *>> buttons = {
        {"FavUpBtn", "Go Up One Level"},
        {"FavHomeBtn", "Go to Start of Favorites"},
        {"FavAddFldrBtn", "Add New Folder to Favorites"}};
    for (const auto &[name, hint] : buttons) {
        auto *button = page_->findChild<QToolButton *>(name);
        QVERIFY2(button, name);
        QCOMPARE(button->toolTip(), QString(hint));
    }
    QVERIFY(page_->label()->wordWrap());
    page_->setGridLines(true);
    QVERIFY(list_->gridLines());
}

void FavoritesPageTest::addWritesIntoTheFolderShown()
{
    QSignalSpy shown(page_.get(), &TFavoritesPage::showRequested);
    Globals.CurrentUrl = "https://news.example/today?x=1";
    Globals.CurrentTitle = "Today / Tonight";
    page_->AddToFavorites();
    QCOMPARE(shown.count(), 1);
    // The "/" in the title becomes "_" in the file name.
    QCOMPARE(ReadShortcutUrl(favorite("Today _ Tonight.Url")), Globals.CurrentUrl);
    // The list picks up the new file only later, hence the wait.
    QTRY_VERIFY(indexOf("Today _ Tonight.Url").isValid());

    // A selected shortcut is no folder: the shortcut goes beside it.
    select("Example.Url");
    // With Example.Url selected, the new shortcut goes into the folder the list shows.
    Globals.CurrentTitle = "Second";
    page_->AddToFavorites();
    QVERIFY(QFile::exists(favorite("Second.Url")));
}

void FavoritesPageTest::addGoesIntoASelectedFolder()
{
    // A selected folder receives the shortcut instead of the folder shown.
    select("Sub");
    Globals.CurrentUrl = "http://a.example/";
    Globals.CurrentTitle = "In Sub";
    page_->AddToFavorites();
    QCOMPARE(ReadShortcutUrl(favorite("Sub/In Sub.Url")), QString("http://a.example/"));
    QVERIFY(!QFile::exists(favorite("In Sub.Url")));
}

void FavoritesPageTest::addNewFolderOnlyOnce()
{
    // The first click makes "New Folder"; a file inside it lets the test see that the second click
    // leaves the folder alone.
    page_->FavAddFldrBtnClick();
    QVERIFY(QFileInfo(favorite("New Folder")).isDir());
    QVERIFY(!writeShortcutFile(favorite("New Folder/kept.Url"), "http://kept.example/"));
    page_->FavAddFldrBtnClick();
    // Still two folders, so the second click made no copy and reported no error.
    QCOMPARE(QDir(favorites_->path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot),
             (QStringList{"New Folder", "Sub"}));
    QVERIFY(QFile::exists(favorite("New Folder/kept.Url")));
    QVERIFY(errors_.isEmpty());
}

void FavoritesPageTest::labelShowsTheNameWithoutItsExtension_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("shown");
    QTest::newRow("shortcut") << "Example.Url"
                              << "Example";
    QTest::newRow("folder without a dot") << "Sub"
                                          << "Sub";
    // A name with a dot loses its last four characters, extension or not: "v1.2 notes" has ten and
    // shows six.
    QTest::newRow("folder with a dot loses four all the same") << "v1.2 notes"
                                                               << "v1.2 n";
    QTest::newRow("the secure scheme's empty name") << ".Url"
                                                    << "";
    // "a.b" has three characters, fewer than four, and shows nothing.
    QTest::newRow("shorter than four") << "a.b"
                                       << "";
}

void FavoritesPageTest::labelShowsTheNameWithoutItsExtension()
{
    QFETCH(QString, name);
    QFETCH(QString, shown);
    // Sub and Example.Url exist from init; the other names are made as shortcuts.
    if (!QFileInfo::exists(favorite(name)))
        QVERIFY(!writeShortcutFile(favorite(name), "http://x.example/"));
    QTRY_VERIFY(indexOf(name).isValid());
    page_->label()->setText("before");
    list_->clearSelection();
    page_->PTShellList1Click(); // nothing selected: the label stays
    QCOMPARE(page_->label()->text(), QString("before"));
    select(name);
    page_->PTShellList1Click();
    QCOMPARE(page_->label()->text(), shown);
    // clearLabel empties the label.
    page_->clearLabel();
    QCOMPARE(page_->label()->text(), QString());
}

void FavoritesPageTest::doubleClickOpensShortcutsInOurWindows()
{
    // A lower-case .url extension in a subfolder, opened later with Return.
    QVERIFY(!writeShortcutFile(favorite("Sub/Inner.url"), "http://inner.example/"));
    // Made by Windows: the address stands sixth, between property sections and an icon.
    QVERIFY(QFile::copy(QUILLMERE_SOURCE_DIR "/tests/fixtures/corpus/Google.url",
                        favorite("Google.url")));
    QFile blank(favorite("Blank.URL"));
    QVERIFY(blank.open(QIODevice::WriteOnly));
    // A shortcut whose URL line is empty; only the icon line holds an address, and that must not
    // be opened.
    blank.write("[InternetShortcut]\r\nURL=\r\nIconFile=http://blank.example/favicon.ico\r\n");
    blank.close();
    QFile text(favorite("notes.txt"));
    QVERIFY(text.open(QIODevice::WriteOnly));
    // A text file with a URL= line is no shortcut.
    text.write("a\nb\nc\nURL=http://notes.example/\n");
    text.close();
    // Five entries: Sub, Example.Url, Google.url, Blank.URL and notes.txt.
    QTRY_COMPARE(list_->model()->rowCount(list_->rootIndex()), 5);

    page_->show();
    QVERIFY(QTest::qWaitForWindowExposed(page_.get()));
    doubleClick(list_->viewport(), list_->visualRect(indexOf("Example.Url")).center());
    QCOMPARE(navigation_.opened, QStringList{"http://example.com/?a=b"});
    doubleClick(list_->viewport(), list_->visualRect(indexOf("Google.url")).center());
    QCOMPARE(navigation_.opened.last(), QString("http://www.google.com/"));

    // activateItem stands in for a double click on these two.
    for (const QString name : {"Blank.URL", "notes.txt"}) {
        select(name);
        list_->activateItem(indexOf(name));
    }
    // Neither opened a page or a file, and only Blank.URL gave an error, which names the file.
    QCOMPARE(navigation_.opened.size(), 2);
    QVERIFY(desktop_.opened.isEmpty());
    QCOMPARE(errors_.size(), 1);
    QVERIFY(errors_.first().contains("Blank.URL"));
    QVERIFY(errors_.first().contains("holds no web page address"));
    // Cleared so the Sub checks start clean; errors_ refers to this same list.
    ask_.errors.clear();

    // Activating a folder enters it instead of opening anything.
    list_->activateItem(indexOf("Sub"));
    QCOMPARE(list_->path(), favorite("Sub"));
    QCOMPARE(navigation_.opened.size(), 2);
    QTRY_VERIFY(indexOf("Inner.url").isValid());
    select("Inner.url");
    // Return on the selected shortcut opens it like a double click.
    QTest::keyClick(list_, Qt::Key_Return);
    QCOMPARE(navigation_.opened.last(), QString("http://inner.example/"));
    QCOMPARE(navigation_.opened.size(), 3);
    QVERIFY(errors_.isEmpty());
}

void FavoritesPageTest::upAndStartOfFavorites()
{
    list_->setPath(favorite("Sub"));
    page_->FavUpBtnClick();
    QCOMPARE(list_->path(), favorites_->path());

    // Home from the root stays there.
    page_->FavHomeBtnClick();
    QCOMPARE(list_->path(), favorites_->path());
    // Removed behind the program's back: Start makes it again.
    list_->setPath(favorite("Sub"));
    QVERIFY(QDir(favorites_->path()).removeRecursively());
    page_->FavHomeBtnClick();
    // The folder exists again and the list shows it.
    QVERIFY(QFileInfo(favorites_->path()).isDir());
    QCOMPARE(list_->path(), favorites_->path());
}

void FavoritesPageTest::upStopsAtFavoritesAndThePageSaysWhere()
{
    QVERIFY(QDir(favorite("Sub")).mkdir("Deeper"));
    page_->show();
    QVERIFY(QTest::qWaitForWindowExposed(page_.get()));
    auto *up = page_->findChild<QToolButton *>("FavUpBtn");
    const QString sep = QDir::separator();
    // At the root the label reads just "Favorites" and Up is disabled.
    QCOMPARE(page_->folderLabel()->text(), QStringLiteral("Favorites"));
    QVERIFY(!up->isEnabled());

    list_->setPath(favorite("Sub/Deeper"));
    // Deeper levels are shown below Favorites, joined with the native separator.
    QCOMPARE(page_->folderLabel()->text(), "Favorites" + sep + "Sub" + sep + "Deeper");
    QVERIFY(up->isEnabled());
    QTest::mouseClick(up, Qt::LeftButton);
    QCOMPARE(page_->folderLabel()->text(), "Favorites" + sep + "Sub");

    // Neither the button nor the key leaves the Favorites folder.
    QTest::mouseClick(up, Qt::LeftButton);
    QCOMPARE(list_->path(), favorites_->path());
    QVERIFY(!up->isEnabled());
    list_->setFocus();
    // Backspace must reach the list itself, so the test waits for focus before pressing it.
    QTRY_COMPARE(QApplication::focusWidget(), list_);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backspace);
    QCOMPARE(list_->path(), favorites_->path());
    QCOMPARE(page_->folderLabel()->text(), QStringLiteral("Favorites"));
}

void FavoritesPageTest::sizesReadableInAColumnInSight()
{
    // Size texts depend on the locale; US English gives the forms below, and the default is
    // restored at the end.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    const QList<std::pair<qint64, QString>> sizes = {
        {75, "75 bytes"}, {2560, "2.5 kB"}, {80 * 1024 * 1024, "80 MB"}};
    for (const auto &[bytes, text] : sizes) {
        QFile file(favorite(text + ".bin"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        QVERIFY(file.resize(bytes)); // sparse: no 80 MB written
    }
    // As wide as the side panel makes the list.
    page_->resize(258, 500);
    page_->show();
    QVERIFY(QTest::qWaitForWindowExposed(page_.get()));
    for (const auto &[bytes, text] : sizes) {
        QTRY_VERIFY(indexOf(text + ".bin").isValid());
        // Column 1 of the file model holds the size text.
        QTRY_COMPARE(indexOf(text + ".bin").siblingAtColumn(1).data().toString(), text);
    }
    auto *header = list_->header();
    for (const auto &[bytes, text] : sizes) {
        const QModelIndex cell = indexOf(text + ".bin").siblingAtColumn(1);
        // The size column is at least as wide as each size text needs, so none is cut off.
        QTRY_VERIFY(header->sectionSize(1) >= list_->sizeHintForIndex(cell).width());
    }
    // Column 1 begins and ends inside the viewport, so it can be seen without scrolling.
    QVERIFY(header->sectionViewportPosition(1) >= 0);
    QVERIFY(header->sectionViewportPosition(1) + header->sectionSize(1) <=
            list_->viewport()->width());
    QLocale::setDefault(QLocale::system());
}

void FavoritesPageTest::scriptShortcutShowsAMessage()
{
    // A leading space and mixed case still mark the address as a script.
    QVERIFY(!writeShortcutFile(favorite("Bookmarklet.url"), " JavaScript:alert(document.cookie)"));
    QTRY_VERIFY(indexOf("Bookmarklet.url").isValid());
    page_->show();
    QVERIFY(QTest::qWaitForWindowExposed(page_.get()));
    doubleClick(list_->viewport(), list_->visualRect(indexOf("Bookmarklet.url")).center());
    QVERIFY(navigation_.opened.isEmpty());
    // A script shortcut opens nothing and gives one information message naming the file, not an
    // error.
    QCOMPARE(ask_.informations.size(), 1);
    QVERIFY(ask_.informations.first().contains("Bookmarklet.url"));
    QVERIFY(errors_.isEmpty());
}

void FavoritesPageTest::bookmarksImportAndExport()
{
    QTemporaryDir files;
    const QString exported = files.filePath("exported.html");
    // Queued chooser answers: the first import reads the sample bookmarks file and the export
    // writes exported.html.
    ask_.files << QStringLiteral(QUILLMERE_SOURCE_DIR "/tests/organiser/data/bookmarks.html")
               << exported;

    // Both the list's context menu and the page's own actions must offer these commands.
    QStringList texts;
    for (QAction *action : list_->contextActions())
        texts << action->text().remove('&');
    QVERIFY(texts.contains("Import Bookmarks..."));
    QVERIFY(texts.contains("Export Bookmarks..."));
    QVERIFY(texts.contains("Import from Another Browser..."));
    // The page's own context menu, found by what it says rather than where it stands.
    const auto pageAction = [this](const QString &text) -> QAction * {
        for (QAction *action : page_->actions())
            if (action->text().remove('&') == text)
                return action;
        return nullptr;
    };
    for (const char *text : {"Send as Archive...", "Import Bookmarks...",
                             "Import from Another Browser...", "Export Bookmarks..."})
        QVERIFY2(pageAction(text), text);

    // Into the folder shown; the export takes the whole Favorites folder.
    list_->setPath(favorite("Sub"));
    pageAction("Import Bookmarks...")->trigger();
    // The imported tree lands under Sub, the folder the list shows.
    QCOMPARE(ReadShortcutUrl(favorite("Sub/Bookmarks Toolbar/News_Daily/Deep/Deep link.Url")),
             QString("http://deep.example.com/"));
    pageAction("Export Bookmarks...")->trigger();
    QFile file(exported);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QString html = QString::fromUtf8(file.readAll());
    // Example.Url from the root appears in the export without its extension.
    QVERIFY(html.contains("<DT><A HREF=\"http://example.com/?a=b\">Example</A>"));
    QVERIFY(html.contains("<DT><H3>Deep</H3>"));
    QVERIFY(errors_.isEmpty());

    // A file that does not exist gives exactly one error.
    ask_.files << files.filePath("missing.html");
    page_->importBookmarks();
    QCOMPARE(errors_.size(), 1);
    page_->importBookmarks(); // nothing queued: the chooser was cancelled
    QCOMPARE(errors_.size(), 1);
    // Each chooser opened is recorded by its title, including the last one, which had no queued
    // answer.
    QCOMPARE(ask_.choosers, (QStringList{"Import Bookmarks", "Export Bookmarks", "Import Bookmarks",
                                         "Import Bookmarks"}));
}

QTEST_MAIN(FavoritesPageTest)
#include "FavoritesPageTest.moc"
