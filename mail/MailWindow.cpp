/*
 * Drives the mail dialog, which switches between composing a message (the mode button checked) and
 * reading received mail. Network work goes through a MailCourier: the window starts it with
 * receive, show, send, reply or remove and reacts to its signals, with stepStarted and idle
 * setting the status and the enabled commands, fetched filling the tree and shown filling the
 * fields from MailMessages. The tree has three roots in fixed order, InBox, UnRead and Sent
 * Messages, and each message node keeps its message's uid under UidRole. LoadingTree is set while
 * the code itself changes the tree, so that the selection changes this causes do not ask the
 * courier to show a message.
 */
#include "mail/MailWindow.h"

#include "app/Ask.h"
#include "app/Logging.h"
#include "app/Navigation.h"
#include "app/PictureTable.h"
#include "app/ProgramData.h"
#include "app/TextFile.h"
#include "controls/ApplyScheme.h"
#include "controls/ContentScrollArea.h"
#include "controls/ThemeIcon.h"
#include "lists/PageArchiveImport.h"
#include "mail/AddressBookDialog.h"
#include "mail/EMailLog.h"
#include "mail/MailAccountDialog.h"
#include "mail/MailMessages.h"
#include "mail/MailSession.h"
#include "mail/PasswordStore.h"
#include "mail/ToAddresses.h"
#include "ui_MailWindow.h"

#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMenu>
#include <QPushButton>
#include <QStyle>
#include <QTimer>

namespace {

// The item data role under which a message node keeps its message's uid; deleting finds messages
// by it, not by their position in the tree.
const int UidRole = Qt::UserRole + 1;

} // namespace

TEMail1::TEMail1(ProgramData &data, Ask &ask, QWidget *parent)
    : TDialogForm(parent, Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::WindowMinMaxButtonsHint |
                              Qt::WindowCloseButtonHint),
      data_(data), ask_(ask), ui_(std::make_unique<Ui::TEMail1>())
{
    ui_->setupUi(this);
    move(25, 50);
    placeFieldsInScrollArea();
    // The courier and the account dialog must exist before connectControls and connectCourier
    // connect to them.
    courier_ = new MailCourier(data_, this);
    accountDialog_ = new TMailAcct1(data_, ask_, this);
    ui_->ListBox2->setModel(data_.emailLog().model());
    ui_->TreeView1->setIconSize(QSize(PictureTable::Size, PictureTable::Size));
    setUpButtons();
    makePopupMenu();
    // The status takes the room left in its row and never asks for more (see setStatus).
    ui_->StatusText->setElided(true);
    makeAttachmentMenu();
    connectControls();
    connectCourier();
}

TEMail1::~TEMail1() = default;

// The fields are placed by hand for plain type at scale 1; where the screen is smaller than
// that (a doubled scale on a laptop) they scroll, and the tool row and status stay in sight.
void TEMail1::placeFieldsInScrollArea()
{
    TContentScrollArea::wrap(ui_->Frame1);
}

// The field labels are placed by hand in a column as wide as "To Address:" in plain type;
// bold or larger type widens the column and moves the fields right, so no label is cut.
void TEMail1::fitLabelColumn()
{
    const QList<QWidget *> labels{ui_->Label1, ui_->Label2, ui_->Label3,
                                  ui_->Label4, ui_->Label5, ui_->Label6};
    // The column is never narrower than designed; it only widens to the widest label's size hint.
    int width = DesignedLabelWidth;
    for (const QWidget *label : labels)
        width = std::max(width, label->sizeHint().width());
    for (QWidget *label : labels)
        label->resize(width, std::max(label->height(), label->sizeHint().height()));
    // Fields start two pixels to the right of the label column.
    fieldLeft_ = ui_->Label1->x() + width + 2;
    for (QWidget *field : fields())
        field->move(fieldLeft_, field->y());
    // The check box lines up with the fields but keeps its own width, so it is not among fields().
    ui_->CHKOMITZIP->move(fieldLeft_, ui_->CHKOMITZIP->y());
    // The panel's minimum width grows by as much as the column did: a widest label 20 pixels over
    // DesignedLabelWidth adds 20 to DesignedPanelWidth.
    ui_->Frame1->setMinimumWidth(DesignedPanelWidth + width - DesignedLabelWidth);
    // The field widths depend on fieldLeft_, so they are computed again.
    FormResize();
}

QList<QWidget *> TEMail1::fields() const
{
    // The controls that start at fieldLeft_ and stretch with the panel.
    return {ui_->CMBTOADR, ui_->Text2,    ui_->Text3,   ui_->Text4,
            ui_->Text5,    ui_->ListBox1, ui_->ListBox2};
}

void TEMail1::setUpButtons()
{
    // Each button gets a themed icon by name, or the style's standard pixmap where the theme has
    // none.
    const struct
    {
        QAbstractButton *button;
        const char *icon;
        QStyle::StandardPixmap fallback;
    } pictures[] = {
        {ui_->RecvBtn, "mail-receive", QStyle::SP_ArrowDown},
        {ui_->SendBtn, "mail-send", QStyle::SP_ArrowUp},
        {ui_->SRModeBtn, "mail-send-receive", QStyle::SP_BrowserReload},
        {ui_->ForwardBtn, "mail-forward", QStyle::SP_ArrowForward},
        {ui_->ReplyBtn, "mail-reply-sender", QStyle::SP_ArrowBack},
        {ui_->AllToBtn, "list-add", QStyle::SP_DialogYesButton},
        {ui_->AddrBtn, "x-office-address-book", QStyle::SP_FileDialogContentsView},
        {ui_->AddrAddBtn, "contact-new", QStyle::SP_FileDialogNewFolder},
        {ui_->GoBtn, "go-jump", QStyle::SP_CommandLink},
        {ui_->HelpBtn, "help-contents", QStyle::SP_DialogHelpButton},
        {ui_->OpnMsgBtn, "document-open", QStyle::SP_DialogOpenButton},
        {ui_->OpenAttBtn, "mail-attachment", QStyle::SP_FileIcon},
        {ui_->EMLogBtn, "view-list-text", QStyle::SP_FileDialogDetailedView},
    };
    for (const auto &p : pictures)
        p.button->setIcon(ThemeIcon::themed(p.icon, p.fallback));
    // Tool bar buttons show their text under the icon; Help shows only its icon.
    for (TGlowButton *button : ui_->ToolBar1->findChildren<TGlowButton *>())
        button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    ui_->HelpBtn->setToolButtonStyle(Qt::ToolButtonIconOnly);
}

void TEMail1::connectControls()
{
    connect(ui_->RecvBtn, &QAbstractButton::clicked, this, &TEMail1::RecvBtnClick);
    connect(ui_->SendBtn, &QAbstractButton::clicked, this, &TEMail1::SendBtnClick);
    connect(ui_->SRModeBtn, &QAbstractButton::clicked, this, &TEMail1::SRModeBtnClick);
    connect(ui_->ForwardBtn, &QAbstractButton::clicked, this, &TEMail1::ForwardBtnClick);
    connect(ui_->ReplyBtn, &QAbstractButton::clicked, this, &TEMail1::ReplyBtnClick);
    connect(ui_->AllToBtn, &QAbstractButton::clicked, this, &TEMail1::AllToBtnClick);
    connect(ui_->AddrBtn, &QAbstractButton::clicked, this, &TEMail1::AddrBtnClick);
    connect(ui_->AddrAddBtn, &QAbstractButton::clicked, this, &TEMail1::AddrAddBtnClick);
    connect(ui_->GoBtn, &QAbstractButton::clicked, this, &TEMail1::GoBtnClick);
    connect(ui_->HelpBtn, &QAbstractButton::clicked, this, &TEMail1::HelpBtnClick);
    connect(ui_->OpnMsgBtn, &QAbstractButton::clicked, this, &TEMail1::OpnMsgBtnClick);
    connect(ui_->OpenAttBtn, &QAbstractButton::clicked, this, &TEMail1::OpenAttBtnClick);
    connect(ui_->EMLogBtn, &QAbstractButton::clicked, this, &TEMail1::EMLogBtnClick);
    connect(ui_->CancelBtn, &QAbstractButton::clicked, this, &TEMail1::CancelBtnClick);
    connect(ui_->AcctBtn, &QAbstractButton::clicked, this, &TEMail1::AcctBtnClick);
    connect(ui_->ListBox1, &QListWidget::itemDoubleClicked, this, &TEMail1::ListBox1DblClick);
    // The tree expands the node that gets selected, so a branch opens as it is chosen.
    connect(ui_->TreeView1, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem *current) {
                if (current)
                    current->setExpanded(true);
                // While the tree is built or pruned, selection changes come from the code and must
                // not start a show.
                if (!LoadingTree)
                    ShowSelectedMessage();
            });
    // A click on the node already selected shows its message again; a click that moves the
    // selection is shown through the change above.
    connect(ui_->TreeView1, &QTreeWidget::itemPressed, this, [this](QTreeWidgetItem *item) {
        if (item == ui_->TreeView1->currentItem() && !LoadingTree)
            ShowSelectedMessage();
    });
    connect(ui_->TreeView1, &QTreeWidget::itemDoubleClicked, this, &TEMail1::Text5DblClick);
    // The filter handles the Delete key in the tree and both lists, a double-click in the Zip File
    // box and resizes of the panel; see eventFilter.
    for (QObject *watched :
         {static_cast<QObject *>(ui_->TreeView1), static_cast<QObject *>(ui_->ListBox1),
          static_cast<QObject *>(ui_->ListBox2), static_cast<QObject *>(ui_->Text5),
          static_cast<QObject *>(ui_->Frame1)})
        watched->installEventFilter(this);
    connect(&data_, &ProgramData::settingsChanged, this, &TEMail1::InitColors);
    // A changed account ends the session, so the next command signs on with the new account.
    connect(accountDialog_, &TMailAcct1::accountChanged, courier_, &MailCourier::signOff);
    // A name typed into the Zip File box is the user's choice for this message.
    connect(ui_->Text5, &QLineEdit::textEdited, this, [this](const QString &text) {
        // Clearing the box, or typing only blanks, leaves the naming to the courier again.
        zipChosen_ = !text.trimmed().isEmpty();
        ZipFileName = text;
    });
}

void TEMail1::connectCourier()
{
    // Questions about the account come in front of this window, which stays on top.
    data_.passwords().setAsk([this](const QString &accountKey) {
        return ask_.password(
            QStringLiteral("The password of the EMail account %1:").arg(accountKey), this);
    });
    data_.mailSession().setCertificateQuestion(
        [this](const QString &question) { return ask_.question(question, this); });
    MailCourier *c = courier_;
    // Only the status text of a started step is shown; which step it is does not matter here.
    connect(c, &MailCourier::stepStarted, this,
            [this](MailCourier::Step, const QString &status) { stepStarted(status); });
    connect(c, &MailCourier::idle, this, &TEMail1::courierIdle);
    // A failure reported by the courier is shown as an error box over this window.
    connect(c, &MailCourier::failed, this, [this](const QString &message) { ask_.error(message); });
    connect(c, &MailCourier::accountNeeded, this, &TEMail1::accountNeeded);
    connect(c, &MailCourier::fetched, this, [this](bool unreadOnly) { fetched(unreadOnly); });
    connect(c, &MailCourier::shown, this, &TEMail1::GetMessage);
    connect(c, &MailCourier::unpacked, this, &TEMail1::unpacked);
    connect(c, &MailCourier::zipped, this, &TEMail1::zipped);
    connect(c, &MailCourier::removed, this, &TEMail1::removeMessageNodes);
}

void TEMail1::makePopupMenu()
{
    // One menu serves the four edit boxes; popupTarget_ records which box opened it, so Copy, Cut
    // and Paste act on that box.
    popupMenu_ = new QMenu(this);
    popupMenu_->setObjectName(QStringLiteral("PopupMenu1"));
    const struct
    {
        const char *name;
        const char *text;
        QKeySequence::StandardKey key;
        void (TEMail1::*slot)();
    } items[] = {{"Copy1", "Copy", QKeySequence::Copy, &TEMail1::Copy1Click},
                 {"Cut1", "Cut", QKeySequence::Cut, &TEMail1::Cut1Click},
                 {"Paste1", "Paste", QKeySequence::Paste, &TEMail1::Paste1Click}};
    for (const auto &item : items) {
        QAction *action = popupMenu_->addAction(QString::fromLatin1(item.text), this, item.slot);
        action->setObjectName(QString::fromLatin1(item.name));
        action->setShortcut(item.key);
        // The actions are kept so that the address book can attach them to the To box.
        editActions_ << action;
    }
    for (QWidget *edit : {static_cast<QWidget *>(ui_->Text2), static_cast<QWidget *>(ui_->Text3),
                          static_cast<QWidget *>(ui_->Text4), static_cast<QWidget *>(ui_->Text5)}) {
        edit->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(edit, &QWidget::customContextMenuRequested, this, [this, edit](const QPoint &at) {
            popupTarget_ = edit;
            popupMenu_->popup(edit->mapToGlobal(at));
        });
    }
}

void TEMail1::setAddressBook(TMailAddr1 *book)
{
    addressBook_ = book;
    // Without an address book, the address buttons do nothing.
    if (book)
        book->attachMailWindow(ui_->CMBTOADR, editActions_);
}

// ---- showing, closing, colours

void TEMail1::FormShow()
{
    InitColors();
    // The saved mode is S for send and R for receive; any other value leaves the button as it was,
    // and SRModeBtnClick then applies whichever state it has.
    const QString mode = data_.globals().MailMode;
    if (mode == QLatin1String("S"))
        ui_->SRModeBtn->setChecked(true);
    else if (mode == QLatin1String("R"))
        ui_->SRModeBtn->setChecked(false);
    SRModeBtnClick();
    // The window opens with the attachment list in view and the EMail Log hidden.
    ShowingAttachments = true;
    ui_->ListBox1->show();
    ui_->ListBox2->hide();
    LoadingTree = false;
    if (!data_.globals().FromAddress.trimmed().isEmpty())
        ui_->Text2->setText(data_.globals().FromAddress);
    addSavedAddresses();
    GetEMailLog();
    // Once the window is up, so that a password question or the account dialog stands over it.
    QTimer::singleShot(0, this, &TEMail1::LoadMessageTree);
}

void TEMail1::addSavedAddresses()
{
    for (const QString &address : std::as_const(data_.globals().ToAddresses)) {
        if (address.trimmed().isEmpty())
            continue;
        // Only an exact, case-sensitive match counts as present, so a saved address is not added
        // twice.
        if (ui_->CMBTOADR->findText(address, Qt::MatchFixedString | Qt::MatchCaseSensitive) < 0) {
            const QString typed = ui_->CMBTOADR->currentText();
            ui_->CMBTOADR->addItem(address);
            // Adding the first item would otherwise make it the To text.
            ui_->CMBTOADR->setEditText(typed);
        }
    }
}

void TEMail1::GetEMailLog()
{
    // A read error is reported here, once; FormClose then says nothing about the save failing.
    if (const auto error = data_.emailLog().GetEMailLog())
        ask_.error(QStringLiteral("The EMail Log could not be read.\n") +
                   TextFile::unreadNotice(*error, QStringLiteral("files sent now are listed "
                                                                 "until Quillmere ends, and "
                                                                 "not saved.")));
}

void TEMail1::done(int result)
{
    // Every way the dialog ends passes through done, so the log is saved and the session ended
    // each time.
    FormClose();
    TDialogForm::done(result);
}

void TEMail1::FormClose()
{
    // A log that could not be read was reported when the window opened.
    if (const auto error = data_.emailLog().BuildEMailLog(); error && !data_.emailLog().readError())
        ask_.error(QStringLiteral("The EMail Log could not be saved.\n") + *error);
    // Busy is read before signOff; a step that was under way is then closed here with a Cancelled
    // status, which resets the commands and the progress bar.
    const bool busy = isBusy();
    courier_->signOff();
    if (busy)
        courierIdle(QStringLiteral("Cancelled."));
}

void TEMail1::FormResize()
{
    // Six pixels stay free on the right: a 600 pixel panel with fields at 100 gives fields 494
    // pixels wide.
    const int width = ui_->Frame1->width() - fieldLeft_ - 6;
    for (QWidget *w : fields())
        w->resize(width, w->height());
}

void TEMail1::InitColors()
{
    const TGlobals &g = data_.globals();
    ApplyScheme::applySelectColors(this, g);
    for (QWidget *list :
         {static_cast<QWidget *>(ui_->TreeView1), static_cast<QWidget *>(ui_->ListBox1),
          static_cast<QWidget *>(ui_->ListBox2), static_cast<QWidget *>(ui_->CMBTOADR)})
        ApplyScheme::applyListColors(list, g);
    for (QWidget *entry : {static_cast<QWidget *>(ui_->Text2), static_cast<QWidget *>(ui_->Text3),
                           static_cast<QWidget *>(ui_->Text4), static_cast<QWidget *>(ui_->Text5)})
        ApplyScheme::applyEntryColors(entry, g);
    ApplyScheme::setFontColor(ui_->CHKOMITZIP, TSchemeColor(g.SelectTextColor));
    for (QWidget *w :
         {static_cast<QWidget *>(ui_->Label1), static_cast<QWidget *>(ui_->Label2),
          static_cast<QWidget *>(ui_->Label3), static_cast<QWidget *>(ui_->Label4),
          static_cast<QWidget *>(ui_->Label5), static_cast<QWidget *>(ui_->Label6),
          static_cast<QWidget *>(ui_->Label7), static_cast<QWidget *>(ui_->CHKOMITZIP)})
        ApplyScheme::setBold(w, g.BoldText);
    // Bold type widens the labels, so the column is fitted after the fonts are set.
    fitLabelColumn();
}

// ---- the mode

bool TEMail1::inSendMode() const
{
    return ui_->SRModeBtn->isChecked();
}

void TEMail1::SRModeBtnClick()
{
    // Checked means send mode: attachments can be added and the fields are cleared for a new
    // message.
    if (inSendMode()) {
        ui_->SRModeBtn->setText(QStringLiteral("Se&nd"));
        ui_->OpenAttBtn->setEnabled(true);
        PreparetoSend();
        return;
    }
    // Receive mode drops the attachment list of the message that was being written.
    ui_->ListBox1->clear();
    offerOpenAsList(QString());
    ui_->SRModeBtn->setText(QStringLiteral("Rec&v"));
    ui_->OpenAttBtn->setEnabled(false);
}

// The sign-on waits for the first command that needs the mail server, so that entering send
// mode never stalls on a slow server. The From box shows the user's own address while a
// message is written, never the sender of the one shown before.
void TEMail1::PreparetoSend()
{
    ui_->Text2->setText(data_.globals().FromAddress);
    ui_->Text3->clear();
    ui_->Text4->clear();
    showZipName(QString(), false);
    ui_->CMBTOADR->setEditText(QString());
    ui_->CMBTOADR->setFocus();
    messages().Compose();
}

// ---- progress

// The one place that decides which commands the window takes.
void TEMail1::enableCommands()
{
    // While busy, the commands that start a network step are disabled, and the progress bar and
    // Cancel are shown.
    const bool free = !isBusy();
    for (QWidget *w :
         {static_cast<QWidget *>(ui_->RecvBtn), static_cast<QWidget *>(ui_->SendBtn),
          static_cast<QWidget *>(ui_->SRModeBtn), static_cast<QWidget *>(ui_->ReplyBtn),
          static_cast<QWidget *>(ui_->ForwardBtn), static_cast<QWidget *>(ui_->AcctBtn)})
        w->setEnabled(free);
    ui_->Progress1->setVisible(!free);
    ui_->CancelBtn->setVisible(!free);
}

// A long status (a server's refusal) never widens the window: it is cut to the room there is,
// whole in the tip and the log.
void TEMail1::setStatus(const QString &text)
{
    ui_->StatusText->setText(text);
    ui_->StatusText->setToolTip(text);
    // An empty status clears the line but is not logged.
    if (!text.isEmpty())
        qCInfo(lcMail).noquote() << "mail status:" << text;
}

void TEMail1::stepStarted(const QString &status)
{
    setStatus(status);
    enableCommands();
}

void TEMail1::courierIdle(const QString &status)
{
    // Reset here too, so that a fetch that ended early does not leave the tree ignoring clicks.
    LoadingTree = false;
    setStatus(status);
    enableCommands();
    emit idle();
}

void TEMail1::CancelBtnClick()
{
    courier_->cancel();
}

// The courier asks for the account when a command needs it; the dialog stands over this window.
void TEMail1::accountNeeded()
{
    // The courier goes on only when the dialog was accepted.
    courier_->answerAccount(accountDialog_->openModal() == QDialog::Accepted);
}

// ---- receiving

void TEMail1::RecvBtnClick()
{
    // The receive mode is set directly; LoadMessageTree then clears the attachment list as
    // SRModeBtnClick would.
    ui_->SRModeBtn->setText(QStringLiteral("Rec&v"));
    ui_->SRModeBtn->setChecked(false);
    ui_->OpenAttBtn->setEnabled(false);
    LoadMessageTree();
}

void TEMail1::LoadMessageTree()
{
    // Nothing is reloaded while a step is under way; the press is ignored.
    if (isBusy())
        return;
    // Cleared again in fetched or courierIdle.
    LoadingTree = true;
    ui_->ListBox1->clear();
    offerOpenAsList(QString());
    QTreeWidget *tree = ui_->TreeView1;
    tree->clear();
    const struct
    {
        const char *text;
        int picture;
    } roots[] = {{"InBox", PictureTable::InBoxNode},
                 {"UnRead", PictureTable::UnReadNode},
                 {"Sent Messages", PictureTable::MessageNode}};
    // The order of the roots is relied on elsewhere: 0 is InBox, 1 UnRead, 2 Sent Messages.
    for (const auto &root : roots) {
        auto *item = new QTreeWidgetItem(tree, {QString::fromLatin1(root.text)});
        item->setIcon(0, PictureTable::icon(PictureTable::MailPictures, root.picture));
    }
    courier_->receive();
}

void TEMail1::fetched(bool unreadOnly)
{
    QTreeWidget *tree = ui_->TreeView1;
    // An unread-only fetch fills the UnRead root and leaves the InBox and the shown message as
    // they are.
    if (unreadOnly) {
        addMessageNodes(tree->topLevelItem(1), PictureTable::UnreadMessage);
        return;
    }
    addMessageNodes(tree->topLevelItem(0), PictureTable::MessageNode);
    tree->topLevelItem(0)->setExpanded(true);
    // Selecting Sent Messages while LoadingTree is still set moves the selection off any message
    // node without showing one.
    tree->setCurrentItem(tree->topLevelItem(2));
    LoadingTree = false;
    // In send mode the fields hold the message being written, not the last one received.
    const int count = messages().MsgCount();
    if (!inSendMode() && count > 0) {
        ui_->Label7->setVisible(true);
        // The last message in the list is shown first.
        courier_->show(count - 1);
    }
}

void TEMail1::addMessageNodes(QTreeWidgetItem *root, int picture)
{
    // Walks MailMessages through its index cursor, which is left on the last message; the uid
    // stored on each node is what finds its message again later.
    MailMessages &m = messages();
    for (int i = 0; i < m.MsgCount(); ++i) {
        m.setMsgIndex(i);
        auto *item = new QTreeWidgetItem(
            root, {m.MsgOrigDisplayName() + QStringLiteral(" | ") + m.MsgSubject()});
        item->setIcon(0, PictureTable::icon(PictureTable::MailPictures, picture));
        item->setData(0, UidRole, m.msgUid());
    }
}

int TEMail1::absolutePosition(QTreeWidgetItem *item) const
{
    const QTreeWidget *tree = ui_->TreeView1;
    // Positions count the tree as one flat list, each root followed by its children: with 3 InBox
    // messages, InBox is 0, its children 1 to 3, UnRead is 4 and UnRead's second child is 6.
    QTreeWidgetItem *root = item->parent() ? item->parent() : item;
    int position = 0;
    for (int i = 0; i < tree->indexOfTopLevelItem(root); ++i)
        position += 1 + tree->topLevelItem(i)->childCount();
    return item->parent() ? position + 1 + root->indexOfChild(item) : position;
}

void TEMail1::ShowSelectedMessage()
{
    QTreeWidgetItem *item = ui_->TreeView1->currentItem();
    if (!item)
        return;
    const int k = absolutePosition(item);
    // Position 0 is the InBox root itself, which shows nothing.
    if (k < 1)
        return;
    ui_->Label7->setVisible(true);
    const int count = messages().MsgCount();
    // Positions up to the message count are InBox children and show message k-1; any later node
    // shows the current message again. With 3 messages, the first InBox child shows message 0, and
    // the UnRead root, at 4, shows the current one.
    courier_->show(k <= count ? k - 1 : messages().MsgIndex());
}

// Fills the fields from the current message, now that its text and attachments are in.
void TEMail1::GetMessage()
{
    MailMessages &m = messages();
    ui_->Label7->setVisible(true);
    ui_->CMBTOADR->setEditText(m.RecipAddress());
    ui_->Text2->setText(m.MsgOrigAddress());
    ui_->Text3->setText(m.MsgSubject());
    ui_->Text4->setPlainText(m.MsgNoteText());
    ui_->Label7->setText(m.MsgDateReceived());
    showZipName(QString(), false);
    ui_->ListBox1->clear();
    offerOpenAsList(QString());
    // A refused message shows its reason in place of the text and lists no attachments.
    if (!m.msgRefusal().isEmpty()) {
        ui_->Text4->setPlainText(m.msgRefusal());
        return;
    }
    if (m.AttachmentCount() == 0)
        return;
    ui_->Label7->setText(m.MsgDateReceived() + QStringLiteral(" - Attachments - "));
    ui_->Text5->setText(m.AttachmentPathName());
    const QString name = QFileInfo(m.AttachmentPathName().trimmed()).fileName();
    const int dot = name.lastIndexOf(u'.');
    if (dot >= 0 && name.mid(dot).toUpper() == QLatin1String(".ZIP"))
        return; // its files are listed once unpacked
    // The loop moves the attachment cursor, so it is put back on the first attachment afterwards.
    for (int i = 0; i < m.AttachmentCount(); ++i) {
        m.setAttachmentIndex(i);
        ui_->ListBox1->addItem(m.AttachmentPathName());
    }
    m.setAttachmentIndex(0);
}

void TEMail1::unpacked(const QString &folder, const QStringList &files)
{
    ui_->ListBox1->addItems(files);
    // Open as List is offered only when the unpacked folder passes the page archive check.
    offerOpenAsList(PageArchiveImport::check(folder).ok ? folder : QString());
}

// A received archive of web pages can become a list of offline pages: the button beside the
// attachment list says so while its message is shown.
void TEMail1::makeAttachmentMenu()
{
    openAsListBtn_ = new QPushButton(QStringLiteral("Open as L&ist"), ui_->Frame1);
    openAsListBtn_->setObjectName(QStringLiteral("OpenAsListBtn"));
    openAsListBtn_->setToolTip(
        QStringLiteral("Save these Web Pages Offline and Open them as a Web Page List"));
    // Placed by hand on the panel beside the attachment list, and hidden until a page archive is
    // offered.
    openAsListBtn_->setGeometry(470, 329, 126, 24);
    openAsListBtn_->hide();
    connect(openAsListBtn_, &QPushButton::clicked, this, &TEMail1::OpenAsListClick);
    ui_->ListBox1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(ui_->ListBox1, &QWidget::customContextMenuRequested, this, [this](const QPoint &at) {
        // The menu appears only while a page archive folder is offered.
        if (pageArchiveFolder_.isEmpty())
            return;
        QMenu menu(this);
        menu.addAction(QStringLiteral("Open as List"), this, &TEMail1::OpenAsListClick);
        menu.exec(ui_->ListBox1->viewport()->mapToGlobal(at));
    });
}

void TEMail1::offerOpenAsList(const QString &folder)
{
    // An empty folder hides the button and turns the menu off.
    pageArchiveFolder_ = folder;
    openAsListBtn_->setVisible(!folder.isEmpty());
}

void TEMail1::OpenAsListClick()
{
    if (!pageArchiveFolder_.isEmpty())
        emit openAsListRequested(pageArchiveFolder_);
}

void TEMail1::attachFiles(const QStringList &files, const QString &subject)
{
    // Entering send mode clears the fields through PreparetoSend before the files are added.
    if (!inSendMode()) {
        ui_->SRModeBtn->setChecked(true);
        SRModeBtnClick();
    }
    offerOpenAsList(QString());
    // Showing the window loads the mailbox first, which empties the list: the files come after.
    QTimer::singleShot(0, this, [this, files, subject] {
        // If the mode was switched back before the deferred call ran, the files are dropped.
        if (!inSendMode())
            return;
        for (const QString &file : files)
            ui_->ListBox1->addItem(QFileInfo(file).absoluteFilePath());
        // The archive goes as it is: packed once more, it would arrive as an archive in an
        // archive, and the receiver's window would not see the pages in it.
        ui_->CHKOMITZIP->setChecked(true);
        // A subject the user has already typed is kept.
        if (ui_->Text3->text().isEmpty())
            ui_->Text3->setText(subject);
    });
}

// ---- sending

QStringList TEMail1::attachments() const
{
    QStringList files;
    for (int i = 0; i < ui_->ListBox1->count(); ++i)
        files << ui_->ListBox1->item(i)->text();
    return files;
}

void TEMail1::SendBtnClick()
{
    ui_->OpenAttBtn->setEnabled(true);
    if (isBusy())
        return;
    MailCourier::Letter letter;
    // When the To text yields no recipient, the send stops with a status line and no network step.
    letter.recipients = ToAddresses::sendList(ui_->CMBTOADR->currentText());
    if (letter.recipients.isEmpty()) {
        setStatus(QStringLiteral("There is no To Address to send to."));
        return;
    }
    letter.subject = ui_->Text3->text();
    letter.text = ui_->Text4->toPlainText();
    letter.files = attachments();
    letter.omitZip = ui_->CHKOMITZIP->isChecked();
    // Empty unless the user named the archive for this message.
    letter.zipPath = chosenZipName();
    courier_->send(letter);
}

// The name in the Zip File box when the user put it there for this message; a name the window
// showed itself (a received attachment, an earlier send's archive) is never written over.
QString TEMail1::chosenZipName() const
{
    const QString name = ui_->Text5->text().trimmed();
    if (!zipChosen_ || name.isEmpty())
        return {};
    // The extension is judged on the last path part only. A name without .zip, in any case, gets
    // .Zip, so notes becomes notes.Zip and a.ZIP stays as it is; a relative name is made absolute
    // against the current directory.
    const QString bare = name.section(u'/', -1);
    const int dot = bare.lastIndexOf(u'.');
    const bool zip = dot >= 0 && bare.mid(dot).toUpper() == QLatin1String(".ZIP");
    return QFileInfo(zip ? name : name + QStringLiteral(".Zip")).absoluteFilePath();
}

void TEMail1::showZipName(const QString &name, bool chosen)
{
    ui_->Text5->setText(name);
    ZipFileName = name;
    zipChosen_ = chosen;
}

// The box shows the archive that went out; the next Send names its own afresh.
void TEMail1::zipped(const QString &zipPath)
{
    // The user's choice stands only if the archive sent is the one the user named; otherwise the
    // shown name is marked as the window's own.
    const bool chosen = zipChosen_ && zipPath == chosenZipName();
    showZipName(zipPath, chosen);
}

void TEMail1::ReplyBtnClick()
{
    // Reply passes the sender shown in From; Forward, below, passes the To text in the same place.
    courier_->reply(ui_->Text2->text(), ui_->Text3->text(), ui_->Text4->toPlainText());
}

void TEMail1::ForwardBtnClick()
{
    courier_->reply(ui_->CMBTOADR->currentText(), ui_->Text3->text(), ui_->Text4->toPlainText());
}

int TEMail1::ToAddressIndex(const QString &address) const
{
    // The position of address within the To text, or -1 when it is not there.
    return ToAddresses::ToAddressIndex(ui_->CMBTOADR->currentText(), address);
}

void TEMail1::AllToBtnClick()
{
    for (int i = 0; i < ui_->CMBTOADR->count(); ++i) {
        const QString entry = ui_->CMBTOADR->itemText(i);
        // Each entry of the saved list that the To text lacks is appended; the check reads the
        // text as it has grown so far, so nothing is added twice.
        if (ToAddressIndex(entry) == -1)
            ui_->CMBTOADR->setEditText(ToAddresses::appended(ui_->CMBTOADR->currentText(), entry));
    }
}

// ---- files and lists

void TEMail1::OpenAttBtnClick()
{
    const QStringList files = attachments();
    // The file dialog starts in the folder of the last attachment, or in the home folder when
    // there is none.
    const QString folder = files.isEmpty() ? QDir::homePath() : QFileInfo(files.last()).path();
    const QString path =
        ask_.openFile(QStringLiteral("Find Files and Add to Attachment List"), folder, {});
    if (!path.isEmpty())
        ui_->ListBox1->addItem(QFileInfo(path).absoluteFilePath());
}

void TEMail1::OpnMsgBtnClick()
{
    const QString path = ask_.openFile(
        QStringLiteral("Find Text File to Send as Message"), QDir::homePath(),
        {QStringLiteral("Text Files (*.txt *.Txt *.TXT)"), QStringLiteral("All Files (*)")});
    if (path.isEmpty())
        return;
    const TextFile::BytesResult read = TextFile::readBytes(path);
    // A file that cannot be read, or does not exist, is reported and the note is left unchanged.
    if (read.error || !read.exists) {
        ask_.error(QStringLiteral("The file %1 could not be read.\n%2")
                       .arg(path, read.error.value_or(QStringLiteral("It is missing."))));
        return;
    }
    ui_->Text4->setPlainText(TextFile::decode(read.bytes));
}

void TEMail1::Text5DblClick()
{
    const QStringList files = attachments();
    // The proposed name is the current archive name, else the first attachment's folder, else the
    // home folder.
    const QString proposed = !ZipFileName.isEmpty() ? ZipFileName
                             : files.isEmpty()      ? QDir::homePath()
                                                    : QFileInfo(files.first()).path();
    const QString chosen =
        ask_.saveFile(QStringLiteral("Zip File to Send"), proposed,
                      {QStringLiteral("Zip Files (*.Zip *.zip)"), QStringLiteral("All Files (*)")});
    if (chosen.isEmpty())
        return;
    const QString name = chosen.section(u'/', -1);
    const int dot = name.lastIndexOf(u'.');
    const bool zip = dot >= 0 && name.mid(dot).toUpper() == QLatin1String(".ZIP");
    // A name picked in this dialog is the user's choice, with .Zip added as in chosenZipName.
    showZipName(zip ? chosen : chosen + QStringLiteral(".Zip"), true);
}

void TEMail1::EMLogBtnClick()
{
    ui_->ListBox1->setVisible(!ShowingAttachments);
    ui_->ListBox2->setVisible(ShowingAttachments);
    // ShowingAttachments tracks whether ListBox1, the attachments, is the list in view.
    ShowingAttachments = !ShowingAttachments;
}

void TEMail1::listKeyDelete(bool logList)
{
    if (logList) {
        const QModelIndex current = ui_->ListBox2->currentIndex();
        // Only an entry that is both current and selected is deleted, and only after the user
        // agrees.
        if (!current.isValid() || !ui_->ListBox2->selectionModel()->isSelected(current))
            return;
        if (ask_.question(QStringLiteral("Do You want to Delete the EMail Log - ") +
                          current.data().toString() + u'?'))
            data_.emailLog().remove(current.row());
        return;
    }
    QListWidgetItem *item = ui_->ListBox1->currentItem();
    if (!item || !item->isSelected())
        return;
    if (ask_.question(QStringLiteral("Do You want to Delete the Attachment - ") + item->text() +
                      u'?'))
        delete item;
}

// Bare names of unpacked files are found in the folder they were unpacked into.
void TEMail1::ListBox1DblClick()
{
    QListWidgetItem *item = ui_->ListBox1->currentItem();
    if (ui_->ListBox1->count() == 0 || !item || !item->isSelected())
        return;
    const QString entry = item->text();
    ui_->ListBox1->setToolTip(entry);
    const QString folder = extractionFolder();
    // Relative names are resolved against extractionFolder when it is set; full paths are opened
    // as they are.
    const bool bare = QFileInfo(entry).isRelative() && !folder.isEmpty();
    emit openPageRequested(bare ? QDir(folder).filePath(entry) : entry);
}

void TEMail1::GoBtnClick()
{
    // Opens the text selected in the note as a page.
    emit openPageRequested(ui_->Text4->textCursor().selectedText().trimmed());
}

void TEMail1::HelpBtnClick()
{
    ShowHelp(QStringLiteral("sending files over the internet.htm"));
}

void TEMail1::AddrBtnClick()
{
    if (addressBook_)
        addressBook_->AddrBtnClick();
}

void TEMail1::AddrAddBtnClick()
{
    if (addressBook_)
        addressBook_->AddrAddBtnClick(messages().MsgCount(), messages().MsgOrigDisplayName(),
                                      ui_->Text2->text());
}

void TEMail1::AcctBtnClick()
{
    accountDialog_->openModal();
}

// ---- deleting a message

// A node under UnRead stands for its message by the server's name for it, so Delete removes
// that message and never the one whose InBox position happens to match.
void TEMail1::treeKeyDelete()
{
    QTreeWidgetItem *item = ui_->TreeView1->currentItem();
    // Roots have no parent and are never deleted; nothing is deleted while a step runs.
    if (!item || !item->parent() || isBusy())
        return;
    MailMessages &m = messages();
    const QString uid = item->data(0, UidRole).toString();
    int index = -1;
    // The uid is looked up in MailMessages again, since a fetch may have changed the list after
    // the node was made; the cursor is left on the match.
    for (int i = 0; i < m.MsgCount() && index < 0; ++i) {
        m.setMsgIndex(i);
        if (m.msgUid() == uid)
            index = i;
    }
    if (index < 0) {
        ask_.information(QStringLiteral("This message is no longer in the InBox. Press Receive "
                                        "to see the messages as they are now."));
        return;
    }
    m.setMsgIndex(index);
    if (!ask_.question(QStringLiteral("Do You want to Delete the Message - ") + m.MsgOrigAddress() +
                       m.MsgSubject() + u'?'))
        return;
    courier_->remove(uid);
}

void TEMail1::removeMessageNodes(const QString &uid)
{
    QTreeWidget *tree = ui_->TreeView1;
    LoadingTree = true;
    // Only InBox and UnRead hold message nodes. Children are removed from the end so that
    // takeChild does not shift those still to be checked, and LoadingTree keeps the selection
    // changes from showing a message.
    for (int r = 0; r < 2; ++r) {
        QTreeWidgetItem *root = tree->topLevelItem(r);
        for (int i = root->childCount() - 1; i >= 0; --i) {
            if (root->child(i)->data(0, UidRole).toString() == uid)
                delete root->takeChild(i);
        }
    }
    LoadingTree = false;
    clearMessageFields();
}

// What a deleted message showed goes with it.
void TEMail1::clearMessageFields()
{
    ui_->CMBTOADR->setEditText(QString());
    ui_->Text2->clear();
    ui_->Text3->clear();
    ui_->Text4->clear();
    showZipName(QString(), false);
    ui_->ListBox1->clear();
    offerOpenAsList(QString());
    ui_->Label7->clear();
    ui_->Label7->setVisible(false);
}

// ---- clipboard and events

void TEMail1::Copy1Click()
{
    // Each clipboard command acts on the box that opened the menu; for any other widget, or none,
    // it does nothing.
    if (auto *line = qobject_cast<QLineEdit *>(popupTarget_.data()))
        line->copy();
    else if (auto *text = qobject_cast<QPlainTextEdit *>(popupTarget_.data()))
        text->copy();
}

void TEMail1::Cut1Click()
{
    if (auto *line = qobject_cast<QLineEdit *>(popupTarget_.data()))
        line->cut();
    else if (auto *text = qobject_cast<QPlainTextEdit *>(popupTarget_.data()))
        text->cut();
}

void TEMail1::Paste1Click()
{
    if (auto *line = qobject_cast<QLineEdit *>(popupTarget_.data()))
        line->paste();
    else if (auto *text = qobject_cast<QPlainTextEdit *>(popupTarget_.data()))
        text->paste();
}

bool TEMail1::eventFilter(QObject *watched, QEvent *event)
{
    // The resize is not consumed, so the panel still handles it.
    if (watched == ui_->Frame1 && event->type() == QEvent::Resize)
        FormResize();
    if (watched == ui_->Text5 && event->type() == QEvent::MouseButtonDblClick) {
        Text5DblClick();
        // The double-click is consumed, so the box itself does not handle it.
        return true;
    }
    if (event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent *>(event)->key() == Qt::Key_Delete) {
        // Delete is consumed in the tree and both lists, so only the ask-then-delete path acts on
        // it.
        if (watched == ui_->TreeView1) {
            treeKeyDelete();
            return true;
        }
        if (watched == ui_->ListBox1 || watched == ui_->ListBox2) {
            listKeyDelete(watched == ui_->ListBox2);
            return true;
        }
    }
    return TDialogForm::eventFilter(watched, event);
}
