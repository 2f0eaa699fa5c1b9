// The entry of the mail module: everything on vmime, libzip and the secret store, reached by the
// program through MailModule alone.
#include "mail/MailModule.h"
#include "mail/MailModuleInterface.h"
#include "mail/MailServerConnection.h"
#include "mail/ZipReader.h"
#include "mail/ZipWriter.h"
#include "organiser/WebArchiveReader.h"

#include <QObject>
#include <qt6keychain/keychain.h>

namespace {

// Module is the MailModule that the exported entry hands to the program. Its connection, zip and
// web archive overrides forward to classes compiled into this library. Its secret overrides build
// keychain jobs here.
class Module final : public MailModule
{
public:
    std::unique_ptr<MailConnection> newConnection(std::shared_ptr<MailControl> control,
                                                  CertificateQuestion ask) const override
    {
        return std::make_unique<MailServerConnection>(std::move(control), std::move(ask));
    }

    std::optional<QString> makeZip(const QStringList &files, const QString &zipPath) const override
    {
        return ZipWriter::write(files, zipPath);
    }

    ZipExtractor::Result extractZip(const ZipExtractor::Limits &limits, const QString &zipPath,
                                    const QString &folder) const override
    {
        return ZipReader::extract(limits, zipPath, folder);
    }

    QString webArchiveText(const QByteArray &bytes, QString *title) const override
    {
        return WebArchiveReader::text(bytes, title);
    }

    void readSecret(const QString &service, const QString &key, QObject *owner,
                    SecretRead done) const override
    {
        // The job is a child of owner, so it is deleted with owner. The finished connection uses
        // owner as its context, so the lambda cannot run once owner is gone, which keeps the
        // promise made in MailModule.
        auto *job = new QKeychain::ReadPasswordJob(service, owner);
        prepare(*job, key);
        QObject::connect(job, &QKeychain::Job::finished, owner, [job, done = std::move(done)] {
            // Any keychain error, including an entry that was never stored, reaches done as
            // nullopt. The caller cannot tell a missing secret from a store that did not answer.
            if (job->error() == QKeychain::NoError)
                done(job->textData());
            else
                done(std::nullopt);
        });
        job->start();
    }

    void writeSecret(const QString &service, const QString &key, const QString &secret,
                     QObject *owner) const override
    {
        // Write and delete give no result to the caller: the job is started and left to its
        // parent, owner.
        auto *job = new QKeychain::WritePasswordJob(service, owner);
        prepare(*job, key);
        job->setTextData(secret);
        job->start();
    }

    void deleteSecret(const QString &service, const QString &key, QObject *owner) const override
    {
        auto *job = new QKeychain::DeletePasswordJob(service, owner);
        prepare(*job, key);
        job->start();
    }

private:
    static void prepare(QKeychain::Job &job, const QString &key)
    {
        job.setKey(key);
        // Never the plain-text fallback: a password in a settings file is what the store avoids.
        job.setInsecureFallback(false);
    }
};

} // namespace

// MailModule::load compares this number, compiled in from MailModuleInterface.h, with its own
// before it looks up the module entry.
extern "C" Q_DECL_EXPORT quint64 quillmereMailModuleInterface()
{
    return MailModuleInterface;
}

extern "C" Q_DECL_EXPORT const MailModule *quillmereMailModule()
{
    // A function-local static is built once, on the first call. Its address stays valid for the
    // run, because a successful load never closes the library.
    static const Module module;
    return &module;
}
