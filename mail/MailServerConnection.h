#pragma once

#include "mail/MailCertificateVerifier.h"
#include "mail/MailModule.h"
#include "mail/MailReadLimit.h"
#include "mail/MailTimeoutFactory.h"

#include <exception>
#include <memory>

namespace vmime {
class header;
}
namespace vmime::net {
class session;
class store;
class transport;
class folder;
class messageSet;
class message;
} // namespace vmime::net

// The connection of the mail module: the account's store (IMAP, POP3 or a maildir) and its
// transport (SMTP or sendmail) through vmime. Every wait gives up on the control's limit or
// cancel; every failure is turned into a message the user can act on.
class MailServerConnection : public MailConnection
{
public:
    // A message larger than this, by the size the server lists, is not downloaded: the user is
    // told, and can delete it. Mail servers take messages of 25 to 50 MB.
    static constexpr qint64 MaxMessageBytes = qint64(64) * 1024 * 1024;
    // What the servers may send for a step that moves no message: greetings, lists of numbers.
    static constexpr qint64 StepBytes = qint64(16) * 1024 * 1024;
    // What a fetch may read: the headers of every message, with room for a few huge ones.
    static constexpr qint64 FetchBytes = qint64(32) * 1024 * 1024;
    static constexpr qint64 FetchBytesPerMessage = 64 * 1024;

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
    void dropConnections();
    void dropTransport();
    std::shared_ptr<vmime::net::folder> inbox();
    vmime::net::messageSet messageByUid(const QString &uid);
    void connectTransport();
    vmime::header maildirHeader(const QString &uid) const;
    size_t listedSize(vmime::net::folder &folder,
                      const std::shared_ptr<vmime::net::message> &message);

    std::shared_ptr<MailControl> control_;
    std::shared_ptr<MailTimeoutFactory> timeouts_;
    std::shared_ptr<MailCertificateVerifier> verifier_;
    std::shared_ptr<MailReadLimit> limit_;
    std::shared_ptr<MailLimitedSocketFactory> sockets_;
    MailAccount account_;
    QString password_;
    std::shared_ptr<vmime::net::session> session_;
    std::shared_ptr<vmime::net::store> store_;
    std::shared_ptr<vmime::net::folder> folder_;
    std::shared_ptr<vmime::net::transport> transport_;
};
