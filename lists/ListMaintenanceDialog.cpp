/*
 * Edits the set of lists, meaning the name, description and icon file of each, in a TListEdits
 * copy loaded from the program's lists. The copy is shown in a tree view and stepped through with
 * the first, previous, next and last buttons. Save and Delete change only the copy and set
 * listsEdited_. Closing through done writes the copy to the list file, after writing any pending
 * page details, and then reloads the program's lists. The field values from when a list was last
 * shown are kept so Cancel can restore them. The Edit menu acts on whichever of the three fields
 * has the focus.
 */
#include "lists/ListMaintenanceDialog.h"

#include "app/Ask.h"
#include "app/Navigation.h"
#include "app/ProgramData.h"
#include "controls/ApplyScheme.h"
#include "controls/ThemeIcon.h"
#include "lists/ListStore.h"
#include "ui_ListMaintenanceDialog.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QMenuBar>
#include <QMouseEvent>
#include <QScreen>
#include <QShortcut>
#include <QStyle>

namespace {

const QString kHelpPage = QStringLiteral("creating_and_using_favorite_list.htm");

} // namespace

TListMain1::TListMain1(ProgramData &data, Ask &ask, QWidget *parent)
    : TDialogForm(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint), data_(data), ask_(ask),
      ui_(std::make_unique<Ui::TListMain1>()), edits_(data.appDir())
{
    ui_->setupUi(this);
    createEditMenu();
    // The tree shows the copy, so edits appear in it before anything is written.
    ui_->TreeView1->setModel(edits_.model());
    ui_->TreeView1->setSelectionMode(QAbstractItemView::SingleSelection);
    ui_->TreeView1->setIconSize(QSize(16, 16));
    ui_->Text3->installEventFilter(this);
    connectButtons();
    connect(&data_, &ProgramData::settingsChanged, this, [this] {
        if (isVisible())
            InitColors();
    });
    // The outer size the dialog was designed for, or what the desktop's fonts need beyond it.
    fixSizeToContent();
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().topLeft());
}

TListMain1::~TListMain1() = default;

void TListMain1::createEditMenu()
{
    auto *bar = new QMenuBar(this);
    QMenu *edit = bar->addMenu(QStringLiteral("&Edit"));
    edit->addAction(ThemeIcon::themed("edit-cut", QStyle::SP_DialogDiscardButton),
                    QStringLiteral("C&ut"), QKeySequence(Qt::CTRL | Qt::Key_X), this,
                    &TListMain1::Cut1Click);
    edit->addAction(ThemeIcon::themed("edit-copy", QStyle::SP_FileDialogDetailedView),
                    QStringLiteral("&Copy"), QKeySequence(Qt::CTRL | Qt::Key_C), this,
                    &TListMain1::Copy1Click);
    edit->addAction(ThemeIcon::themed("edit-paste", QStyle::SP_DialogApplyButton),
                    QStringLiteral("&Paste"), QKeySequence(Qt::CTRL | Qt::Key_V), this,
                    &TListMain1::Paste1Click);
    // The menu bar is placed above the dialog's own layout.
    layout()->setMenuBar(bar);
}

void TListMain1::connectButtons()
{
    // The buttons show pictures only, so they carry keys instead of mnemonics.
    const struct
    {
        QAbstractButton *button;
        const char *icon;
        QStyle::StandardPixmap fallback;
        void (TListMain1::*handler)();
        QKeySequence keys;
    } buttons[] = {
        {ui_->TFirstBtn, "go-first", QStyle::SP_MediaSkipBackward, &TListMain1::TFirstBtnClick,
         QKeySequence(Qt::CTRL | Qt::Key_Home)},
        {ui_->TPreviousBtn, "go-previous", QStyle::SP_ArrowLeft, &TListMain1::TPeviousBtnClick,
         QKeySequence(Qt::CTRL | Qt::Key_PageUp)},
        {ui_->TNextBtn, "go-next", QStyle::SP_ArrowRight, &TListMain1::TNextBtnClick,
         QKeySequence(Qt::CTRL | Qt::Key_PageDown)},
        {ui_->TLastBtn, "go-last", QStyle::SP_MediaSkipForward, &TListMain1::TLastBtnClick,
         QKeySequence(Qt::CTRL | Qt::Key_End)},
        {ui_->TAddBtn, "list-add", QStyle::SP_FileDialogNewFolder, &TListMain1::TAddBtnClick,
         QKeySequence(Qt::CTRL | Qt::Key_N)},
        {ui_->TDeleteBtn, "list-remove", QStyle::SP_TrashIcon, &TListMain1::TDeleteBtnClick, {}},
        {ui_->TSaveBtn, "document-save", QStyle::SP_DialogSaveButton, &TListMain1::TSaveBtnClick,
         QKeySequence(Qt::CTRL | Qt::Key_S)},
        {ui_->TCancelBtn, "edit-undo", QStyle::SP_DialogCancelButton, &TListMain1::TCancelBtnClick,
         QKeySequence(Qt::CTRL | Qt::Key_Z)},
        {ui_->TFindBtn, "edit-find", QStyle::SP_FileDialogContentsView, &TListMain1::TFindBtnClick,
         QKeySequence(Qt::CTRL | Qt::Key_F)},
        {ui_->THelpBtn, "help-contents", QStyle::SP_MessageBoxQuestion, &TListMain1::THelpBtnClick,
         QKeySequence(Qt::Key_F1)},
    };
    for (const auto &entry : buttons) {
        // Each button gets its theme icon, or the style's standard picture when the theme has
        // none.
        entry.button->setIcon(ThemeIcon::themed(entry.icon, entry.fallback));
        connect(entry.button, &QAbstractButton::clicked, this, entry.handler);
        // Not the button's own shortcut: that clicks 100 ms later, and what is typed meanwhile
        // lands where the focus was.
        if (!entry.keys.isEmpty()) {
            // The shortcut belongs to the dialog, so its keys work wherever the focus is inside
            // it. An empty key sequence, as for Delete, gets no shortcut.
            auto *shortcut = new QShortcut(entry.keys, this);
            connect(shortcut, &QShortcut::activated, entry.button, &QAbstractButton::click);
        }
    }
    connect(ui_->TreeView1, &QAbstractItemView::clicked, this, &TListMain1::TreeView1Click);
}

QTreeView *TListMain1::treeView() const
{
    return ui_->TreeView1;
}

void TListMain1::FormShow()
{
    // A write that failed at the last close left the edits here: they stay, and the next close
    // tries again, rather than being replaced by the lists on disk.
    if (listsEdited_) {
        InitColors();
        return;
    }
    // A fresh show clears the saved values, reloads the copy from the program's lists, selects the
    // first row and resets the position bar.
    SavedName.clear();
    SavedDescription.clear();
    SavedIconFile.clear();
    InitColors();
    LoadDialogLists();
    if (edits_.count() > 0)
        selectRow(0);
    ui_->TProgressFill1->setValue(0);
    ShowSelectedList();
}

void TListMain1::InitColors()
{
    const TGlobals &g = data_.globals();
    ApplyScheme::applySelectColors(this, g);
    ApplyScheme::applyListColors(ui_->TProgressFill1, g);
    ApplyScheme::applyListColors(ui_->TreeView1, g);
    for (QLineEdit *field : {ui_->Text1, ui_->Text2, ui_->Text3})
        ApplyScheme::applyEntryColors(field, g);
    for (QWidget *label : {ui_->Label1, ui_->Label2, ui_->Label3})
        ApplyScheme::setBold(label, g.BoldText);
    // The shown list stays marked while the user types in the fields.
    QPalette palette = ui_->TreeView1->palette();
    for (QPalette::ColorRole role : {QPalette::Highlight, QPalette::HighlightedText})
        palette.setColor(QPalette::Inactive, role, palette.color(QPalette::Active, role));
    ui_->TreeView1->setPalette(palette);
}

void TListMain1::LoadDialogLists()
{
    edits_.LoadDialogLists(data_.lists());
}

void TListMain1::ShowSelectedList()
{
    // With no row selected, the fields are left untouched.
    const int row = selectedRow();
    if (row < 0)
        return;
    const TORRec rec = edits_.record(row);
    ui_->Text1->setText(rec.Name);
    ui_->Text2->setText(rec.Description);
    ui_->Text3->setText(rec.IconFile);
    // These saved values are what Cancel puts back.
    SavedName = rec.Name;
    SavedDescription = rec.Description;
    SavedIconFile = rec.IconFile;
}

void TListMain1::ShowPosition()
{
    // The bar shows the selected row's position as a percentage, worked out by positionPercent
    // from the row and the count. repaint draws it at once rather than on the next event loop
    // pass.
    ui_->TProgressFill1->setValue(TListEdits::positionPercent(selectedRow(), edits_.count()));
    ui_->TProgressFill1->repaint();
}

int TListMain1::FindListRecord(const QString &name) const
{
    return edits_.FindListRecord(name);
}

int TListMain1::DialogIconIndex(const QString &fileName)
{
    return edits_.DialogIconIndex(fileName);
}

bool TListMain1::WriteListFile()
{
    TGlobals &g = data_.globals();
    // The panel is rebuilt from the two files: pages added since the detail file was last
    // written would vanish from it unless they are written first.
    if (g.ListsChanged) {
        if (const auto error = data_.saveListDetails()) {
            ask_.error(*error);
            return false;
        }
        g.ListsChanged = false;
    }
    // listsEdited_ is cleared only once the list file has been written. If either write fails, it
    // stays set and the result is false.
    if (const auto error = data_.lists().WriteListFile(edits_.records())) {
        ask_.error(*error);
        return false;
    }
    listsEdited_ = false;
    // A reload error is shown, but the result is still true, because the list file was written.
    if (const auto error = data_.loadLists())
        ask_.error(*error);
    return true;
}

void TListMain1::TreeView1Click()
{
    ShowSelectedList();
}

void TListMain1::TFirstBtnClick()
{
    if (edits_.count() == 0)
        return;
    selectRow(0);
    ShowSelectedList();
    // At the first row the position is 0, so it is set directly instead of through ShowPosition.
    ui_->TProgressFill1->setValue(0);
}

void TListMain1::TPeviousBtnClick()
{
    const int row = selectedRow();
    if (row < 0)
        return;
    // At the first row the selection stays put, but the fields are still reloaded from the record,
    // so any unsaved typing in them is replaced.
    if (row > 0)
        selectRow(row - 1);
    ShowSelectedList();
    ShowPosition();
}

void TListMain1::TNextBtnClick()
{
    const int row = selectedRow();
    if (row < 0)
        return;
    // At the last row the selection likewise stays put while the fields are reloaded.
    if (row < edits_.count() - 1)
        selectRow(row + 1);
    ShowSelectedList();
    ShowPosition();
}

void TListMain1::TLastBtnClick()
{
    if (edits_.count() == 0)
        return;
    selectRow(edits_.count() - 1);
    ShowSelectedList();
    ui_->TProgressFill1->setValue(100);
}

void TListMain1::TAddBtnClick()
{
    // Nothing is added to the copy here. The suggested name only goes into the name field, and
    // Save then passes the three fields to saveRecord.
    ui_->Text1->setText(edits_.newListName());
    ui_->Text2->setFocus();
}

void TListMain1::TDeleteBtnClick()
{
    // The question names the list that goes, whatever the name field has been edited to.
    const int row = selectedRow();
    if (row < 0)
        return;
    const QString question = QStringLiteral("Do You want to Delete the Web Page List - ") +
                             edits_.record(row).Name + QStringLiteral(" ?");
    if (!ask_.question(question))
        return;
    // Removes the list from the copy only. The list file is written when the dialog closes.
    edits_.removeList(row);
    listsEdited_ = true;
}

void TListMain1::TSaveBtnClick()
{
    const TORRec rec{ui_->Text1->text(), ui_->Text2->text(), ui_->Text3->text()};
    // When recordProblem returns a message, it is shown and nothing is saved.
    if (const auto problem = TListEdits::recordProblem(rec)) {
        ask_.information(*problem);
        return;
    }
    edits_.saveRecord(rec);
    listsEdited_ = true;
}

void TListMain1::TCancelBtnClick()
{
    // Puts back the values from when the selected list was last shown, not what is stored in the
    // copy.
    ui_->Text1->setText(SavedName);
    ui_->Text2->setText(SavedDescription);
    ui_->Text3->setText(SavedIconFile);
}

void TListMain1::TFindBtnClick()
{
    emit findRequested();
}

void TListMain1::THelpBtnClick()
{
    ShowHelp(kHelpPage);
}

void TListMain1::Text3DblClick()
{
    const QString current = ui_->Text3->text().trimmed();
    // The chooser opens in the folder of the current icon path, or in the program folder when the
    // field is empty. Cancelling it leaves the field as it was.
    const QString folder = current.isEmpty() ? data_.appDir() : QFileInfo(current).path();
    const QString chosen =
        ask_.openFile(QStringLiteral("Select 16x16 Bitmap for Icon"), folder,
                      {QStringLiteral("All (*.bmp *.ico)"), QStringLiteral("Bitmaps (*.bmp)"),
                       QStringLiteral("Icons (*.ico)")});
    if (!chosen.isEmpty())
        ui_->Text3->setText(chosen);
}

QLineEdit *TListMain1::focusedField() const
{
    // Returns only one of the three text fields. Focus anywhere else, such as the tree, gives
    // nullptr, and the menu commands then do nothing.
    QWidget *focused = focusWidget();
    for (QLineEdit *field : {ui_->Text1, ui_->Text2, ui_->Text3}) {
        if (field == focused)
            return field;
    }
    return nullptr;
}

void TListMain1::Cut1Click()
{
    if (QLineEdit *field = focusedField()) {
        // Cut and Copy act on the whole field, not just the selected part of it.
        field->selectAll();
        field->cut();
    }
}

void TListMain1::Copy1Click()
{
    if (QLineEdit *field = focusedField()) {
        field->selectAll();
        field->copy();
    }
}

void TListMain1::Paste1Click()
{
    if (QLineEdit *field = focusedField())
        field->paste();
}

void TListMain1::FindList(const QString &letters)
{
    // Selects the row found by the prefix but does not load it into the fields. When nothing
    // matches, nothing changes.
    const int row = edits_.findByPrefix(letters);
    if (row >= 0)
        selectRow(row);
}

void TListMain1::FormClose()
{
    // When the write fails, listsEdited_ stays set, so the next FormShow keeps these edits. The
    // dialog closes anyway.
    if (listsEdited_)
        WriteListFile();
}

void TListMain1::done(int result)
{
    // Closing by the close box, Escape or the program all come through here.
    FormClose();
    TDialogForm::done(result);
}

bool TListMain1::eventFilter(QObject *watched, QEvent *event)
{
    // A left double-click on the icon field opens the file chooser, and the event is consumed.
    if (watched == ui_->Text3 && event->type() == QEvent::MouseButtonDblClick &&
        static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        Text3DblClick();
        return true;
    }
    return TDialogForm::eventFilter(watched, event);
}

int TListMain1::selectedRow() const
{
    const QModelIndexList selected = ui_->TreeView1->selectionModel()->selectedRows();
    // The first selected row, or -1 when nothing is selected.
    return selected.isEmpty() ? -1 : selected.first().row();
}

void TListMain1::selectRow(int row)
{
    const QModelIndex index = edits_.model()->index(row, 0);
    // ClearAndSelect makes the row both the current one and the only selected one, and scrollTo
    // keeps it in view.
    ui_->TreeView1->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    ui_->TreeView1->scrollTo(index);
}
