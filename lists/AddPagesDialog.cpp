/*
 * Lets the user pick one of the program's lists and edit that list's pages in a box, which is
 * filled by dragging favorites in from the side panel and emptied with Delete. Choosing a list in
 * the view loads its stored pages into the box. Save, or a yes to the question asked when another
 * list is chosen over unsaved changes, replaces the list's pages with the box's entries. The
 * chosen list is kept by name and checked again whenever the choices are reloaded or a save is
 * tried. Every close that reaches done writes the detail file. The box's key and drag events
 * arrive through the event filter.
 */
#include "lists/AddPagesDialog.h"

#include "app/Ask.h"
#include "app/CaseFold.h"
#include "app/Logging.h"
#include "app/Navigation.h"
#include "app/ProgramData.h"
#include "app/TypedAddress.h"
#include "controls/ApplyScheme.h"
#include "lists/ListStore.h"
#include "organiser/Shortcut.h"
#include "ui_AddPagesDialog.h"

#include <QAbstractItemView>
#include <QDir>
#include <QDropEvent>
#include <QKeyEvent>
#include <QLabel>

namespace {

const QString kHelpPage = QStringLiteral("creating_and_using_favorite_list.htm");

} // namespace

TListAddURL1::TListAddURL1(ProgramData &data, Ask &ask, QWidget *parent)
    : TDialogForm(parent, Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::MSWindowsFixedSizeDialogHint),
      data_(data), ask_(ask), ui_(std::make_unique<Ui::TListAddURL1>())
{
    ui_->setupUi(this);
    // One row at a time, so the current item that Delete acts on is also the only selected one.
    ui_->ListBox1->setSelectionMode(QAbstractItemView::SingleSelection);
    // Key presses reach the box itself, but drag and drop events go to its viewport, so the filter
    // watches both.
    ui_->ListBox1->installEventFilter(this);
    ui_->ListBox1->viewport()->installEventFilter(this);
    // Clicking an item and activating it (for example with Enter) both choose the list.
    connect(ui_->ListView1, &QListWidget::itemClicked, this, &TListAddURL1::ListView1Click);
    connect(ui_->ListView1, &QListWidget::itemActivated, this, &TListAddURL1::ListView1Click);
    connect(ui_->OKBtn1, &QAbstractButton::clicked, this, &TListAddURL1::OKBtn1Click);
    connect(ui_->CancelBtn, &QAbstractButton::clicked, this, &TListAddURL1::CancelBtnClick);
    connect(ui_->HelpBtn, &QAbstractButton::clicked, this, &TListAddURL1::HelpBtnClick);
    // Colours are applied again only while the dialog is shown, because FormShow applies them on
    // every show anyway.
    connect(&data_, &ProgramData::settingsChanged, this, [this] {
        if (isVisible())
            InitColors();
    });
    fixSizeToContent();
    move(250, 150);
}

TListAddURL1::~TListAddURL1() = default;

void TListAddURL1::setFavoritesDrag(DragReader<QStringList> reader)
{
    favoritesDrag_ = std::move(reader);
}

void TListAddURL1::FormShow()
{
    InitColors();
    LoadListChoices();
}

void TListAddURL1::InitColors()
{
    const TGlobals &g = data_.globals();
    ApplyScheme::applySelectColors(this, g);
    ApplyScheme::applyListColors(ui_->ListView1, g);
    ApplyScheme::applyListColors(ui_->ListBox1, g);
}

// Rebuilds the view from the top rows of the lists model. Each item's text is the name used to
// find the list and its pages, and its tooltip is the model's display text. A list chosen earlier
// is then selected again, or dropped with a notice if it has gone.
void TListAddURL1::LoadListChoices()
{
    const TListStore &lists = data_.lists();
    const QStandardItemModel &model = *lists.model();
    ui_->ListView1->clear();
    for (int row = 0; row < model.rowCount(); ++row) {
        const QModelIndex node = model.index(row, 0);
        auto *item = new QListWidgetItem(lists.picture(node.data(TListStore::PictureRole).toInt()),
                                         lists.clickedListName(node), ui_->ListView1);
        item->setToolTip(node.data(Qt::DisplayRole).toString());
    }
    // Nothing chosen yet, so there is nothing to select again or to check.
    if (chosenList_.isEmpty())
        return;
    if (listExists(chosenList_)) {
        selectChosenItem();
        return;
    }
    // The box's pages belonged to a list that no longer exists, so they are discarded along with
    // the unsaved-changes flag.
    ask_.information(QStringLiteral("The list \"%1\" is no longer there; its pages were "
                                    "taken out of the box.")
                         .arg(chosenList_));
    chosenList_.clear();
    ui_->ListBox1->clear();
    boxChanged_ = false;
}

void TListAddURL1::selectChosenItem()
{
    // Names are compared without regard to case. If no item matches, the view's selection is left
    // as it is.
    for (int row = 0; row < ui_->ListView1->count(); ++row) {
        QListWidgetItem *item = ui_->ListView1->item(row);
        if (CaseFold::sameText(item->text(), chosenList_)) {
            ui_->ListView1->setCurrentItem(item);
            return;
        }
    }
}

bool TListAddURL1::listExists(const QString &name) const
{
    // The store is searched with the upper-cased name, and a negative result means there is no
    // such list. An empty name counts as missing without asking the store.
    return !name.isEmpty() && data_.lists().FindListNode(CaseFold::upper(name)) >= 0;
}

void TListAddURL1::ListView1Click()
{
    const QList<QListWidgetItem *> selected = ui_->ListView1->selectedItems();
    if (selected.isEmpty())
        return;
    const QString name = selected.first()->text();
    // The question is asked only when the box has changes and belongs to a list. A "no" drops the
    // changes, because chooseList reloads the box. A failed save still lets the new choice go
    // ahead.
    if (boxChanged_ && !chosenList_.isEmpty() &&
        ask_.question(QStringLiteral("Do You want to Save the changes to the Web Page List - ") +
                      chosenList_ + QStringLiteral(" ?")))
        saveBox();
    chooseList(name);
}

void TListAddURL1::chooseList(const QString &name)
{
    // The box is replaced by the list's stored pages, so it starts out unchanged.
    chosenList_ = name;
    emit listChosen(name);
    ui_->ListBox1->clear();
    ui_->ListBox1->addItems(data_.lists().ListPages(name));
    boxChanged_ = false;
    qCInfo(lcLists, "Adding pages to the list \"%s\" of %d pages", qPrintable(name),
           ui_->ListBox1->count());
}

bool TListAddURL1::ListBox1DragOver(const QObject *source) const
{
    // A drag is accepted only when a reader is set and it recognises the source, that is, it gives
    // back a value for it.
    return favoritesDrag_ && source && favoritesDrag_(source).has_value();
}

void TListAddURL1::ListBox1DragDrop(const QObject *source)
{
    // The drop asks the reader again and adds nothing when it gives no paths.
    const std::optional<QStringList> paths = favoritesDrag_ ? favoritesDrag_(source) : std::nullopt;
    if (!paths)
        return;
    QStringList unreadable;
    for (const QString &path : *paths) {
        std::optional<QString> error;
        // Each path is read as a shortcut file. Read errors are gathered and reported together
        // after the loop, not once per file.
        const QString address = ReadShortcutUrl(path, &error);
        if (error) {
            unreadable << *error;
            continue;
        }
        // A script in a list would run in whatever page is open when the list is run.
        if (address.trimmed().isEmpty() || TypedAddress::isScriptAddress(address) || inBox(address))
            continue;
        // Blank addresses and addresses already in the box, compared without case, are skipped
        // above. Only an address that is actually added marks the box as changed.
        ui_->ListBox1->addItem(address);
        boxChanged_ = true;
    }
    if (!unreadable.isEmpty())
        ask_.error(QStringLiteral("These favorites could not be read and were not added:\n") +
                   unreadable.join(u'\n'));
}

void TListAddURL1::ListBox1KeyDown(int key)
{
    QListWidgetItem *item = ui_->ListBox1->currentItem();
    // Acts only on Delete, and only when there is a current item that is also selected.
    if (key != Qt::Key_Delete || !item || !item->isSelected())
        return;
    if (!ask_.question(QStringLiteral("Do You want to Delete the Web Page from List - ") +
                       item->text() + QStringLiteral(" ?")))
        return;
    // Deleting the item also removes it from the box.
    delete item;
    boxChanged_ = true;
}

bool TListAddURL1::inBox(const QString &address) const
{
    const QString lower = CaseFold::lower(address);
    for (int row = 0; row < ui_->ListBox1->count(); ++row) {
        if (CaseFold::lower(ui_->ListBox1->item(row)->text()) == lower)
            return true;
    }
    return false;
}

// In the box's row order, which is the order saveBox stores the pages in.
QStringList TListAddURL1::entries() const
{
    QStringList pages;
    for (int row = 0; row < ui_->ListBox1->count(); ++row)
        pages << ui_->ListBox1->item(row)->text();
    return pages;
}

void TListAddURL1::OKBtn1Click()
{
    if (chosenList_.isEmpty()) {
        ask_.information(QStringLiteral("Choose the list above first; Save makes the pages "
                                        "below its pages."));
        return;
    }
    saveBox();
}

// The list is checked again because it may have been deleted while the dialog was open. On
// failure, the box and its changed flag stay as they are, and the result is false.
bool TListAddURL1::saveBox()
{
    if (!listExists(chosenList_)) {
        ask_.error(QStringLiteral("The list \"%1\" is no longer there, so its pages were not "
                                  "saved.")
                       .arg(chosenList_));
        return false;
    }
    data_.lists().ReplaceListPages(chosenList_, entries());
    boxChanged_ = false;
    return true;
}

void TListAddURL1::CancelBtnClick()
{
    close();
}

void TListAddURL1::HelpBtnClick()
{
    ::ShowHelp(kHelpPage);
}

void TListAddURL1::done(int result)
{
    // Any close that comes through here writes the detail file first. A write error is shown, but
    // the dialog still closes.
    FormClose();
    TDialogForm::done(result);
}

void TListAddURL1::FormClose()
{
    // ListsChanged is cleared only when the save returned no error.
    if (const auto error = data_.saveListDetails()) {
        ask_.error(*error);
        return;
    }
    data_.globals().ListsChanged = false;
}

bool TListAddURL1::eventFilter(QObject *watched, QEvent *event)
{
    // Delete is consumed here, so the box does not also handle the key itself.
    if (watched == ui_->ListBox1 && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent *>(event)->key() == Qt::Key_Delete) {
        ListBox1KeyDown(Qt::Key_Delete);
        return true;
    }
    // Events for objects other than the box and its viewport go on to the base filter unchanged.
    if (watched != ui_->ListBox1->viewport())
        return TDialogForm::eventFilter(watched, event);
    switch (event->type()) {
    // Drag enter and drag move both decide acceptance. Ignoring the event makes the cursor show
    // that a drop is not allowed there, and returning true keeps the viewport from handling the
    // event as well.
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto *drag = static_cast<QDropEvent *>(event);
        if (ListBox1DragOver(drag->source())) {
            drag->setDropAction(Qt::CopyAction);
            drag->accept();
        } else {
            drag->ignore();
        }
        return true;
    }
    case QEvent::Drop: {
        auto *drop = static_cast<QDropEvent *>(event);
        // The drop is accepted before anything is read. ListBox1DragDrop then adds only what the
        // reader gives back.
        drop->setDropAction(Qt::CopyAction);
        drop->accept();
        ListBox1DragDrop(drop->source());
        return true;
    }
    default:
        return TDialogForm::eventFilter(watched, event);
    }
}
