/*
 * A details list of one folder, built on a file-system model subclass that rewrites the display
 * text of the type, size and date columns and adds the full paths as text to drags. setPath roots
 * the view, and goUp climbs one level unless canGoUp finds the shown path equal to top_ or a root.
 * Enter, the Open action and a real double click all reach openItem through the doubleClicked
 * signal. Delete asks ask_ once, then moves each item to the trash. The name column is refitted
 * whenever the view, its scroll bars or the size column change width.
 */
#include "controls/ShellList.h"

#include "app/Ask.h"
#include "app/LocaleFormat.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QDesktopServices>
#include <QDir>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QUrl>
#include <algorithm>

namespace {

enum Column { NameColumn = 0, SizeColumn = 1, TypeColumn = 2, DateColumn = 3 };

// "75 bytes", "2.5 KB", "80 MB": whole units once the figure has two digits.
QString readableSize(qint64 bytes)
{
    // The unit stops at 2^50, so unit * 1024 never passes 2^60 and cannot overflow qint64.
    qint64 unit = 1;
    while (unit < (qint64(1) << 50) && bytes >= unit * 1024)
        unit *= 1024;
    // For 2560 bytes the loop stops at unit 1024, and 2560 < 10240 gives one decimal, so the
    // result is "2.5 KB". For 81920 bytes there are no decimals.
    const int decimals = unit > 1 && bytes < 10 * unit ? 1 : 0;
    return QLocale().formattedDataSize(bytes, decimals, QLocale::DataSizeTraditionalFormat);
}

// The file system as the shell would describe it: "File Folder" for folders, sizes a person
// reads at a glance, dates in the user's locale, and drags that carry full paths as text as
// well as file URLs.
class ShellFileModel : public QFileSystemModel
{
public:
    using QFileSystemModel::QFileSystemModel;

    QVariant data(const QModelIndex &index, int role) const override
    {
        // Only folders get this type text; files keep the base model's type.
        if (role == Qt::DisplayRole && index.column() == TypeColumn && isDir(index))
            return QStringLiteral("File Folder");
        if (role == Qt::DisplayRole && index.column() == DateColumn)
            return LocaleFormat::dateTime(lastModified(index));
        if (role == Qt::DisplayRole && index.column() == SizeColumn && !isDir(index))
            return readableSize(size(index));
        return QFileSystemModel::data(index, role);
    }

    // The base data carries the file URLs. Only name-column indexes add a path, so a row whose
    // other columns also arrive is listed once.
    QMimeData *mimeData(const QModelIndexList &indexes) const override
    {
        QMimeData *data = QFileSystemModel::mimeData(indexes);
        QStringList paths;
        for (const QModelIndex &index : indexes) {
            if (index.column() == NameColumn)
                paths << filePath(index);
        }
        data->setText(paths.join(u'\n'));
        return data;
    }
};

} // namespace

// The filter shows hidden and system entries but never "." or "..". Turning off read-only lets
// edit() rename in place and lets mkdir in newFolder work.
TPTShellList::TPTShellList(Ask &ask, QWidget *parent) : QTreeView(parent), ask_(ask)
{
    model_ = new ShellFileModel(this);
    model_->setFilter(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    model_->setReadOnly(false); // renaming in place
    setModel(model_);
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);
    setMouseTracking(true);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    // Only the edit key starts an edit on its own, so a double click opens an item instead.
    setEditTriggers(QAbstractItemView::EditKeyPressed);
    setDragEnabled(true);
    setDragDropMode(QAbstractItemView::DragOnly);
    setDefaultDropAction(Qt::CopyAction);
    setSortingEnabled(true);
    sortByColumn(NameColumn, Qt::AscendingOrder);
    setLineWidth(1);
    // 180 is also the widest fitNameColumn allows.
    header()->resizeSection(NameColumn, 180);
    header()->setSectionResizeMode(SizeColumn, QHeaderView::ResizeToContents);
    // The sizes come in after the folder is read, and a scroll bar may take width later.
    connect(header(), &QHeaderView::sectionResized, this, [this](int section) {
        if (section == SizeColumn)
            fitNameColumn();
    });

    // Each action is made once and owned by the list. contextActions sets whether it is enabled
    // each time a menu is built.
    openAction_ = createAction(tr("&Open"), [this] { activateItem(currentIndex()); });
    renameAction_ = createAction(tr("Rena&me"), [this] { renameCurrent(); });
    deleteAction_ = createAction(tr("&Delete"), [this] { deleteSelected(); });
    newFolderAction_ = createAction(tr("New &Folder"), [this] { newFolder(); });

    // activateItem emits doubleClicked, so Enter, the Open action and a real double click share
    // this one path.
    connect(this, &QAbstractItemView::doubleClicked, this, &TPTShellList::openItem);
}

QAction *TPTShellList::createAction(const QString &text, std::function<void()> run)
{
    auto *action = new QAction(text, this);
    // With this as the context, the callback is dropped when the list is destroyed.
    connect(action, &QAction::triggered, this, std::move(run));
    return action;
}

void TPTShellList::setPath(const QString &path)
{
    const QFileInfo info(path);
    // An empty path or a path that is not a folder changes nothing and emits nothing.
    if (path.isEmpty() || !info.isDir())
        return;
    // Cleaning keeps path_ comparable with top_ in canGoUp: "/a/b/../c/" becomes "/a/c".
    path_ = QDir::cleanPath(info.absoluteFilePath());
    clearSelection();
    setRootIndex(model_->setRootPath(path_));
    emit pathChanged(path_);
}

QString TPTShellList::path() const
{
    return path_;
}

void TPTShellList::goUp()
{
    QDir dir(path_);
    if (canGoUp() && dir.cdUp())
        setPath(dir.absolutePath());
}

// An empty path removes the limit. pathChanged is emitted with the unchanged path so that
// listeners check canGoUp again.
void TPTShellList::setTopPath(const QString &path)
{
    top_ = path.isEmpty() ? QString() : QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    emit pathChanged(path_);
}

bool TPTShellList::canGoUp() const
{
    // The stop is an exact match of the cleaned strings, so a shown folder outside top_ is not
    // held back by it.
    return !path_.isEmpty() && path_ != top_ && !QDir(path_).isRoot();
}

void TPTShellList::resizeEvent(QResizeEvent *event)
{
    QTreeView::resizeEvent(event);
    fitNameColumn();
}

// Runs whenever the view lays out its scroll bars: a vertical one that comes with more files
// takes its width from the viewport, after any resize of the view itself.
void TPTShellList::updateGeometries()
{
    QTreeView::updateGeometries();
    fitNameColumn();
}

// The name gives way so that the size stays in sight in a narrow panel.
void TPTShellList::fitNameColumn()
{
    // With a viewport 200 wide and a size column of 70, the name gets 130. A viewport of 300 gives
    // the cap of 180, and one of 100 gives the floor of 60.
    const int room = viewport()->width() - header()->sectionSize(SizeColumn);
    const int wanted = qBound(60, room, 180);
    // Resizing the name column brings another geometry update, and this check ends that round once
    // the width holds.
    if (header()->sectionSize(NameColumn) != wanted)
        header()->resizeSection(NameColumn, wanted);
}

int TPTShellList::selectedCount() const
{
    return static_cast<int>(selectionModel()->selectedRows(NameColumn).size());
}

std::optional<TPTShellList::Item> TPTShellList::selectedItem() const
{
    // Asking for one column yields one index per selected row.
    QModelIndexList rows = selectionModel()->selectedRows(NameColumn);
    if (rows.isEmpty())
        return std::nullopt;
    // Selection keeps click order, so the lowest row number is taken, which is the topmost row
    // shown.
    const QModelIndex first = *std::min_element(
        rows.cbegin(), rows.cend(),
        [](const QModelIndex &a, const QModelIndex &b) { return a.row() < b.row(); });
    // The type is read through data(), so a folder reports "File Folder".
    return Item{model_->filePath(first), model_->fileName(first),
                first.siblingAtColumn(TypeColumn).data().toString()};
}

QStringList TPTShellList::selectedPaths() const
{
    QModelIndexList rows = selectionModel()->selectedRows(NameColumn);
    std::sort(rows.begin(), rows.end(),
              [](const QModelIndex &a, const QModelIndex &b) { return a.row() < b.row(); });
    QStringList paths;
    for (const QModelIndex &row : rows)
        paths << model_->filePath(row);
    return paths;
}

void TPTShellList::setGridLines(bool on)
{
    gridLines_ = on;
    viewport()->update();
}

void TPTShellList::addContextActions(const QList<QAction *> &actions)
{
    // The actions are appended as given, duplicates included, and the list does not own them.
    ownerActions_ += actions;
}

QList<QAction *> TPTShellList::contextActions()
{
    // Open and Rename need the current item to be selected. A right click on empty space clears
    // both, so they stay off there.
    const bool onItem = currentIndex().isValid() && selectionModel()->isSelected(currentIndex());
    openAction_->setEnabled(onItem);
    renameAction_->setEnabled(onItem);
    deleteAction_->setEnabled(selectedCount() > 0);
    newFolderAction_->setEnabled(!path_.isEmpty());
    // contextMenuEvent relies on this fixed order of the first four actions.
    QList<QAction *> actions = {openAction_, renameAction_, deleteAction_, newFolderAction_};
    return actions + ownerActions_;
}

void TPTShellList::activateItem(const QModelIndex &index)
{
    // The index is moved to the name column, so listeners of doubleClicked always get the name
    // cell.
    if (index.isValid())
        emit doubleClicked(index.siblingAtColumn(NameColumn));
}

void TPTShellList::openItem(const QModelIndex &index)
{
    if (!index.isValid())
        return;
    const QString path = model_->filePath(index);
    if (model_->isDir(index)) {
        setPath(path);
        return;
    }
    bool handled = false;
    // handled starts false. A directly connected slot sets *handled to keep the desktop from
    // opening the file.
    emit doubleClickOpen(path, &handled);
    if (!handled)
        QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

void TPTShellList::renameCurrent()
{
    const QModelIndex index = currentIndex();
    // edit() works here even though the edit triggers allow only the edit key.
    if (index.isValid())
        edit(index.siblingAtColumn(NameColumn));
}

QString TPTShellList::deleteQuestion(const QStringList &paths) const
{
    // The result is "... Folder - x?" for one folder. For "/d/a.txt" and "/d/b" it is "Do You want
    // to Delete the 2 Items - a.txt, b?".
    if (paths.size() == 1) {
        const QFileInfo info(paths.first());
        return QStringLiteral("Do You want to Delete the %1 - %2?")
            .arg(info.isDir() ? QStringLiteral("Folder") : QStringLiteral("File"), info.fileName());
    }
    QStringList names;
    for (const QString &path : paths)
        names << QFileInfo(path).fileName();
    return QStringLiteral("Do You want to Delete the %1 Items - %2?")
        .arg(paths.size())
        .arg(names.join(QStringLiteral(", ")));
}

void TPTShellList::deleteSelected()
{
    const QStringList paths = selectedPaths();
    // There is one question for the whole selection, and the items go in list order.
    if (paths.isEmpty() || !ask_.question(deleteQuestion(paths)))
        return;
    // A failure is reported and the loop goes on with the next path.
    for (const QString &path : paths) {
        // Never deleted for good: a trash that cannot take the item leaves it where it is.
        if (!QFile::moveToTrash(path))
            ask_.error(
                QStringLiteral("Cannot move %1 to the trash.").arg(QDir::toNativeSeparators(path)));
    }
}

void TPTShellList::newFolder()
{
    if (path_.isEmpty())
        return;
    const QDir dir(path_);
    QString name = QStringLiteral("New Folder");
    // If "New Folder" and "New Folder (2)" exist, the name becomes "New Folder (3)".
    for (int n = 2; dir.exists(name); ++n)
        name = QStringLiteral("New Folder (%1)").arg(n);
    // rootIndex is the folder of path_ set by setPath.
    const QModelIndex made = model_->mkdir(rootIndex(), name);
    if (!made.isValid()) {
        ask_.error(QStringLiteral("Cannot create the folder %1.")
                       .arg(QDir::toNativeSeparators(dir.filePath(name))));
        return;
    }
    // The new folder becomes current and its name opens for editing at once.
    setCurrentIndex(made);
    edit(made);
}

void TPTShellList::keyPressEvent(QKeyEvent *event)
{
    // While renaming, these keys reach the editor, so Delete or Backspace edit the name and do not
    // act on files.
    const bool editing = state() == QAbstractItemView::EditingState;
    if (!editing && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        activateItem(currentIndex());
        return;
    }
    if (!editing && event->key() == Qt::Key_Delete) {
        deleteSelected();
        return;
    }
    if (!editing && (event->key() == Qt::Key_Backspace ||
                     (event->key() == Qt::Key_Up && event->modifiers() == Qt::AltModifier))) {
        goUp();
        return;
    }
    QTreeView::keyPressEvent(event);
}

void TPTShellList::contextMenuEvent(QContextMenuEvent *event)
{
    const QModelIndex at = indexAt(event->pos());
    // A click on empty space leaves no current item, which turns Open and Rename off. A click on
    // an already selected item keeps the whole selection for Delete.
    if (!at.isValid()) {
        clearSelection();
        setCurrentIndex(QModelIndex());
    } else if (!selectionModel()->isSelected(at)) {
        setCurrentIndex(at);
    }
    QMenu menu(this);
    const QList<QAction *> actions = contextActions();
    // The menu shows Open, Rename and Delete, then a separator and New Folder. The owner's actions
    // follow after another separator only when there are any.
    menu.addActions(actions.mid(0, 3));
    menu.addSeparator();
    menu.addAction(actions.at(3));
    if (actions.size() > 4) {
        menu.addSeparator();
        menu.addActions(actions.mid(4));
    }
    menu.exec(event->globalPos());
}

void TPTShellList::drawRow(QPainter *painter, const QStyleOptionViewItem &option,
                           const QModelIndex &index) const
{
    QTreeView::drawRow(painter, option, index);
    if (!gridLines_)
        return;
    painter->save();
    painter->setPen(palette().color(QPalette::Mid));
    const QRect row = option.rect;
    painter->drawLine(row.left(), row.bottom(), row.right(), row.bottom());
    // Each section but the last gets a line at its right edge. A section at 0 that is 180 wide
    // gives x = 179.
    for (int section = 0; section < header()->count() - 1; ++section) {
        const int x =
            header()->sectionViewportPosition(section) + header()->sectionSize(section) - 1;
        painter->drawLine(x, row.top(), x, row.bottom());
    }
    painter->restore();
}
