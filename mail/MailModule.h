#pragma once

#include "mail/MailAccount.h"
#include "mail/MailTypes.h"
#include "mail/ZipExtractor.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

class QLoggingCategory;
class QObject;

// One connection to the account's servers, used on the mail thread only. Each step either
// succeeds or returns why it failed; a failure that breaks the connection has dropped it.
class MailConnection
{
public:
    virtual ~MailConnection() = default;

    virtual std::optional<MailFailure> signOn(const MailAccount &account,
                                              const QString &password) = 0;
    virtual void signOff() = 0;
    virtual std::optional<MailFailure> fetch(QList<MailMessageInfo> &messages) = 0;
    // Stores the attachments under folder and fills message with the text and their paths.
    virtual std::optional<MailFailure> download(const QString &uid, const QString &folder,
                                                MailMessageInfo &message) = 0;
    virtual std::optional<MailFailure> markRead(const QString &uid) = 0;
    virtual std::optional<MailFailure> send(const MailOutgoing &outgoing) = 0;
    virtual std::optional<MailFailure> remove(const QString &uid) = 0;
};

// The mail protocols, the zip archives, the web archive reader and the secret store sit in a
// library of their own, loaded the first time any of them is needed: their libraries (vmime
// with GnuTLS and SASL, libzip with libcrypto, the secret store) are large to map and bind, and
// a start that neither mails nor opens an archive should not pay for them before its window.
class MailModule
{
public:
    // Answers a yes/no question about a server certificate; the connection calls it on the mail
    // thread and waits for the answer.
    using CertificateQuestion = std::function<bool(const QString &question)>;
    // The secret read, or nothing when there is none or no secret store answers.
    using SecretRead = std::function<void(const std::optional<QString> &secret)>;

    virtual ~MailModule() = default;

    virtual std::unique_ptr<MailConnection> newConnection(std::shared_ptr<MailControl> control,
                                                          CertificateQuestion ask) const = 0;
    virtual std::optional<QString> makeZip(const QStringList &files,
                                           const QString &zipPath) const = 0;
    virtual ZipExtractor::Result extractZip(const ZipExtractor::Limits &limits,
                                            const QString &zipPath,
                                            const QString &folder) const = 0;
    virtual QString webArchiveText(const QByteArray &bytes, QString *title) const = 0;
    // Secret store jobs run on the calling thread's event loop and belong to owner: they end
    // with it, and done is not called after that.
    virtual void readSecret(const QString &service, const QString &key, QObject *owner,
                            SecretRead done) const = 0;
    virtual void writeSecret(const QString &service, const QString &key, const QString &secret,
                             QObject *owner) const = 0;
    virtual void deleteSecret(const QString &service, const QString &key, QObject *owner) const = 0;

    // The module, loaded on the first call from any thread; nullptr when it cannot be, and then
    // every later call says why in loadError. QUILLMERE_MAIL_MODULE names another file to load.
    static const MailModule *get();
    static QString loadError();
    // Logs once per consequence, to category, what is lost while the module cannot be loaded
    // and why: for callers that go on without it.
    static void warnUnloaded(const QLoggingCategory &category, const char *consequence);

    struct Loaded
    {
        const MailModule *module = nullptr;
        QString error;
    };
    // Loads file now: its interface number is compared before anything in it is called.
    static Loaded load(const QString &file);
};

// The two symbols the module exports: the number of the interface it was built with
// (MailModuleInterface.h), and the module.
extern "C" {
using MailModuleInterfaceEntry = quint64 (*)();
using MailModuleEntry = const MailModule *(*)();
}
