/*
 * Runs the settings dialog. When the dialog is shown, FormShow fills its colour boxes, option
 * fields and e-mail fields from the program's TGlobals; only OK writes them back, inside
 * ProgramData::changeSettings. The colour boxes and their TGlobals fields are paired by position
 * through two parallel 21-entry arrays. An event filter on every line edit sends cut, copy and
 * paste keys to the dialog's Edit menu, and turns double clicks and drags in the three page fields
 * into their actions. Every close ends in done(), which emits the saved main window picture when
 * one is set.
 */
#include "shell/SettingsDialog.h"

#include "app/Ask.h"
#include "app/Navigation.h"
#include "app/ProgramData.h"
#include "controls/ApplyScheme.h"
#include "controls/ContentScrollArea.h"
#include "controls/ThemeIcon.h"
#include "shell/ColorBox.h"
#include "ui_SettingsDialog.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDropEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QStyle>

namespace {

// The colour field each numbered box edits: starts 1 to 8, gradient ends 9 to 13, texts 14 to 21.
constexpr std::array<qint32 TGlobals::*, 21> BoxFields{
    &TGlobals::MainBackColor,   &TGlobals::ToolbarBackColor, &TGlobals::ListBackColor,
    &TGlobals::EntryBackColor,  &TGlobals::DisplayBackColor, &TGlobals::SelectBackColor,
    &TGlobals::TipsBackColor,   &TGlobals::ButtonBackColor,  &TGlobals::MainEndColor,
    &TGlobals::ToolbarEndColor, &TGlobals::SelectEndColor,   &TGlobals::TipsEndColor,
    &TGlobals::ButtonEndColor,  &TGlobals::MainTextColor,    &TGlobals::ToolbarTextColor,
    &TGlobals::ListTextColor,   &TGlobals::EntryTextColor,   &TGlobals::DisplayTextColor,
    &TGlobals::SelectTextColor, &TGlobals::TipsTextColor,    &TGlobals::ButtonTextColor};

// The standard key sequences depend on the platform, so this can match more than the menu's Ctrl
// shortcuts.
bool isEditKey(const QKeyEvent *key)
{
    return key->matches(QKeySequence::Cut) || key->matches(QKeySequence::Copy) ||
           key->matches(QKeySequence::Paste);
}

} // namespace

TSetConf1::TSetConf1(ProgramData &data, Ask &ask, QWidget *parent)
    : TDialogForm(parent), data_(data), ask_(ask), ui(std::make_unique<Ui::TSetConf1>())
{
    // Must run first: every later step reaches the form's widgets through ui, and createEditMenu
    // relies on the layout this makes.
    ui->setupUi(this);
    // Its pages are taller than a small screen at a doubled scale: they scroll there, and the
    // buttons below stay in sight.
    TContentScrollArea::wrap(ui->PageControl1);
    // The order here must match BoxFields. Position i of both arrays is box number i + 1 and the
    // TGlobals field it edits.
    colorBoxes_ = {ui->BText1, ui->BText2, ui->BText3, ui->BText4, ui->BText5, ui->BText6,
                   ui->BText7, ui->BText8, ui->EText1, ui->EText2, ui->EText3, ui->EText4,
                   ui->EText5, ui->TText1, ui->TText2, ui->TText3, ui->TText4, ui->TText5,
                   ui->TText6, ui->TText7, ui->TText8};
    toFields_ = {ui->ToEMail1, ui->ToEMail2, ui->ToEMail3, ui->ToEMail4, ui->ToEMail5,
                 ui->ToEMail6, ui->ToEMail7, ui->ToEMail8, ui->ToEMail9, ui->ToEMail10};
    // number is captured by value, so box 14 always calls GetColor(14), the first text colour.
    for (int number = 1; number <= int(colorBoxes_.size()); ++number)
        connect(colorBox(number), &TColorBox::chooseRequested, this,
                [this, number] { GetColor(number); });
    ui->PageControl1->tabBar()->setAttribute(Qt::WA_Hover);
    nameColorBoxes();
    // The tab bar takes the focus; the page holder around it is no stop of its own.
    ui->PageControl1->setFocusPolicy(Qt::NoFocus);
    // Which a focus policy set on the holder would pass on to it.
    ui->PageControl1->tabBar()->setFocusPolicy(Qt::TabFocus);
    connect(ui->OKBtn1, &QPushButton::clicked, this, &TSetConf1::OKBtn1Click);
    connect(ui->CancelBtn, &QPushButton::clicked, this, &TSetConf1::CancelBtnClick);
    connect(ui->HelpBtn, &QPushButton::clicked, this, &TSetConf1::HelpBtnClick);
    createEditMenu();
    setPictures();
    // Runs last so the filter reaches every QLineEdit the form has by now, the colour boxes
    // included, since they are line edits too.
    watchFields();
}

TSetConf1::~TSetConf1() = default;

void TSetConf1::setAddressDrag(DragReader<QString> reader)
{
    addressDrag_ = std::move(reader);
}

void TSetConf1::createEditMenu()
{
    // The bar is the dialog's child. Its actions carry the shortcuts that the event filter lets
    // through from the fields.
    auto *bar = new QMenuBar(this);
    QMenu *edit = bar->addMenu(QStringLiteral("&Edit"));
    edit->addAction(QStringLiteral("C&ut"), QKeySequence(Qt::CTRL | Qt::Key_X), this,
                    &TSetConf1::Cut1Click);
    edit->addAction(QStringLiteral("&Copy"), QKeySequence(Qt::CTRL | Qt::Key_C), this,
                    &TSetConf1::Copy1Click);
    edit->addAction(QStringLiteral("&Paste"), QKeySequence(Qt::CTRL | Qt::Key_V), this,
                    &TSetConf1::Paste1Click);
    layout()->setMenuBar(bar);
}

void TSetConf1::setPictures()
{
    QTabWidget *pages = ui->PageControl1;
    pages->setTabIcon(ColorsPage,
                      ThemeIcon::themed("preferences-desktop-color", QStyle::SP_DesktopIcon));
    pages->setTabIcon(OptionsPage,
                      ThemeIcon::themed("preferences-system", QStyle::SP_FileDialogDetailedView));
    pages->setTabIcon(EmailPage, ThemeIcon::themed("mail-message-new", QStyle::SP_DirHomeIcon));
    ui->OKBtn1->setIcon(ThemeIcon::themed("dialog-ok", QStyle::SP_DialogOkButton));
    ui->CancelBtn->setIcon(ThemeIcon::themed("dialog-cancel", QStyle::SP_DialogCancelButton));
    ui->HelpBtn->setIcon(ThemeIcon::themed("help-browser", QStyle::SP_DialogHelpButton));
}

// The boxes carry no text; a screen reader names each by its row's label and its column.
void TSetConf1::nameColorBoxes()
{
    static const QStringList columns{QString(), QStringLiteral("Start"), QStringLiteral("End"),
                                     QStringLiteral("Text")};
    QGridLayout *grid = ui->colorGrid;
    for (TColorBox *box : colorBoxes_) {
        int row = 0, column = 0, rows = 0, spans = 0;
        // The box's row is taken from its grid cell, and the label is looked for in column 0 of
        // that row. Example: a box in column 2 beside the label "Set Lists:" is named "Lists:
        // End", after the "Set " prefix and the trailing colon are stripped.
        grid->getItemPosition(grid->indexOf(box), &row, &column, &rows, &spans);
        QLayoutItem *item = grid->itemAtPosition(row, 0);
        // A row without a label widget gives empty text, and the name then begins with ": ".
        auto *label = item ? qobject_cast<QLabel *>(item->widget()) : nullptr;
        QString text = label ? label->text().trimmed() : QString();
        if (text.endsWith(u':'))
            text.chop(1);
        if (text.startsWith(QLatin1String("Set ")))
            text.remove(0, 4);
        // columns.value() gives an empty string for any column outside 0 to 3, column 0 included.
        box->setAccessibleName(text + QStringLiteral(": ") + columns.value(column));
    }
}

void TSetConf1::watchFields()
{
    // Cut, copy and paste keys belong to the dialog's Edit menu in every field, as its short-cuts
    // say; the fields' own handling would take only the selection.
    for (QLineEdit *field : findChildren<QLineEdit *>())
        field->installEventFilter(this);
}

void TSetConf1::openFromMenu()
{
    // The menu command sets SettingsPage before this call; "C" means the colours page.
    const QString page = data_.globals().SettingsPage;
    // Already open, modal or modeless: FormShow does not run again, so typed changes stay. Only a
    // colours command changes the page.
    if (isVisible()) {
        if (page == u"C")
            ui->PageControl1->setCurrentIndex(ColorsPage);
        openModeless();
        return;
    }
    // From hidden, colours open modal and block their window until closed. Anything else opens
    // modeless and returns at once.
    if (page == u"C")
        openModal();
    else
        openModeless();
}

void TSetConf1::FormShow()
{
    // The fields are reloaded from TGlobals each time the dialog goes from hidden to shown. This
    // reload is what discards a cancelled visit's changes.
    GetTextColors();
    GetOptions();
    const QString page = data_.globals().SettingsPage;
    // Any other SettingsPage value leaves whichever page was current last time.
    if (page == u"C")
        ui->PageControl1->setCurrentIndex(ColorsPage);
    else if (page == u"O")
        ui->PageControl1->setCurrentIndex(OptionsPage);
    const TSchemeColor buttonText(data_.globals().ButtonTextColor);
    // The buttons take the button text colour as it is stored, not as it is being edited in the
    // boxes.
    for (QPushButton *button : {ui->OKBtn1, ui->CancelBtn, ui->HelpBtn})
        ApplyScheme::setFontColor(button, buttonText);
}

void TSetConf1::GetColor(int number)
{
    TColorBox *box = colorBox(number);
    // The chooser starts from the box's colour as it resolves now, so a desktop colour opens at
    // its present value. A cancelled chooser leaves the box as it was.
    const std::optional<QColor> chosen = ask_.color(box->value().resolve());
    if (chosen)
        box->setValue(TSchemeColor::fromColor(*chosen));
}

void TSetConf1::GetTextColors()
{
    const TGlobals &g = data_.globals();
    // BoxFields pairs index i with box i + 1. For example, i = 8 is box 9, MainEndColor, the first
    // gradient end.
    for (int i = 0; i < int(BoxFields.size()); ++i)
        colorBoxes_[i]->setValue(TSchemeColor(g.*BoxFields[i]));
}

void TSetConf1::SetTextColors()
{
    TGlobals &g = data_.globals();
    // Writes each box's stored value, not its resolved colour, so a desktop colour is saved as
    // such.
    for (int i = 0; i < int(BoxFields.size()); ++i)
        g.*BoxFields[i] = colorBoxes_[i]->value().value();
}

void TSetConf1::GetOptions()
{
    const TGlobals &g = data_.globals();
    ui->Text1->setText(g.StartPage);
    ui->Text2->setText(g.SearchPage);
    ui->Text3->setText(g.MainPicture);
    ui->FREMail1->setText(g.FromAddress);
    // ToAddresses is used at indices 0 to 9, one for each ToEMail field.
    for (int i = 0; i < int(toFields_.size()); ++i)
        toFields_[i]->setText(g.ToAddresses[i]);
    ui->CHKBOLD->setChecked(g.BoldText);
    ui->CHKGRID->setChecked(g.GridLines);
    ui->CHKWINMAX->setChecked(g.MaximizeWindows);
    ui->CHKSTARTTIPS->setChecked(g.StartTips);
}

void TSetConf1::SetOptions()
{
    TGlobals &g = data_.globals();
    g.StartPage = ui->Text1->text();
    g.SearchPage = ui->Text2->text();
    g.MainPicture = ui->Text3->text();
    g.FromAddress = ui->FREMail1->text();
    for (int i = 0; i < int(toFields_.size()); ++i)
        g.ToAddresses[i] = toFields_[i]->text();
    g.BoldText = ui->CHKBOLD->isChecked();
    g.GridLines = ui->CHKGRID->isChecked();
    g.MaximizeWindows = ui->CHKWINMAX->isChecked();
    g.StartTips = ui->CHKSTARTTIPS->isChecked();
}

void TSetConf1::OKBtn1Click()
{
    // The Favorites grid lines follow the options; every window re-colours itself.
    data_.changeSettings([this](TGlobals &) {
        // Both writes run inside changeSettings. They reach TGlobals through data_.globals(), not
        // through the callback's argument.
        SetTextColors();
        SetOptions();
    });
    // A failed save is reported but does not stop the dialog from closing, since the new colours
    // are already in use.
    if (const auto error = data_.saveColors())
        ask_.error(
            QStringLiteral("The colours are in use but could not be saved.\n%1").arg(*error));
    // accept() ends in done(), and so in FormClose.
    accept();
}

void TSetConf1::CancelBtnClick()
{
    reject();
}

void TSetConf1::done(int result)
{
    // The base done() closes the dialog and ends a modal exec first; FormClose then runs with the
    // dialog already closed.
    TDialogForm::done(result);
    FormClose();
}

void TSetConf1::FormClose()
{
    // Reads the stored picture, not the field. A path only typed into Text3 and then cancelled is
    // not used, while one chosen by double click was stored at once.
    const QString picture = data_.globals().MainPicture;
    if (!picture.trimmed().isEmpty())
        emit mainPictureRequested(picture);
}

void TSetConf1::HelpBtnClick()
{
    // The colours page has its own help page; the options and e-mail pages share the other.
    if (ui->PageControl1->currentIndex() == ColorsPage)
        ::ShowHelp(QStringLiteral("set_quillmere_colors.htm"));
    else
        ::ShowHelp(QStringLiteral("set_quillmere_option.htm"));
}

void TSetConf1::Text1DblClick()
{
    ::OpenPage(data_.globals().StartPage);
}

void TSetConf1::Text2DblClick()
{
    ::OpenPage(ui->Text2->text());
}

void TSetConf1::Text3DblClick()
{
    const QString current = ui->Text3->text().trimmed();
    // A relative or empty path starts the chooser in the program's folder.
    const QString folder =
        QFileInfo(current).isAbsolute() ? QFileInfo(current).path() : data_.appDir();
    const QString chosen = ask_.picture(QStringLiteral("Select Photo for Main Window"), folder);
    // Empty means the chooser was cancelled, or, when unattended, never shown.
    if (chosen.isEmpty())
        return;
    // Taken at once: the picture stands even when the dialog is cancelled.
    data_.changeSettings([&chosen](TGlobals &g) { g.MainPicture = chosen; });
    ui->Text3->setText(chosen);
}

QLineEdit *TSetConf1::focusedPageField() const
{
    // Only the three page fields take the Edit menu's commands; with the focus anywhere else they
    // do nothing.
    QWidget *focus = QApplication::focusWidget();
    for (QLineEdit *field : {ui->Text1, ui->Text2, ui->Text3}) {
        if (focus == field)
            return field;
    }
    return nullptr;
}

void TSetConf1::Cut1Click()
{
    QLineEdit *field = focusedPageField();
    if (!field)
        return;
    // Cut and copy act on the whole text, not only on the selection.
    QApplication::clipboard()->setText(field->text());
    field->clear();
}

void TSetConf1::Copy1Click()
{
    if (QLineEdit *field = focusedPageField()) {
        field->selectAll();
        QApplication::clipboard()->setText(field->text());
    }
}

void TSetConf1::Paste1Click()
{
    // paste() inserts at the cursor and replaces any selection.
    if (QLineEdit *field = focusedPageField())
        field->paste();
}

bool TSetConf1::acceptsDragFrom(const QObject *source) const
{
    // A drag from another program has no source object, so it is never accepted.
    return addressDrag_ && source && addressDrag_(source).has_value();
}

bool TSetConf1::textDragOver(QDropEvent *event) const
{
    const bool accepted = acceptsDragFrom(event->source());
    if (accepted)
        event->acceptProposedAction();
    else
        event->ignore();
    return accepted;
}

void TSetConf1::textDragDrop(QDropEvent *event)
{
    if (!textDragOver(event))
        return;
    // Asks the reader again for the dropped text. textDragOver has just made sure it gives a
    // value, so value_or does not fall back here.
    ui->Text1->setText(addressDrag_(event->source()).value_or(QString()));
    ui->Text1->setFocus();
}

bool TSetConf1::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::ShortcutOverride:
        // Ignoring the override and returning true keeps the field from claiming the key, so the
        // key goes on as a shortcut to the Edit menu's actions.
        if (isEditKey(static_cast<QKeyEvent *>(event))) {
            event->ignore();
            return true;
        }
        break;
    // Returning true stops the field's own double-click handling. Other line edits, the colour
    // boxes among them, fall through to their own handling.
    case QEvent::MouseButtonDblClick:
        if (watched == ui->Text1)
            Text1DblClick();
        else if (watched == ui->Text2)
            Text2DblClick();
        else if (watched == ui->Text3)
            Text3DblClick();
        else
            break;
        return true;
    // Both the enter and every move are answered, because the acceptance is given for each
    // position of the drag.
    case QEvent::DragEnter:
    case QEvent::DragMove:
        if (watched == ui->Text1) {
            textDragOver(static_cast<QDropEvent *>(event));
            return true;
        }
        break;
    case QEvent::Drop:
        if (watched == ui->Text1) {
            textDragDrop(static_cast<QDropEvent *>(event));
            return true;
        }
        break;
    default:
        break;
    }
    return TDialogForm::eventFilter(watched, event);
}
