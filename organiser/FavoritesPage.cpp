/*
 * Shows the Favorites folder as a shell list, with buttons to go up, return to the Favorites root
 * and make a new folder. A path label shows where the list stands relative to Favorites, and a
 * second label shows the clicked item's name. Double-clicking a shortcut reads its address and
 * opens it as a page, refusing script addresses. Context actions import or export bookmark HTML
 * files, run the browser import dialog, and request an archive of a folder. setFavoritesFolder
 * supplies favorites_; until it is called, import from a browser and export do nothing.
 */
#include "organiser/FavoritesPage.h"

#include "app/Ask.h"
#include "app/LastCharPos.h"
#include "app/Logging.h"
#include "app/Navigation.h"
#include "app/ProgramData.h"
#include "controls/ApplyScheme.h"
#include "controls/ShellList.h"
#include "controls/ThemeIcon.h"
#include "organiser/Bookmarks.h"
#include "organiser/BrowserImportDialog.h"
#include "organiser/Shortcut.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// A shortcut's "address" may be a script: run in whatever page is shown, it would act there.
bool isScript(const QString &address)
{
    // Trimming and the case-insensitive match also catch addresses such as " JavaScript:...".
    return address.trimmed().startsWith(QStringLiteral("javascript:"), Qt::CaseInsensitive);
}

// AddToFavorites compares an item's typeName with this text to tell whether the selection is a
// folder.
const QString kFolderType = QStringLiteral("File Folder");
// The import and export file dialogs use the same filter list.
const QStringList kBookmarkFilters{QStringLiteral("Bookmark files (*.html *.htm)"),
                                   QStringLiteral("All files (*)")};
} // namespace

TFavoritesPage::TFavoritesPage(ProgramData &data, Ask &ask, QWidget *parent)
    : QWidget(parent), data_(data), ask_(ask)
{
    FavUpBtn = createButton(QStringLiteral("FavUpBtn"), tr("Go Up One Level"),
                            QStringLiteral("go-up"), QStyle::SP_FileDialogToParent);
    FavHomeBtn = createButton(QStringLiteral("FavHomeBtn"), tr("Go to Start of Favorites"),
                              QStringLiteral("go-home"), QStyle::SP_DirHomeIcon);
    FavAddFldrBtn = createButton(QStringLiteral("FavAddFldrBtn"), tr("Add New Folder to Favorites"),
                                 QStringLiteral("folder-new"), QStyle::SP_FileDialogNewFolder);
    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setWordWrap(true);
    Label1->setMinimumHeight(25);
    // Where the list stands, so that a folder several levels down is never a mystery.
    folderLabel_ = new QLabel(this);
    folderLabel_->setObjectName(QStringLiteral("FavFolderLabel"));
    folderLabel_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    PTShellList1 = new TPTShellList(ask_, this);
    PTShellList1->setObjectName(QStringLiteral("PTShellList1"));

    auto *top = new QHBoxLayout;
    top->setSpacing(2);
    top->addWidget(FavUpBtn);
    top->addWidget(FavHomeBtn);
    top->addWidget(FavAddFldrBtn);
    top->addWidget(Label1, 1);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addLayout(top);
    layout->addWidget(folderLabel_);
    layout->addWidget(PTShellList1, 1);

    importAction_ = new QAction(tr("&Import Bookmarks..."), this);
    exportAction_ = new QAction(tr("&Export Bookmarks..."), this);
    browserAction_ = new QAction(tr("Import from Another &Browser..."), this);
    sendAction_ = new QAction(QStringLiteral("&Send as Archive..."), this);
    // The actions sit both on the page, for its own context menu, and on the list, so
    // right-clicking either shows the same four.
    addAction(sendAction_);
    addAction(importAction_);
    addAction(browserAction_);
    addAction(exportAction_);
    setContextMenuPolicy(Qt::ActionsContextMenu);
    PTShellList1->addContextActions({sendAction_, importAction_, browserAction_, exportAction_});

    connect(FavUpBtn, &QToolButton::clicked, this, &TFavoritesPage::FavUpBtnClick);
    connect(FavHomeBtn, &QToolButton::clicked, this, &TFavoritesPage::FavHomeBtnClick);
    connect(FavAddFldrBtn, &QToolButton::clicked, this, &TFavoritesPage::FavAddFldrBtnClick);
    connect(PTShellList1, &QAbstractItemView::clicked, this, &TFavoritesPage::PTShellList1Click);
    connect(PTShellList1, &TPTShellList::doubleClickOpen, this,
            &TFavoritesPage::PTShellList1DblClickOpen);
    connect(PTShellList1, &QAbstractItemView::doubleClicked, this,
            &TFavoritesPage::PTShellList1DblClick);
    connect(PTShellList1, &TPTShellList::pathChanged, this, &TFavoritesPage::showFolder);
    connect(importAction_, &QAction::triggered, this, &TFavoritesPage::importBookmarks);
    connect(exportAction_, &QAction::triggered, this, &TFavoritesPage::exportBookmarks);
    connect(browserAction_, &QAction::triggered, this, &TFavoritesPage::importFromBrowser);
    // The folder selected, or the one shown: its favorites go out as one archive.
    connect(sendAction_, &QAction::triggered, this, [this] {
        // A selected directory is sent; otherwise the folder shown is sent. Nothing is sent when
        // the resulting path is empty.
        const auto item = PTShellList1->selectedItem();
        const bool folder = item && QFileInfo(item->path).isDir();
        const QString path = folder ? item->path : PTShellList1->path();
        if (!path.isEmpty())
            emit sendArchiveRequested(path);
    });
    // Colours are re-applied on settings changes, and grid lines follow the options.
    connect(&data_, &ProgramData::settingsChanged, this, &TFavoritesPage::applyColors);
    connect(&data_, &ProgramData::optionsChanged, this,
            [this] { setGridLines(data_.globals().GridLines); });
}

QToolButton *TFavoritesPage::createButton(const QString &name, const QString &hint,
                                          const QString &icon, int fallback)
{
    auto *button = new QToolButton(this);
    button->setObjectName(name);
    button->setToolTip(hint);
    button->setAutoRaise(true);
    button->setFixedSize(25, 25);
    // The icon is looked up by its theme name, with the given QStyle standard pixmap passed as the
    // fallback.
    button->setIcon(ThemeIcon::themed(icon, fallback));
    return button;
}

void TFavoritesPage::setFavoritesFolder(const QString &path)
{
    favorites_ = path;
    // The top path is set before the list moves to it.
    PTShellList1->setTopPath(path);
    PTShellList1->setPath(path);
}

void TFavoritesPage::showFolder()
{
    const QString path = PTShellList1->path();
    QString shown = QDir::toNativeSeparators(path);
    if (!favorites_.isEmpty()) {
        // For example, with Favorites /home/u/Fav, the path /home/u/Fav/News/Tech gives
        // "News/Tech", shown as "Favorites/News/Tech". The root itself gives "." and is shown as
        // "Favorites". A path outside, such as /home/u/Other, gives "../Other" and keeps the full
        // native path.
        const QString inside = QDir(favorites_).relativeFilePath(path);
        if (inside == QStringLiteral("."))
            shown = tr("Favorites");
        else if (!inside.startsWith(QStringLiteral("..")))
            shown = tr("Favorites") + QDir::separator() + QDir::toNativeSeparators(inside);
    }
    folderLabel_->setText(shown);
    // The tooltip always holds the full path, even when the label shows the Favorites form.
    folderLabel_->setToolTip(QDir::toNativeSeparators(path));
    // This is refreshed on every path change, so Up stays enabled only while the list can go up.
    FavUpBtn->setEnabled(PTShellList1->canGoUp());
}

void TFavoritesPage::setGridLines(bool on)
{
    PTShellList1->setGridLines(on);
}

void TFavoritesPage::clearLabel()
{
    Label1->clear();
}

void TFavoritesPage::applyColors()
{
    const TGlobals &g = data_.globals();
    ApplyScheme::applyListColors(PTShellList1, g);
    ApplyScheme::setFontColor(Label1, TSchemeColor(g.MainTextColor));
}

void TFavoritesPage::AddToFavorites()
{
    // The page is asked to show itself before the shortcut is written.
    emit showRequested();
    QString target = PTShellList1->path();
    const auto item = PTShellList1->selectedItem();
    // A selected folder takes the shortcut instead of the folder shown.
    if (item && item->typeName == kFolderType)
        target = item->path;
    // The target is passed with a trailing slash, or as an empty string when there is none. A
    // failure is only logged, with the current page's address.
    if (!WriteShortcut(target.isEmpty() ? QString() : target + u'/'))
        qCWarning(lcFavorites, "Shortcut to %s not written in %s",
                  qPrintable(data_.globals().CurrentUrl), qPrintable(target));
}

void TFavoritesPage::FavHomeBtnClick()
{
    // The folder may have been removed since start-up; it is made again as at start-up.
    if (!favorites_.isEmpty())
        QDir().mkpath(favorites_);
    // If favorites_ is empty, the list is given an empty path.
    PTShellList1->setPath(favorites_);
}

void TFavoritesPage::FavUpBtnClick()
{
    PTShellList1->goUp();
}

void TFavoritesPage::FavAddFldrBtnClick()
{
    // Without a folder on disk there is nowhere sensible to put it (not the root).
    if (!PTShellList1->path().isEmpty())
        QDir(PTShellList1->path()).mkdir(QStringLiteral("New Folder"));
}

void TFavoritesPage::PTShellList1Click()
{
    const auto item = PTShellList1->selectedItem();
    if (!item)
        return;
    // For example, "news.url" (8 characters) has its dot at a positive position and becomes
    // "news".
    QString name = item->fileName;
    // Meant to drop a three-letter extension; it cuts four characters wherever the dot is.
    if (LastCharPos(name, u'.') > 0)
        name = name.left(qMax<qsizetype>(0, name.size() - 4));
    Label1->setText(name);
}

void TFavoritesPage::PTShellList1DblClickOpen(const QString &, bool *handled)
{
    // Shortcuts open in our own windows, never with the desktop's default program.
    *handled = true;
}

void TFavoritesPage::PTShellList1DblClick()
{
    const auto item = PTShellList1->selectedItem();
    if (!item)
        return;
    std::optional<QString> error;
    // A read error is shown as an error. A script address gets an explanation instead of being
    // opened, and an empty address is silently ignored.
    const QString address = ReadShortcutUrl(item->path, &error);
    if (error)
        ask_.error(*error);
    else if (isScript(address))
        ask_.information(tr("The shortcut \"%1\" holds a script, not a web page address. "
                            "Quillmere does not run scripts from shortcuts.")
                             .arg(item->fileName));
    else if (!address.isEmpty())
        OpenPage(address);
}

void TFavoritesPage::importBookmarks()
{
    // Bookmarks go into the folder shown, or into the Favorites root when the list has no path.
    // Nothing happens when both are empty.
    const QString target = PTShellList1->path().isEmpty() ? favorites_ : PTShellList1->path();
    if (target.isEmpty())
        return;
    const QString file = ask_.openFile(tr("Import Bookmarks"), QDir::homePath(), kBookmarkFilters);
    if (file.isEmpty())
        return;
    Bookmarks::Skipped skipped;
    // Skipped entries are reported only after a successful import.
    if (const auto error = Bookmarks::importFile(file, target, &skipped)) {
        ask_.error(*error);
        return;
    }
    if (const QString message = Bookmarks::skippedMessage(skipped); !message.isEmpty())
        ask_.information(message);
}

void TFavoritesPage::importFromBrowser()
{
    if (favorites_.isEmpty())
        return;
    // The dialog is modal and lives on the stack; its destructor stops and waits for any running
    // worker.
    TBrowserImport1 dialog(data_, ask_, favorites_, QDir::homePath(), this);
    dialog.exec();
}

void TFavoritesPage::exportBookmarks()
{
    if (favorites_.isEmpty())
        return;
    const QString file =
        ask_.saveFile(tr("Export Bookmarks"),
                      QDir::home().filePath(QStringLiteral("bookmarks.html")), kBookmarkFilters);
    if (file.isEmpty())
        return;
    int noAddress = 0;
    // Export always starts from the Favorites root, not from the folder shown. Entries without an
    // address are counted and reported only when the export succeeds.
    if (const auto error = Bookmarks::exportFile(favorites_, file, &noAddress))
        ask_.error(*error);
    else if (noAddress > 0)
        ask_.information(Bookmarks::noAddressMessage(noAddress));
}

QAbstractItemView *TFavoritesPage::listView() const
{
    return PTShellList1;
}

QLabel *TFavoritesPage::label() const
{
    return Label1;
}
