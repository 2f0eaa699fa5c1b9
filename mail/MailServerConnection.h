#pragma once

#include "mail/MailCertificateVerifier.h"
#include "mail/MailModule.h"
#include "mail/MailTimeoutFactory.h"

#include <QTemporaryDir>
#include <exception>
#include <memory>

namespace vmime::net {
class session;
class store;
class transport;
class folder;
class messageSet;
} // namespace vmime::net

// The connection of the mail module: the account's store (IMAP, POP3 or a maildir) and its
// transport (SMTP or sendmail) through vmime. Every wait gives up on the control's limit or
// cancel; every failure is turned into a message the user can act on.
class MailServerConnection : public MailConnection
{
public:
    MailServerConnection(std::shared_ptr<MailControl> control, MailModule::CertificateQuestion ask);
    ~MailServerConnection() override;

    std::optional<MailFailure> signOn(const MailAccount &account, const QString &password) override;
    void signOff() override;
    std::optional<MailFailure> fetch(QList<MailMessageInfo> &list) override;
    std::optional<MailFailure> download(const QString &uid, const QString &folder,
                                        MailMessageInfo &info) override;
    std::optional<MailFailure> markRead(const QString &uid) override;
    std::optional<MailFailure> send(const MailOutgoing &outgoing) override;
    std::optional<MailFailure> remove(const QString &uid) override;

private:
    template <typename Work>
    std::optional<MailFailure> attempt(MailOperation operation, Work work,
                                       const QString &context = {});
    MailFailure failure(MailOperation operation, const std::exception &e, const QString &context);
    QString describeFailure(const std::exception &e) const;
    bool keptConnection(MailOperation operation) const;
    void reopen(MailOperation operation);
    void dropConnections();
    void dropStore();
    void dropTransport();
    void connectStore();
    QString maildirRoot();
    std::shared_ptr<vmime::net::folder> inbox();
    vmime::net::messageSet messageByUid(const QString &uid);
    void connectTransport();

    std::shared_ptr<MailControl> control_;
    std::shared_ptr<MailTimeoutFactory> timeouts_;
    std::shared_ptr<MailCertificateVerifier> verifier_;
    MailAccount account_;
    QString password_;
    std::shared_ptr<vmime::net::session> session_;
    std::shared_ptr<vmime::net::store> store_;
    std::shared_ptr<vmime::net::folder> folder_;
    std::shared_ptr<vmime::net::transport> transport_;
    std::unique_ptr<QTemporaryDir> maildirView_;
};
