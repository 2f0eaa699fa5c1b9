#include "mail/MailModule.h"
#include "mail/MailWorker.h"
#include "mail/PasswordStore.h"
#include "mail/ZipExtractor.h"
#include "mail/ZipMaker.h"
#include "organiser/WebArchive.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

struct Logged
{
    QString category;
    QString message;
};

QList<Logged> &logged()
{
    static QList<Logged> messages;
    return messages;
}

void keep(QtMsgType, const QMessageLogContext &context, const QString &message)
{
    logged().append({QString::fromLatin1(context.category), message});
}

} // namespace

// Every caller of the mail module with a module that cannot be used (QUILLMERE_MAIL_MODULE
// names a missing file, or one of another build): each fails with the loader's reason, and
// one that goes on without the module logs what is lost and why.
class MailModuleCallersTest : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir dir_;
    QString reason_;

    int logsOf(const QString &category) const
    {
        int count = 0;
        for (const Logged &entry : logged())
            count += entry.category == category && entry.message.contains(reason_);
        return count;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(!qEnvironmentVariableIsEmpty("QUILLMERE_MAIL_MODULE"));
        QVERIFY(!MailModule::get());
        reason_ = MailModule::loadError();
        QVERIFY2(reason_.contains(qEnvironmentVariable("QUILLMERE_MAIL_MODULE")),
                 qPrintable(reason_));
        qInstallMessageHandler(keep);
    }

    void mailStepsFail()
    {
        MailWorker worker(std::make_shared<MailControl>(), {});
        QSignalSpy signOnFailed(&worker, &MailWorker::signOnFailed);
        QSignalSpy failed(&worker, &MailWorker::failed);
        worker.signOn(MailAccount(), QStringLiteral("secret"), 0);
        worker.fetch(0);
        QCOMPARE(signOnFailed.size(), 1);
        QCOMPARE(signOnFailed.at(0).at(0).toString(), reason_);
        QCOMPARE(failed.size(), 1);
        QCOMPARE(failed.at(0).at(1).toString(), reason_);
    }

    void archivesFail()
    {
        const QString file = dir_.filePath("note.txt");
        QFile note(file);
        QVERIFY(note.open(QIODevice::WriteOnly));
        note.write("note");
        note.close();
        const QString zip = dir_.filePath("note.Zip");
        QCOMPARE(ZipMaker::MakeZipFile({file}, zip), std::optional<QString>(reason_));
        QVERIFY(!QFile::exists(zip));
        QFile::copy(file, zip);
        QCOMPARE(ZipExtractor().extract(zip, dir_.filePath("out")).error,
                 std::optional<QString>(reason_));
    }

    // Offline search goes on with the archives' names: said once, not for every file.
    void webArchiveTextIsLogged()
    {
        const QByteArray page = "MIME-Version: 1.0\r\nContent-Type: text/html\r\n\r\n<p>word</p>";
        QVERIFY(WebArchive::text(page).isEmpty());
        QVERIFY(WebArchive::text(page).isEmpty());
        QCOMPARE(logsOf("quillmere.offline"), 1);
    }

    // Passwords are asked for and kept for the run instead of the secret store's.
    void passwordsAreAskedAndLogged()
    {
        PasswordStore store(true);
        store.setAsk([](const QString &) { return std::optional<QString>("typed"); });
        QSignalSpy ready(&store, &PasswordStore::passwordReady);
        store.request("user@host");
        QCOMPARE(ready.size(), 1);
        QCOMPARE(ready.at(0).at(1).toString(), QString("typed"));
        store.accept("user@host");
        store.reject("user@host");
        QCOMPARE(logsOf("quillmere.mail"), 1);
    }
};

QTEST_GUILESS_MAIN(MailModuleCallersTest)
#include "MailModuleCallersTest.moc"
