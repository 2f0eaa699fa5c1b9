/*
 * A small dialog that takes some text and emits findListRequested with it when OK is pressed. The
 * search itself is done by whatever is connected to that signal.
 */
#include "lists/FindListDialog.h"

#include "app/Navigation.h"
#include "app/ProgramData.h"
#include "controls/ApplyScheme.h"
#include "ui_FindListDialog.h"

TFindList1::TFindList1(ProgramData &data, Ask &, QWidget *parent)
    : TDialogForm(parent, Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::MSWindowsFixedSizeDialogHint),
      data_(data), ui_(std::make_unique<Ui::TFindList1>())
{
    ui_->setupUi(this);
    fixSizeToContent();
    move(300, 15);
    connect(ui_->OKBtn1, &QAbstractButton::clicked, this, &TFindList1::OKBtn1Click);
    connect(ui_->CancelBtn, &QAbstractButton::clicked, this, &TFindList1::CancelBtnClick);
    connect(ui_->HelpBtn, &QAbstractButton::clicked, this, &TFindList1::HelpBtnClick);
    connect(&data_, &ProgramData::settingsChanged, this, [this] {
        if (isVisible())
            InitColors();
    });
}

TFindList1::~TFindList1() = default;

void TFindList1::FormShow()
{
    InitColors();
}

void TFindList1::InitColors()
{
    const TGlobals &g = data_.globals();
    ApplyScheme::applySelectColors(this, g);
    ApplyScheme::applyEntryColors(ui_->Text1, g);
}

void TFindList1::OKBtn1Click()
{
    // The text is sent just as it was typed, even if empty, and the dialog stays open for another
    // search.
    emit findListRequested(ui_->Text1->text());
}

void TFindList1::CancelBtnClick()
{
    close();
}

void TFindList1::HelpBtnClick()
{
    ShowHelp(QStringLiteral("creating_and_using_favorite_list.htm"));
}
