/*
 * Drives the assign dialog TSetBtns1 and its 34 address fields against a button file in a
 * temporary application folder. It also tests TButtonBar, TButtonBarDrops and the TPageDrop rules
 * that turn a drag into an address. init empties the folder, resets the globals with a current
 * address and makes a fresh ProgramData. It then installs WindowsNavigation, builds the six drag
 * sources and their TPageDrop, and only then the dialog, which is given the data, the scripted ask
 * and the drop. cleanup destroys the dialog before that drop. Button file lines have the form
 * number##address followed by CR LF, and tests compare the file, fields, bar and collected errors.
 */
#include "buttons/AssignButtonsDialog.h"

#include "ScriptedAsk.h"
#include "app/Globals.h"
#include "app/Navigation.h"
#include "app/ProgramData.h"
#include "buttons/ButtonBar.h"
#include "buttons/ButtonBarDrops.h"
#include "buttons/ButtonStore.h"
#include "buttons/PageDrop.h"
#include "controls/GlowButton.h"
#include "controls/ShellList.h"
#include "organiser/Shortcut.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QTreeView>
#include <QTreeWidget>
#include <sys/stat.h>

namespace {

// Activating a window by its title makes that window's page the current one, as the frame does.
class WindowsNavigation : public RecordingNavigation
{
public:
    // Holds the globals by reference, so CurrentUrl changes in the same TGlobals that ProgramData
    // was built on.
    explicit WindowsNavigation(TGlobals &globals) : globals_(globals) {}
    void ActivateWindowByTitle(const QString &title) override
    {
        RecordingNavigation::ActivateWindowByTitle(title);
        // A title missing from pages sets CurrentUrl to an empty string, because QHash::value
        // returns a default-constructed value.
        globals_.CurrentUrl = pages.value(title);
    }
    // Maps window titles to the address their page shows; makeSources fills it.
    QHash<QString, QString> pages;

private:
    TGlobals &globals_;
};

// Returns a new view over model with no parent; the caller's unique_ptr owns it, while the model
// is a member of the test object.
QTreeView *treeOf(QStandardItemModel *model)
{
    auto *view = new QTreeView;
    view->setModel(model);
    return view;
}

} // namespace

// The assign dialog: the fields as typed and saved, and what a drag from each place of the
// main window puts into a field.
class AssignButtonsDialogTest : public QObject
{
    Q_OBJECT

private:
    // Both folders live as long as the test object and are shared by all tests. init removes only
    // the files in appDir_, so a test that makes a folder there must remove it itself.
    QTemporaryDir appDir_;
    QTemporaryDir favoritesDir_;
    TGlobals globals_;
    // Declared after globals_, so it binds to an already constructed TGlobals.
    WindowsNavigation navigation_{globals_};
    ScriptedAsk ask_;
    std::unique_ptr<ProgramData> data_;
    // The six sources of a drag, as the main window holds them.
    std::unique_ptr<TPTShellList> favorites_;
    std::unique_ptr<QComboBox> addressBox_;
    std::unique_ptr<QTreeWidget> windows_;
    // cleanup clears these models so the next makeSources can append the same rows again.
    QStandardItemModel listsModel_, offlineModel_, historyModel_;
    std::unique_ptr<QTreeView> lists_, offline_, history_;
    std::unique_ptr<QLineEdit> elsewhere_;
    std::unique_ptr<TPageDrop> drop_;
    std::unique_ptr<TSetBtns1> dialog_;

    void writeButtons(const QByteArray &bytes)
    {
        // Truncating leaves the file holding exactly bytes.
        QFile file(appDir_.filePath(TButtonStore::FileName));
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }

    QByteArray buttonsFile() const
    {
        QFile file(appDir_.filePath(TButtonStore::FileName));
        // A file that cannot be opened reads as empty bytes, the same as an empty file.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    void makeSources()
    {
        // favoritesDir_ is never emptied, and mkpath also succeeds when the folder already exists
        // from an earlier test.
        QVERIFY(QDir(favoritesDir_.path()).mkpath(QStringLiteral("News Folder")));
        QVERIFY(!writeShortcutFile(favoritesDir_.filePath(QStringLiteral("Fav Site.url")),
                                   QStringLiteral("https://fav.example/")));
        favorites_ = std::make_unique<TPTShellList>(ask_);
        favorites_->setPath(favoritesDir_.path());
        addressBox_ = std::make_unique<QComboBox>();
        addressBox_->setEditable(true);
        windows_ = std::make_unique<QTreeWidget>();
        for (const char *title : {"Example Page", "www.open.example", "Gone Page"})
            windows_->addTopLevelItem(new QTreeWidgetItem({QString::fromUtf8(title)}));

        auto *list = new QStandardItem(QStringLiteral("Daily - the morning papers"));
        list->appendRow(new QStandardItem(QStringLiteral("https://list.example/")));
        listsModel_.appendRow(list);
        offlineModel_.appendRow(new QStandardItem(QStringLiteral("Saved Page.htm")));
        auto *day = new QStandardItem(QStringLiteral("12/11/2026"));
        // History entries in several shapes, from a full title, address and time stamp down to
        // text with no hyphen and an empty line, for the history rows of dropAddress.
        for (const char *entry :
             {"Alpha Page - https://alpha.example/ - 12/11/2026 10:00:00",
              "Self-Help - Books - https://shop.example/?a=1-2&b=3 - 12/11/2026 10:00:00",
              "Plain http://plain.x", "A-B - c", "Title - -x - 1", "Title - a-b", "Title - ab-c",
              "Title", ""})
            day->appendRow(new QStandardItem(QString::fromUtf8(entry)));
        historyModel_.appendRow(day);
        lists_.reset(treeOf(&listsModel_));
        offline_.reset(treeOf(&offlineModel_));
        history_.reset(treeOf(&historyModel_));
        elsewhere_ = std::make_unique<QLineEdit>(QStringLiteral("https://elsewhere.example/"));

        // The sources go in this order: favorites, address box, windows, lists, offline, history.
        // The last item is the test for whether a title names an open window, here matched without
        // regard to letter case.
        TPageDrop::Sources sources{favorites_.get(),
                                   addressBox_.get(),
                                   windows_.get(),
                                   lists_.get(),
                                   offline_.get(),
                                   history_.get(),
                                   [](const QString &title) {
                                       return title.compare(u"example page", Qt::CaseInsensitive) ==
                                              0;
                                   }};
        drop_ = std::make_unique<TPageDrop>(*data_, sources);
        // Activating Example Page makes this the current address, which the address box and window
        // rows expect back.
        navigation_.pages.insert(QStringLiteral("Example Page"),
                                 QStringLiteral("https://example.page/"));
    }

    // Selects the node whose text is text in view (searched two levels deep).
    static void selectNode(QAbstractItemView *view, const QString &text)
    {
        // match starts at the first top-level row and stops at the first exact hit; MatchRecursive
        // lets it look into child rows. A missing node fails the test with the text as its
        // message.
        const QModelIndexList hits =
            view->model()->match(view->model()->index(0, 0), Qt::DisplayRole, text, 1,
                                 Qt::MatchExactly | Qt::MatchRecursive);
        QVERIFY2(!hits.isEmpty(), qPrintable(text));
        view->selectionModel()->select(hits.first(), QItemSelectionModel::ClearAndSelect |
                                                         QItemSelectionModel::Rows);
    }

    void selectFavorite(const QString &name)
    {
        const QString path = favoritesDir_.filePath(name);
        // QFileSystemModel reads the folder in the background, so the index is waited for before
        // it is selected.
        QTRY_VERIFY(favorites_->fileModel()->index(path).isValid());
        favorites_->selectionModel()->select(favorites_->fileModel()->index(path),
                                             QItemSelectionModel::ClearAndSelect |
                                                 QItemSelectionModel::Rows);
    }

    QObject *source(const QString &name) const
    {
        // Maps a name from the data rows to the widget a drag starts from, with the address box
        // dragging from its line edit. An unknown name gives index -1, for which value returns
        // nullptr.
        static const QStringList names{"favorites", "address box", "windows",
                                       "lists",     "offline",     "history"};
        const QList<QObject *> objects{favorites_.get(), addressBox_->lineEdit(), windows_.get(),
                                       lists_.get(),     offline_.get(),          history_.get()};
        return objects.value(names.indexOf(name));
    }

    void open()
    {
        dialog_->openModeless();
        // Waiting until the dialog is active lets the following clicks and keys reach it.
        QVERIFY(QTest::qWaitForWindowActive(dialog_.get()));
    }

    void typeInto(int number, const QString &text)
    {
        QLineEdit *edit = dialog_->field(number);
        QTest::mouseClick(edit, Qt::LeftButton);
        // Selecting all makes the typed text replace the old contents, and the focus is waited for
        // so the keys go to this field.
        edit->selectAll();
        QTRY_COMPARE(QApplication::focusWidget(), edit);
        QTest::keyClicks(QApplication::focusWidget(), text);
    }

private slots:
    void init()
    {
        for (const QString &name : QDir(appDir_.path()).entryList(QDir::Files))
            QFile::remove(appDir_.filePath(name));
        globals_ = TGlobals();
        globals_.CurrentUrl = QStringLiteral("https://active.window/");
        data_ = std::make_unique<ProgramData>(globals_, appDir_.path());
        navigation_.opened.clear();
        navigation_.help.clear();
        navigation_.activated.clear();
        setNavigation(&navigation_);
        ask_ = ScriptedAsk();
        makeSources();
        dialog_ = std::make_unique<TSetBtns1>(*data_, ask_, *drop_);
    }

    void cleanup()
    {
        dialog_.reset();
        drop_.reset();
        setNavigation(nullptr);
        listsModel_.clear();
        offlineModel_.clear();
        historyModel_.clear();
    }

    void controlsAsDesigned()
    {
        open();
        QCOMPARE(dialog_->windowTitle(), QStringLiteral("Assign Web Pages to Buttons"));
        QCOMPARE(dialog_->size(), QSize(580, 558));
        QVERIFY(dialog_->windowFlags() & Qt::WindowStaysOnTopHint);
        // Every field from 1 to 34 has a label named LabelN and an edit named EditN, 225 pixels
        // wide, placed right of its label on the same row.
        for (int number = 1; number <= 34; ++number) {
            auto *label = dialog_->findChild<QWidget *>(QStringLiteral("Label%1").arg(number));
            QVERIFY(label);
            QLineEdit *edit = dialog_->field(number);
            QCOMPARE(edit->objectName(), QStringLiteral("Edit%1").arg(number));
            QCOMPARE(edit->width(), 225);
            QVERIFY(edit->x() > label->x());
            QCOMPARE(edit->y(), label->y());
            // Two columns of 17, a row every 30 pixels.
            QCOMPARE(label->y(),
                     dialog_->field(number > 17 ? 18 : 1)->y() + 30 * ((number - 1) % 17));
        }
        // The second column starts past the right edge of the first column's fields.
        QVERIFY(dialog_->field(18)->x() > dialog_->field(17)->x() + 225);
        const QStringList buttons{"OKBtn1", "CancelBtn", "HelpBtn"};
        const QStringList captions{"&Save", "&Cancel", "&Help"};
        const QStringList hints{"Select Current Button Configuration",
                                "Close Set URL Buttons Window", "Help with Set URL Buttons Window"};
        for (int i = 0; i < 3; ++i) {
            auto *button = dialog_->findChild<TGlowButton *>(buttons[i]);
            QVERIFY(button);
            QCOMPARE(button->text(), captions[i]);
            QCOMPARE(button->toolTip(), hints[i]);
            // All three buttons sit below the last row of the first column.
            QVERIFY(button->geometry().top() > dialog_->field(17)->geometry().bottom());
        }
        // field returns nullptr for any number past 34.
        QVERIFY(!dialog_->field(35));
    }

    void saveWritesTypedFieldsAndReloadsTheBar()
    {
        TButtonBar bar(*data_);
        open();
        // The address in field 5 ends with a space and is saved as typed, space included. Field 6
        // holds only spaces and is left out, so the file gets one line.
        typeInto(5, QStringLiteral("https://five.example/ "));
        typeInto(6, QStringLiteral("   "));
        QTest::mouseClick(dialog_->findChild<TGlowButton *>("OKBtn1"), Qt::LeftButton);
        QCOMPARE(buttonsFile(), QByteArray("5##https://five.example/ \r\n"));
        // Bar buttons are indexed from 0, so at(4) is button 5; it is enabled while button 6 stays
        // disabled.
        QVERIFY(bar.buttons().at(4)->isEnabled());
        QVERIFY(!bar.buttons().at(5)->isEnabled());
        QCOMPARE(data_->buttons().ButtonAddress(5), QStringLiteral("https://five.example/ "));
        // Saving leaves the dialog open and reports no error.
        QVERIFY(dialog_->isVisible());
        QVERIFY(ask_.errors.isEmpty());
    }

    void failedSaveSaysWhyAndKeepsFieldsAndBar()
    {
        // Button 3 is loaded before the dialog opens, so its field and the stored data both hold
        // its address.
        writeButtons("3##https://three.example/\r\n");
        data_->loadButtons();
        open();
        // A folder where the file should be: the write cannot succeed, even as root.
        QVERIFY(QFile::remove(appDir_.filePath(TButtonStore::FileName)));
        QVERIFY(QDir(appDir_.path()).mkdir(TButtonStore::FileName));
        typeInto(4, QStringLiteral("https://four.example/"));
        QTest::mouseClick(dialog_->findChild<TGlowButton *>("OKBtn1"), Qt::LeftButton);
        // The single error names the file, and both fields keep their text.
        QCOMPARE(ask_.errors.size(), 1);
        QVERIFY(ask_.errors.first().contains(TButtonStore::FileName));
        QCOMPARE(dialog_->field(4)->text(), QStringLiteral("https://four.example/"));
        QCOMPARE(dialog_->field(3)->text(), QStringLiteral("https://three.example/"));
        // Reloading would have found no file and cleared button 3.
        QCOMPARE(data_->buttons().ButtonAddress(3), QStringLiteral("https://three.example/"));
        QVERIFY(!data_->buttons().isAssigned(4));
        // Removed here because init deletes only files.
        QVERIFY(QDir(appDir_.path()).rmdir(TButtonStore::FileName));
    }

    // A file the dialog could not read is never replaced by the 34 fields: the user hears why
    // when the dialog shows, and Save says it did not write.
    void unreadFileIsToldAndNeverSavedOver()
    {
        const QString path = appDir_.filePath(TButtonStore::FileName);
        // A named pipe takes the file's place: the path exists but is not a regular file, and the
        // dialog reports it as unread when it opens.
        QVERIFY(::mkfifo(QFile::encodeName(path).constData(), 0644) == 0);
        open();
        QCOMPARE(ask_.errors.size(), 1);
        QVERIFY(ask_.errors.first().contains(TButtonStore::FileName));
        typeInto(4, QStringLiteral("https://four.example/"));
        QTest::mouseClick(dialog_->findChild<TGlowButton *>("OKBtn1"), Qt::LeftButton);
        // Save adds a second error containing Not saved and leaves the pipe in place, while the
        // typed field keeps its text.
        QCOMPARE(ask_.errors.size(), 2);
        QVERIFY(ask_.errors.last().contains(QStringLiteral("Not saved")));
        QVERIFY(QFileInfo(path).exists() && !QFileInfo(path).isFile());
        QCOMPARE(dialog_->field(4)->text(), QStringLiteral("https://four.example/"));
        QVERIFY(QFile::remove(path));
    }

    void cancelThenShowAgain()
    {
        writeButtons("2##https://two.example/\r\n");
        open();
        typeInto(1, QStringLiteral("typed one"));
        typeInto(2, QStringLiteral("typed two"));
        // Cancel hides the dialog without writing, so the file keeps its one line.
        QTest::mouseClick(dialog_->findChild<TGlowButton *>("CancelBtn"), Qt::LeftButton);
        QVERIFY(dialog_->isHidden());
        QVERIFY(buttonsFile() == "2##https://two.example/\r\n");
        // Reopening reloads from the file. Field 2 takes the file's address over the typed text,
        // while field 1, which has no line in the file, keeps what was typed.
        open();
        QCOMPARE(dialog_->field(1)->text(), QStringLiteral("typed one"));
        QCOMPARE(dialog_->field(2)->text(), QStringLiteral("https://two.example/"));
        // Opening it again while it is open reads nothing over the fields.
        writeButtons("2##https://changed.example/\r\n");
        dialog_->openModeless();
        QCOMPARE(dialog_->field(2)->text(), QStringLiteral("https://two.example/"));
    }

    void missingFileKeepsFieldsAndOddLinesAreSkipped()
    {
        dialog_->SetButtonField(9, QStringLiteral("kept"));
        // init left no button file, so this load changes nothing and field 9 keeps its text.
        dialog_->LoadButtonFields();
        QCOMPARE(dialog_->field(9)->text(), QStringLiteral("kept"));
        writeButtons("0##zero\r\n35##big\r\nno separator\r\nx##y\r\n8##a##b\r\n8##later\r\n");
        dialog_->LoadButtonFields();
        QCOMPARE(dialog_->field(8)->text(), QStringLiteral("later"));
        QCOMPARE(dialog_->field(9)->text(), QStringLiteral("kept"));
        QCOMPARE(dialog_->field(1)->text(), QString());
    }

    void helpShowsItsPage()
    {
        open();
        QTest::mouseClick(dialog_->findChild<TGlowButton *>("HelpBtn"), Qt::LeftButton);
        QCOMPARE(navigation_.help, QStringList{"assigning_buttons_to_web_sites.htm"});
    }

    // Each row names the source, the node selected or text typed there, the address DropAddress
    // must return and the titles it must activate; an empty address means the drop yields nothing.
    void dropAddress_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("node");
        QTest::addColumn<QString>("address");
        QTest::addColumn<QStringList>("activated");
        QTest::newRow("favorite shortcut") << "favorites"
                                           << "Fav Site.url"
                                           << "https://fav.example/" << QStringList();
        QTest::newRow("favorites folder clears") << "favorites"
                                                 << "News Folder"
                                                 << "" << QStringList();
        QTest::newRow("favorites nothing selected") << "favorites"
                                                    << ""
                                                    << "" << QStringList();
        QTest::newRow("address box address") << "address box"
                                             << "http://typed.example/"
                                             << "http://typed.example/" << QStringList();
        QTest::newRow("address box www") << "address box"
                                         << "www.typed.example"
                                         << "www.typed.example" << QStringList();
        // The typed text is the title of an open window, so that window is activated. The address
        // its page shows, set by WindowsNavigation, is returned instead of the text.
        QTest::newRow("address box window title")
            << "address box"
            << "Example Page"
            << "https://example.page/" << QStringList{"Example Page"};
        // Script addresses give nothing, whatever the letter case of the scheme.
        QTest::newRow("address box script") << "address box"
                                            << "javascript:alert(1)"
                                            << "" << QStringList();
        QTest::newRow("address box script in capitals") << "address box"
                                                        << "JavaScript:void(0)"
                                                        << "" << QStringList();
        // Text that names no open window is returned as typed.
        QTest::newRow("address box names no window") << "address box"
                                                     << "not a window"
                                                     << "not a window" << QStringList();
        QTest::newRow("window title") << "windows"
                                      << "Example Page"
                                      << "https://example.page/" << QStringList{"Example Page"};
        // A window title starting with www is taken as the address itself and activates nothing.
        QTest::newRow("window title starting www") << "windows"
                                                   << "www.open.example"
                                                   << "www.open.example" << QStringList();
        // The window predicate is false for Gone Page, so its node gives nothing.
        QTest::newRow("window node without window") << "windows"
                                                    << "Gone Page"
                                                    << "" << QStringList();
        QTest::newRow("windows nothing selected") << "windows"
                                                  << ""
                                                  << "" << QStringList();
        QTest::newRow("list page") << "lists"
                                   << "https://list.example/"
                                   << "https://list.example/" << QStringList();
        // A list's own node holds a name, not a page, and gives nothing; only its child row gives
        // the page.
        QTest::newRow("list name clears") << "lists"
                                          << "Daily - the morning papers"
                                          << "" << QStringList();
        // Offline pages resolve to a file under WebPages in the application folder, and
        // dropAddress adds that folder's path.
        QTest::newRow("offline page") << "offline"
                                      << "Saved Page.htm"
                                      << "WebPages/Saved Page.htm" << QStringList();
        QTest::newRow("offline nothing selected") << "offline"
                                                  << ""
                                                  << "" << QStringList();
        QTest::newRow("history entry")
            << "history"
            << "Alpha Page - https://alpha.example/ - 12/11/2026 10:00:00"
            << "https://alpha.example/" << QStringList();
        // The day node above the entries gives nothing.
        QTest::newRow("history date clears") << "history"
                                             << "12/11/2026"
                                             << "" << QStringList();
        QTest::newRow("history entry without hyphens") << "history"
                                                       << "Plain http://plain.x"
                                                       << "" << QStringList();
        // Hyphens inside the title and inside the query do not split the address.
        QTest::newRow("history title and address with hyphens")
            << "history"
            << "Self-Help - Books - https://shop.example/?a=1-2&b=3 - 12/11/2026 10:00:00"
            << "https://shop.example/?a=1-2&b=3" << QStringList();
        QTest::newRow("history entry without a time stamp") << "history"
                                                            << "Title - ab-c"
                                                            << "" << QStringList();
        QTest::newRow("history no hyphen") << "history"
                                           << "Title"
                                           << "" << QStringList();
        QTest::newRow("history nothing selected") << "history"
                                                  << ""
                                                  << "" << QStringList();
    }

    void dropAddress()
    {
        QFETCH(QString, source);
        QFETCH(QString, node);
        QFETCH(QString, address);
        // Favorites need a real selection in the file view, and the address box takes the text as
        // typed. The item views get their node selected, and an empty node leaves nothing
        // selected.
        if (source == u"favorites") {
            if (!node.isEmpty())
                selectFavorite(node);
        } else if (source == u"address box") {
            addressBox_->setEditText(node);
        } else if (!node.isEmpty()) {
            auto *view = qobject_cast<QAbstractItemView *>(this->source(source));
            selectNode(view, node);
        }
        if (source == u"offline")
            address = address.isEmpty() ? address : appDir_.filePath(address);
        QCOMPARE(dialog_->DropAddress(this->source(source)), address);
        // The activated titles show whether the drop went through a window.
        QTEST(navigation_.activated, "activated");
    }

    void otherSourcesAreRefused()
    {
        QVERIFY(drop_->sourceOf(elsewhere_.get()) == TPageDrop::Source::None);
        QVERIFY(drop_->sourceOf(dialog_->field(2)) == TPageDrop::Source::None);
        QVERIFY(drop_->sourceOf(nullptr) == TPageDrop::Source::None);
        QVERIFY(drop_->sourceOf(history_.get()) == TPageDrop::Source::History);
        selectNode(history_.get(), QStringLiteral("Title - a-b"));
        // history_ is a known source and has a node selected, yet a drop from elsewhere_ still
        // gives nothing. So the address depends on the source passed, not on any selection.
        QCOMPARE(dialog_->DropAddress(elsewhere_.get()), QString());
    }

    void historyAddressRule_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("address");
        // By these rows, an address is returned only when a title part before it and a time stamp
        // after it are each set off by space-hyphen-space. The title may itself contain that
        // separator.
        QTest::newRow("entry") << "T - http://a/ - 1/2/26 3:04:05"
                               << "http://a/";
        QTest::newRow("no hyphen at all drops everything") << "abcdef"
                                                           << "";
        QTest::newRow("title with hyphens")
            << "Self-Help - Books - http://shop.example/self-help - 1/2/26 3:04:05"
            << "http://shop.example/self-help";
        QTest::newRow("hyphens in the query") << "T - http://a/?a=1-2&b=3 - 1/2/26 3:04:05"
                                              << "http://a/?a=1-2&b=3";
        QTest::newRow("no time stamp") << "T - http://a/"
                                       << "";
        QTest::newRow("empty") << ""
                               << "";
    }

    void historyAddressRule()
    {
        QFETCH(QString, text);
        QTEST(TPageDrop::HistoryAddress(text), "address");
    }

    void barDropAssignsAndWritesAtOnce()
    {
        writeButtons("2##https://two.example/\r\n");
        TButtonBar bar(*data_);
        data_->loadButtons();
        TButtonBarDrops drops(*data_, ask_, *drop_, &bar);
        QSignalSpy assigned(&drops, &TButtonBarDrops::buttonAssigned);
        // The file starts with button 2's line, and assigning 7 writes at once, keeping 2's line
        // first.
        QVERIFY(drops.assign(7, QStringLiteral("https://seven.example/")));
        QCOMPARE(buttonsFile(),
                 QByteArray("2##https://two.example/\r\n7##https://seven.example/\r\n"));
        // Button 7 is enabled on the bar and the data holds its address. buttonAssigned fires
        // once, carrying 7, and the bar's toolbar accepts drops.
        QVERIFY(bar.buttons().at(6)->isEnabled());
        QCOMPARE(data_->buttons().ButtonAddress(7), QStringLiteral("https://seven.example/"));
        QCOMPARE(assigned.size(), 1);
        QCOMPARE(assigned.first().at(0).toInt(), 7);
        QVERIFY(bar.toolBar()->acceptDrops());
    }

    void failedBarDropChangesNothing()
    {
        TButtonBar bar(*data_);
        TButtonBarDrops drops(*data_, ask_, *drop_, &bar);
        QSignalSpy assigned(&drops, &TButtonBarDrops::buttonAssigned);
        // A folder in place of the button file makes the write fail. assign returns false, reports
        // one error, leaves button 7 unassigned and emits nothing.
        QVERIFY(QDir(appDir_.path()).mkdir(TButtonStore::FileName));
        QVERIFY(!drops.assign(7, QStringLiteral("https://seven.example/")));
        QCOMPARE(ask_.errors.size(), 1);
        QVERIFY(!data_->buttons().isAssigned(7));
        QVERIFY(assigned.isEmpty());
        // Removed by hand because init deletes only files.
        QVERIFY(QDir(appDir_.path()).rmdir(TButtonStore::FileName));
    }
};

QTEST_MAIN(AssignButtonsDialogTest)
#include "AssignButtonsDialogTest.moc"
