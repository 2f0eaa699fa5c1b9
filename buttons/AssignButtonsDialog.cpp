/*
 * Edits the 34 button addresses of WebButtons.Ini in a dialog of line edits, Edit1 to Edit34,
 * which fields_ keeps in button order so that index plus one is the button number. FormShow
 * colours the dialog and fills the fields from the store's reading of the file. OK sends every
 * field's text back to the store in that order and reloads the bar only when the write succeeded.
 * Drags onto the fields are judged by the shared TPageDrop, which also supplies the dropped
 * address.
 */
#include "buttons/AssignButtonsDialog.h"

#include "app/Ask.h"
#include "app/Navigation.h"
#include "app/ProgramData.h"
#include "app/TextFile.h"
#include "buttons/ButtonStore.h"
#include "buttons/PageDrop.h"
#include "controls/ApplyScheme.h"
#include "controls/ContentScrollArea.h"
#include "controls/GlowButton.h"
#include "controls/WashLabel.h"
#include "ui_AssignButtonsDialog.h"

#include <QDropEvent>
#include <QLineEdit>

TSetBtns1::TSetBtns1(ProgramData &data, Ask &ask, const TPageDrop &drop, QWidget *parent)
    : TDialogForm(parent), ui_(std::make_unique<Ui::TSetBtns1>()), data_(data), ask_(ask),
      drop_(drop)
{
    ui_->setupUi(this);
    ui_->FieldScroller->setContent(ui_->Fields);
    // The user drags pages from the main window while the dialog is open; a browser window
    // opened meanwhile raises the main window, and the fields must stay in sight all the same.
    setWindowFlag(Qt::WindowStaysOnTopHint);
    // Each field must exist in the form, because field, SaveButtonFields and the drop filter all
    // take index number - 1 of fields_ as the field of button number.
    for (int number = 1; number <= TButtonStore::ButtonCount; ++number) {
        auto *edit = findChild<QLineEdit *>(QStringLiteral("Edit%1").arg(number));
        Q_ASSERT(edit);
        // The fields take drops from the main window's pages only, never a line edit's own
        // text drop, so the dialog judges every drag itself.
        edit->setAcceptDrops(true);
        edit->installEventFilter(this);
        fields_.append(edit);
    }
    connect(ui_->OKBtn1, &TGlowButton::clicked, this, &TSetBtns1::OKBtn1Click);
    connect(ui_->CancelBtn, &TGlowButton::clicked, this, &TSetBtns1::CancelBtnClick);
    connect(ui_->HelpBtn, &TGlowButton::clicked, this, &TSetBtns1::HelpBtnClick);
    // Only a visible dialog is recoloured at once; a hidden one gets InitColors again from
    // FormShow.
    connect(&data_, &ProgramData::settingsChanged, this, [this] {
        if (isVisible())
            InitColors();
    });
}

TSetBtns1::~TSetBtns1() = default;

QLineEdit *TSetBtns1::field(int number) const
{
    // QList::value gives nullptr outside 1..34, so a file line such as "40##x" sets no field.
    return fields_.value(number - 1);
}

void TSetBtns1::FormShow()
{
    InitColors();
    LoadButtonFields();
}

void TSetBtns1::InitColors()
{
    const TGlobals &g = data_.globals();
    ApplyScheme::applySelectColors(this, g);
    for (QLineEdit *edit : std::as_const(fields_))
        ApplyScheme::applyEntryColors(edit, g);
    for (TWashLabel *label : findChildren<TWashLabel *>())
        ApplyScheme::setBold(label, g.BoldText);
}

void TSetBtns1::LoadButtonFields()
{
    const TButtonStore::FileRead file = data_.buttons().readButtonFile(data_.appDir());
    if (file.error)
        ask_.error(TextFile::unreadNotice(
            *file.error, QStringLiteral("the fields keep their text, and Save is refused until "
                                        "the file can be read.")));
    // Lines only overwrite: a later line for the same number wins, and a field whose number has no
    // line keeps its text.
    for (const TButtonStore::Line &line : file.lines)
        SetButtonField(line.number, line.address);
}

void TSetBtns1::SetButtonField(int number, const QString &address)
{
    if (QLineEdit *edit = field(number))
        edit->setText(address);
}

bool TSetBtns1::SaveButtonFields()
{
    QStringList addresses;
    // The full list goes out, blanks included; the store writes no line for a blank text, so
    // emptying a field unassigns its button.
    for (const QLineEdit *edit : std::as_const(fields_))
        addresses << edit->text();
    const std::optional<QString> error =
        data_.buttons().SaveButtonFields(data_.appDir(), addresses);
    if (error)
        ask_.error(QStringLiteral("The buttons could not be saved to %1: %2")
                       .arg(TButtonStore::FileName, *error));
    return !error;
}

QString TSetBtns1::DropAddress(const QObject *source) const
{
    return drop_.DropAddress(source);
}

void TSetBtns1::OKBtn1Click()
{
    // The bar shows the file: after a failed write there is nothing new to show.
    if (SaveButtonFields())
        data_.loadButtons();
}

void TSetBtns1::CancelBtnClick()
{
    hide();
}

void TSetBtns1::HelpBtnClick()
{
    ::ShowHelp(QStringLiteral("assigning_buttons_to_web_sites.htm"));
}

bool TSetBtns1::eventFilter(QObject *watched, QEvent *event)
{
    auto *edit = qobject_cast<QLineEdit *>(watched);
    // Events of any other watched object go to the base filter unchanged.
    if (edit && fields_.contains(edit))
        return fieldDragEvent(edit, event);
    return TDialogForm::eventFilter(watched, event);
}

bool TSetBtns1::fieldDragEvent(QLineEdit *edit, QEvent *event)
{
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove:
        drop_.acceptAsCopy(static_cast<QDropEvent *>(event));
        // Returning true keeps the line edit's own drag handling out, whether the drag was
        // accepted or ignored.
        return true;
    case QEvent::Drop: {
        auto *drop = static_cast<QDropEvent *>(event);
        if (drop_.acceptAsCopy(drop))
            edit->setText(DropAddress(drop->source()));
        return true;
    }
    default:
        // Every other event reaches the line edit as usual.
        return false;
    }
}
