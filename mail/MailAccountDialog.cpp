/*
 * Edits the mail account. FormShow loads the saved MailAccount into the fields, and OK reads them
 * back with account(), checks them, then saves the account and the user's From address before
 * closing. Combo-box indices convert straight to and from the account's enum values, so the items
 * must follow the enums' order. Choosing Maildir or sendmail disables the fields that then do not
 * apply. A security change moves a port that still holds the usual number, and accountChanged goes
 * out only after accept when the saved account differs from the one on disk.
 */
#include "mail/MailAccountDialog.h"

#include "app/Ask.h"
#include "app/ProgramData.h"
#include "controls/ApplyScheme.h"
#include "controls/ContentScrollArea.h"
#include "ui_MailAccountDialog.h"

#include <QPushButton>

namespace {

using Security = MailAccount::Security;

// Usual ports: POP3 995 with TLS and 110 otherwise; IMAP 993 with TLS and 143 otherwise. Any
// security other than Tls counts as not TLS.
int defaultPort(MailAccount::Incoming kind, Security security)
{
    const bool tls = security == Security::Tls;
    if (kind == MailAccount::Incoming::Pop3)
        return tls ? 995 : 110;
    return tls ? 993 : 143;
}

// SMTP uses 465 with TLS and 587 otherwise.
int defaultSmtpPort(Security security)
{
    return security == Security::Tls ? 465 : 587;
}

} // namespace

TMailAcct1::TMailAcct1(ProgramData &data, Ask &ask, QWidget *parent)
    : TDialogForm(parent, Qt::Dialog), data_(data), ask_(ask),
      ui_(std::make_unique<Ui::TMailAcct1>())
{
    ui_->setupUi(this);
    // Taller than a small screen at a doubled scale: the fields scroll, OK and Cancel stay.
    TContentScrollArea::wrap(ui_->Frame1);
    // Labels with ampersands give OK and Cancel keyboard mnemonics.
    ui_->ButtonBox->button(QDialogButtonBox::Ok)->setText(QStringLiteral("&OK"));
    ui_->ButtonBox->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("&Cancel"));
    connectControls();
}

TMailAcct1::~TMailAcct1() = default;

void TMailAcct1::connectControls()
{
    connect(ui_->ButtonBox, &QDialogButtonBox::accepted, this, &TMailAcct1::OKBtnClick);
    connect(ui_->ButtonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(ui_->MaildirBtn, &QToolButton::clicked, this, &TMailAcct1::MaildirBtnClick);
    // Changing the incoming kind runs followSecurity first, so a port at one kind's usual number
    // switches to the other kind's.
    connect(ui_->InKind, &QComboBox::activated, this, [this] {
        followSecurity(true);
        showKinds();
    });
    connect(ui_->OutKind, &QComboBox::activated, this, &TMailAcct1::showKinds);
    connect(ui_->InSecurity, &QComboBox::activated, this, [this] { followSecurity(true); });
    connect(ui_->OutSecurity, &QComboBox::activated, this, [this] { followSecurity(false); });
    connect(&data_, &ProgramData::settingsChanged, this, &TMailAcct1::InitColors);
}

void TMailAcct1::FormShow()
{
    InitColors();
    setAccount(MailAccount::load(data_.appDir()));
    // The same value as the settings dialog's From address: one address, edited in either.
    ui_->FromAddr->setText(data_.globals().FromAddress);
}

void TMailAcct1::InitColors()
{
    const TGlobals &g = data_.globals();
    ApplyScheme::applySelectColors(this, g);
    for (QWidget *entry :
         {static_cast<QWidget *>(ui_->FromAddr), static_cast<QWidget *>(ui_->InHost),
          static_cast<QWidget *>(ui_->InPort), static_cast<QWidget *>(ui_->UserName),
          static_cast<QWidget *>(ui_->MaildirPath), static_cast<QWidget *>(ui_->OutHost),
          static_cast<QWidget *>(ui_->OutPort), static_cast<QWidget *>(ui_->SendmailPath)})
        ApplyScheme::applyEntryColors(entry, g);
}

void TMailAcct1::setAccount(const MailAccount &a)
{
    ui_->InKind->setCurrentIndex(int(a.incoming));
    ui_->InHost->setText(a.incomingHost);
    ui_->InPort->setValue(a.incomingPort);
    ui_->InSecurity->setCurrentIndex(int(a.incomingSecurity));
    ui_->UserName->setText(a.userName);
    ui_->MaildirPath->setText(a.maildirPath);
    ui_->OutKind->setCurrentIndex(int(a.outgoing));
    ui_->OutHost->setText(a.smtpHost);
    ui_->OutPort->setValue(a.smtpPort);
    ui_->OutSecurity->setCurrentIndex(int(a.smtpSecurity));
    ui_->OutLogin->setChecked(a.smtpNeedsLogin);
    ui_->SendmailPath->setText(a.sendmailPath);
    // Remembered so followSecurity can tell whether the port still holds the usual number for the
    // security shown before a change.
    inSecurityShown_ = ui_->InSecurity->currentIndex();
    outSecurityShown_ = ui_->OutSecurity->currentIndex();
    showKinds();
}

MailAccount TMailAcct1::account() const
{
    MailAccount a;
    a.incoming = MailAccount::Incoming(ui_->InKind->currentIndex());
    // Text fields are trimmed on the way out; ports are taken as numbers.
    a.incomingHost = ui_->InHost->text().trimmed();
    a.incomingPort = ui_->InPort->value();
    a.incomingSecurity = Security(ui_->InSecurity->currentIndex());
    a.userName = ui_->UserName->text().trimmed();
    a.maildirPath = ui_->MaildirPath->text().trimmed();
    a.outgoing = MailAccount::Outgoing(ui_->OutKind->currentIndex());
    a.smtpHost = ui_->OutHost->text().trimmed();
    a.smtpPort = ui_->OutPort->value();
    a.smtpSecurity = Security(ui_->OutSecurity->currentIndex());
    a.smtpNeedsLogin = ui_->OutLogin->isChecked();
    a.sendmailPath = ui_->SendmailPath->text().trimmed();
    return a;
}

void TMailAcct1::showKinds()
{
    // Maildir reads a local folder, so host, port and security are disabled, and only the folder
    // controls are enabled.
    const bool maildir = ui_->InKind->currentIndex() == int(MailAccount::Incoming::Maildir);
    for (QWidget *w : {static_cast<QWidget *>(ui_->InHost), static_cast<QWidget *>(ui_->InPort),
                       static_cast<QWidget *>(ui_->InSecurity)})
        w->setEnabled(!maildir);
    ui_->MaildirPath->setEnabled(maildir);
    ui_->MaildirBtn->setEnabled(maildir);
    ui_->MaildirNote->setEnabled(maildir);
    const bool smtp = ui_->OutKind->currentIndex() == int(MailAccount::Outgoing::Smtp);
    for (QWidget *w :
         {static_cast<QWidget *>(ui_->OutHost), static_cast<QWidget *>(ui_->OutPort),
          static_cast<QWidget *>(ui_->OutSecurity), static_cast<QWidget *>(ui_->OutLogin)})
        w->setEnabled(smtp);
    ui_->SendmailPath->setEnabled(!smtp);
}

// A port left at the usual number for the old security follows the new one; a port the user
// typed stays.
void TMailAcct1::followSecurity(bool incoming)
{
    if (incoming) {
        const auto kind = MailAccount::Incoming(ui_->InKind->currentIndex());
        const int shown = ui_->InSecurity->currentIndex();
        // Both kinds are tried so a usual number left from the other kind also follows. Example:
        // IMAP with TLS on 993, switched to POP3: 993 is IMAP's TLS port, so the port becomes 995.
        // A typed 1993 matches neither and stays.
        for (auto k : {MailAccount::Incoming::Imap, MailAccount::Incoming::Pop3}) {
            if (ui_->InPort->value() == defaultPort(k, Security(inSecurityShown_)))
                ui_->InPort->setValue(defaultPort(kind, Security(shown)));
        }
        inSecurityShown_ = shown;
        return;
    }
    const int shown = ui_->OutSecurity->currentIndex();
    // Example: SMTP on 587 without TLS, switched to TLS: 587 is the old usual port, so it becomes
    // 465.
    if (ui_->OutPort->value() == defaultSmtpPort(Security(outSecurityShown_)))
        ui_->OutPort->setValue(defaultSmtpPort(Security(shown)));
    outSecurityShown_ = shown;
}

void TMailAcct1::MaildirBtnClick()
{
    const QString folder =
        ask_.folder(QStringLiteral("Find the Mail Folder"), ui_->MaildirPath->text());
    // An empty answer leaves the folder as it was.
    if (!folder.isEmpty())
        ui_->MaildirPath->setText(folder);
}

void TMailAcct1::OKBtnClick()
{
    const MailAccount a = account();
    if (!a.isComplete()) {
        // The wording depends on the incoming kind; which fields count as filled is decided by
        // isComplete.
        ask_.error(a.incoming == MailAccount::Incoming::Maildir
                       ? QStringLiteral("Please fill in the Mail Folder and how mail is sent.")
                       : QStringLiteral("Please fill in the Server and the User Name of the "
                                        "incoming mail, and how mail is sent."));
        return;
    }
    // Compared before saving, since afterwards the file would always match.
    const bool changed = !(a == MailAccount::load(data_.appDir()));
    if (const auto error = a.save(data_.appDir())) {
        ask_.error(QStringLiteral("The EMail account could not be saved.\n") + *error);
        return;
    }
    // If only the From address fails, the account stays saved and the dialog stays open showing
    // that error.
    if (!saveFromAddress())
        return;
    accept();
    // Only a real change is announced, so an OK with nothing changed does not force a new sign-on.
    if (changed)
        emit accountChanged();
}

bool TMailAcct1::saveFromAddress()
{
    TGlobals &g = data_.globals();
    const QString typed = ui_->FromAddr->text().trimmed();
    // Compared trimmed, so blanks around an unchanged address do not trigger a save.
    if (typed == g.FromAddress.trimmed())
        return true;
    const QString before = g.FromAddress;
    data_.changeSettings([&typed](TGlobals &changed) { changed.FromAddress = typed; });
    if (const auto error = data_.saveOptions()) {
        // If saving the options fails, the setting goes back to its old value, so memory does not
        // keep an address the file lacks.
        data_.changeSettings([&before](TGlobals &changed) { changed.FromAddress = before; });
        ask_.error(QStringLiteral("Your EMail address could not be saved.\n") + *error);
        return false;
    }
    return true;
}
