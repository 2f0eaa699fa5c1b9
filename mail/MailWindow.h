#pragma once

#include "mail/MailCourier.h"
#include "shell/DialogForm.h"

#include <QPointer>
#include <QStringList>
#include <memory>

class Ask;
class MailMessages;
class ProgramData;
class QAction;
class QMenu;
class QPushButton;
class QTreeWidgetItem;
class TMailAcct1;
class TMailAddr1;

namespace Ui {
class TEMail1;
}

// The mail window: the form of a message to send (the files on its attachment list go zipped
// into one archive to each address of the To text), the log of the files sent, and the tree of
// received messages with the one shown. What the mail system is asked to do is carried out by
// its MailCourier; the window shows the progress and offers a Cancel instead of waiting.
class TEMail1 : public TDialogForm
{
    Q_OBJECT
public:
    TEMail1(ProgramData &data, Ask &ask, QWidget *parent = nullptr);
    ~TEMail1() override;

    // The address book that the Contacts and Add buttons open; it fills the To box.
    void setAddressBook(TMailAddr1 *book);
    TMailAcct1 *accountDialog() const { return accountDialog_; }
    MailCourier &courier() const { return *courier_; }
    MailMessages &messages() const { return courier_->messages(); }
    // True while a network step, a zip or an unzip is under way.
    bool isBusy() const { return courier_->isBusy(); }
    // The folder the attachment list's bare names are in, after an archive was unpacked.
    QString extractionFolder() const { return courier_->extractionFolder(); }
    qint64 OpenSessionId() const { return courier_->openSessionId(); }

    // The archive of the message being written, as the Zip File box shows it: chosen by the
    // user, or the one the last Send made; empty for a new message.
    QString ZipFileName;
    bool ShowingAttachments = true;
    bool LoadingTree = false;

    void InitColors();
    void SRModeBtnClick();
    void PreparetoSend();
    void SendBtnClick();
    void RecvBtnClick();
    void LoadMessageTree();
    void ShowSelectedMessage();
    int ToAddressIndex(const QString &address) const;
    void AllToBtnClick();
    void OpenAttBtnClick();
    void OpnMsgBtnClick();
    void Text5DblClick();
    void EMLogBtnClick();
    void ReplyBtnClick();
    void ForwardBtnClick();
    void GoBtnClick();
    void ListBox1DblClick();
    void HelpBtnClick();
    void AddrBtnClick();
    void AddrAddBtnClick();
    void AcctBtnClick();
    void CancelBtnClick();
    void Copy1Click();
    void Cut1Click();
    void Paste1Click();
    // A new message in send mode with files on its attachment list: an archive made to be
    // sent. The window is shown by the caller.
    void attachFiles(const QStringList &files, const QString &subject);
    // The unpacked page archive of the message shown, when it holds one; else empty.
    QString pageArchiveFolder() const { return pageArchiveFolder_; }
    void OpenAsListClick();

signals:
    // An attachment or an address to open in a browser window (the main window's OpenPage).
    void openPageRequested(const QString &address);
    // The last step of a command ended, well or not; the status line says how.
    void idle();
    // "Open as List" on a received page archive, unpacked into folder.
    void openAsListRequested(const QString &folder);

protected:
    void FormShow() override;
    void done(int result) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setUpButtons();
    void connectControls();
    void connectCourier();
    void makePopupMenu();
    void FormClose();
    void FormResize();
    void placeFieldsInScrollArea();
    void fitLabelColumn();
    QList<QWidget *> fields() const;
    void addSavedAddresses();
    void GetEMailLog();

    void enableCommands();
    void setStatus(const QString &text);
    void stepStarted(const QString &status);
    void courierIdle(const QString &status);
    void accountNeeded();

    void fetched(bool unreadOnly);
    void addMessageNodes(QTreeWidgetItem *root, int picture);
    void GetMessage();
    void unpacked(const QString &folder, const QStringList &files);
    void offerOpenAsList(const QString &folder);
    void makeAttachmentMenu();
    void clearMessageFields();
    void removeMessageNodes(const QString &uid);
    void zipped(const QString &zipPath);
    QString chosenZipName() const;
    void showZipName(const QString &name, bool chosen);

    void treeKeyDelete();
    int absolutePosition(QTreeWidgetItem *item) const;
    bool inSendMode() const;
    QStringList attachments() const;
    void listKeyDelete(bool logList);

    ProgramData &data_;
    Ask &ask_;
    std::unique_ptr<Ui::TEMail1> ui_;
    MailCourier *courier_ = nullptr;
    TMailAcct1 *accountDialog_ = nullptr;
    QPointer<TMailAddr1> addressBook_;
    QMenu *popupMenu_ = nullptr;
    QList<QAction *> editActions_;
    QPointer<QWidget> popupTarget_;
    // The Zip File box holds a name the user chose or typed for this message.
    bool zipChosen_ = false;
    // The form's label column and panel as drawn for plain type; fieldLeft_ follows the type.
    static constexpr int DesignedLabelWidth = 84;
    static constexpr int DesignedPanelWidth = 602;
    int fieldLeft_ = 336;
    QPushButton *openAsListBtn_ = nullptr;
    QString pageArchiveFolder_;
};
