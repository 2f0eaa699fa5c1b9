/*
 * Drives MailCourier without a window against the loopback servers whose settings LoopbackMail
 * reads. Each test builds a Fixture: a temporary folder holding the saved account, globals
 * carrying the user's own From address, a ProgramData over both, the courier, and spies on its
 * idle, failed and accountNeeded signals. Requests such as send, receive, reply, show and remove
 * run asynchronously and each ends with one idle signal carrying the status text, so tests hand
 * waitIdle the count of idle signals seen before the request. Delivery is checked through the
 * files the servers deliver per user, against a list taken before sending.
 */
#include "mail/MailCourier.h"

#include "LoopbackMail.h"
#include "app/Globals.h"
#include "app/ProgramData.h"
#include "mail/EMailLog.h"
#include "mail/MailAccount.h"
#include "mail/MailMessages.h"
#include "mail/MailSession.h"
#include "mail/PasswordStore.h"

#include <QProcess>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <memory>

// The conversation with the mail system, without a window, against the loopback servers of
// tests/mail/mail-servers.sh: what a person meets when a server misbehaves, when they cancel,
// and what goes out in their name.
class MailCourierTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void faultsEndTheRequestAndSaySo_data();
    void faultsEndTheRequestAndSaySo();
    void sendsUnderTheUsersOwnAddressOnly();
    void droppedConnectionsAreOpenedAgain();
    void archivesAreNamedAfreshAndNeverOverwritten();
    void maildirLayoutsAndHtmlOnlyMessages_data();
    void maildirLayoutsAndHtmlOnlyMessages();

private:
    // Members are destroyed in reverse order, so the spies go before the courier they watch and
    // the courier before the ProgramData it was built on. ProgramData is built on globals, and
    // tests change globals.FromAddress mid-run for the courier to see.
    struct Fixture
    {
        QTemporaryDir dir;
        TGlobals globals;
        std::unique_ptr<ProgramData> data;
        std::unique_ptr<MailCourier> courier;
        std::unique_ptr<QSignalSpy> idle;
        std::unique_ptr<QSignalSpy> failed;
        std::unique_ptr<QSignalSpy> accountNeeded;
        // The first argument of the latest idle signal, the status line; empty before any request
        // has ended.
        QString lastStatus() const
        {
            return idle->isEmpty() ? QString() : idle->last().at(0).toString();
        }
        QString lastFailure() const
        {
            return failed->isEmpty() ? QString() : failed->last().at(0).toString();
        }
    };
    std::unique_ptr<Fixture> fixture(const MailAccount &account, const QString &password,
                                     const QString &from);
    bool waitIdle(Fixture &f, qsizetype before, int timeout = 30000);
    QString makeFile(Fixture &f, const QString &relative, const QByteArray &bytes = "picture");
    bool waitDelivered(const QString &user, qsizetype count);
    QByteArray newest(const QString &user, const QStringList &before);
    void putMaildirMessage(const QString &folder, const QString &name, const QByteArray &raw);

    LoopbackMail servers_;
};

namespace {

// The split on '\n' leaves the '\r' of CRLF text, which trimmed drops.
QByteArray fromLine(const QByteArray &raw)
{
    for (const QByteArray &line : raw.split('\n')) {
        if (line.startsWith("From:"))
            return line.trimmed();
    }
    return {};
}

} // namespace

void MailCourierTest::initTestCase()
{
    // Set before any fixture exists, so every ProgramData built here sees it.
    qputenv("QUILLMERE_NO_SECRET_STORE", "1");
    QVERIFY2(servers_.read(),
             "The test mail servers are not running (tests/mail/mail-servers.sh start failed)");
}

std::unique_ptr<MailCourierTest::Fixture>
MailCourierTest::fixture(const MailAccount &account, const QString &password, const QString &from)
{
    auto f = std::make_unique<Fixture>();
    // save returns a value only on failure; a null fixture makes the caller's QVERIFY fail.
    if (!f->dir.isValid() || account.save(f->dir.path()))
        return nullptr;
    f->globals.FromAddress = from;
    f->data = std::make_unique<ProgramData>(f->globals, f->dir.path());
    // 8000 ms per answer; the silent-server row lowers it to 2000 ms.
    f->data->mailSession().setTimeout(8000);
    // The password is captured by value and handed out for every key, so no prompt is shown.
    f->data->passwords().setAsk([password](const QString &) { return std::optional(password); });
    f->courier = std::make_unique<MailCourier>(*f->data);
    // The spies attach before any request is made, so no signal is missed.
    f->idle = std::make_unique<QSignalSpy>(f->courier.get(), &MailCourier::idle);
    f->failed = std::make_unique<QSignalSpy>(f->courier.get(), &MailCourier::failed);
    f->accountNeeded = std::make_unique<QSignalSpy>(f->courier.get(), &MailCourier::accountNeeded);
    return f;
}

bool MailCourierTest::waitIdle(Fixture &f, qsizetype before, int timeout)
{
    // Waits for a new idle signal and then also for the courier to have nothing pending; the
    // default wait is 30 s.
    return QTest::qWaitFor([&] { return f.idle->size() > before; }, timeout) &&
           !f.courier->isBusy();
}

QString MailCourierTest::makeFile(Fixture &f, const QString &relative, const QByteArray &bytes)
{
    const QString path = f.dir.filePath(relative);
    // Parent folders are made first; a failed write is not reported and the path is returned
    // either way.
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
    return path;
}

bool MailCourierTest::waitDelivered(const QString &user, qsizetype count)
{
    // Waits up to 20 s for at least count delivered files.
    return QTest::qWaitFor([&] { return servers_.deliveredFiles(user).size() >= count; }, 20000);
}

QByteArray MailCourierTest::newest(const QString &user, const QStringList &before)
{
    // Returns the first listed file absent from before, or empty when there is none.
    for (const QString &path : servers_.deliveredFiles(user)) {
        if (before.contains(path))
            continue;
        QFile file(path);
        if (file.open(QIODevice::ReadOnly))
            return file.readAll();
    }
    return {};
}

void MailCourierTest::putMaildirMessage(const QString &folder, const QString &name,
                                        const QByteArray &raw)
{
    // Messages are written into new, where unread mail is placed in a maildir.
    QFile file(folder + QStringLiteral("/new/") + name);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(raw);
}

void MailCourierTest::faultsEndTheRequestAndSaySo_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("status");  // how the request ends
    QTest::addColumn<QString>("failure"); // what the user is told; empty: nothing
    QTest::newRow("wrong password") << "password"
                                    << "Not done: Could not sign on"
                                    << "refused the user name or password";
    QTest::newRow("server down") << "down"
                                 << "Not done: Could not sign on"
                                 << "refused the connection";
    // The text names the 2-second timeout set below for this row.
    QTest::newRow("silent server") << "silent"
                                   << "Not done: Could not sign on"
                                   << "did not answer within 2 seconds";
    QTest::newRow("cancel during zip") << "cancel zip"
                                       << "Cancelled."
                                       << "";
    QTest::newRow("cancel during send") << "cancel send"
                                        << "Cancelled."
                                        << "";
    QTest::newRow("unreadable attachment") << "unreadable"
                                           << "Not done: The message to"
                                           << "Cannot read the attachment";
    QTest::newRow("unreadable attachment, zipped") << "unreadable zipped"
                                                   << "Not done: The Zip File"
                                                   << "could not be made";
    QTest::newRow("recipient refused") << "refused"
                                       << "Not done: The message to"
                                       << "stranger@elsewhere.test";
    // An address of blanks counts as none; the courier asks, is told no, sends nothing and reports
    // no failure.
    QTest::newRow("own address blank") << "no from"
                                       << "Not sent: your own EMail address is not set up."
                                       << "";
}

// Each fault ends the request within its time with the status and the report a person needs;
// nothing is logged for what did not go, and the courier takes the next request.
void MailCourierTest::faultsEndTheRequestAndSaySo()
{
    QFETCH(QString, fault);
    QFETCH(QString, status);
    QFETCH(QString, failure);
    // Listens but never reads or writes, so connections to it open and then hang.
    QTcpServer silent;
    QVERIFY(silent.listen(QHostAddress::LocalHost));
    MailAccount a = servers_.imapAccount("otto");
    if (fault == "down") {
        // The probe's port is free while it listens; leaving this block closes it, so the account
        // points at a port that refuses connections.
        QTcpServer probe;
        QVERIFY(probe.listen(QHostAddress::LocalHost));
        a.incomingPort = probe.serverPort();
    } else if (fault == "silent") {
        a.incomingPort = silent.serverPort();
    } else if (fault == "cancel send") {
        // Only the outgoing port changes, so signing on works and the send step hangs until the
        // cancel.
        a.smtpPort = silent.serverPort();
    }
    auto f = fixture(a, fault == "password" ? "not-the-password" : "otto-secret",
                     fault == "no from" ? "  " : "otto@quillmere.test");
    QVERIFY(f);
    if (fault == "silent")
        f->data->mailSession().setTimeout(2000);
    connect(f->courier.get(), &MailCourier::stepStarted, this,
            [&](MailCourier::Step step, const QString &) {
                // The cancel comes 200 ms after the chosen step starts, while that step is still
                // running.
                const bool cancel = (fault == "cancel zip" && step == MailCourier::Step::Zip) ||
                                    (fault == "cancel send" && step == MailCourier::Step::Send);
                if (cancel)
                    QTimer::singleShot(200, f->courier.get(), &MailCourier::cancel);
            });
    // Answering no to the account question ends the request, which the "no from" row relies on.
    connect(f->courier.get(), &MailCourier::accountNeeded, this,
            [&] { f->courier->answerAccount(false); });

    MailCourier::Letter letter;
    letter.recipients = {"otto@quillmere.test"};
    letter.subject = "Fault";
    // 24 MiB per file, filled only for the zip-cancel row with random words that do not compress,
    // so zipping two such files takes long enough for the cancel to land inside it.
    QByteArray big(24 * 1024 * 1024, Qt::Uninitialized);
    if (fault == "cancel zip") {
        for (qsizetype i = 0; i + 4 <= big.size(); i += 4)
            *reinterpret_cast<quint32 *>(big.data() + i) = QRandomGenerator::global()->generate();
        letter.files = {makeFile(*f, "big/noise.bin", big), makeFile(*f, "big/more.bin", big)};
    } else if (fault.startsWith("unreadable")) {
        // The path names no existing file; omitZip attaches it directly for "unreadable" and zips
        // it first for "unreadable zipped", giving the two different reports.
        letter.files = {f->dir.filePath("gone/picture.jpg")};
        letter.omitZip = fault == "unreadable";
    } else if (fault == "refused") {
        // The first recipient is refused; the check of delivered files below shows the accepted
        // recipient got nothing either.
        letter.recipients = {"stranger@elsewhere.test", "otto@quillmere.test"};
        letter.files = {makeFile(*f, "pics/one.jpg")};
    } else if (fault == "cancel send") {
        letter.files = {makeFile(*f, "pics/one.jpg")};
    }
    const QStringList before = servers_.deliveredFiles("otto");
    QElapsedTimer clock;
    clock.start();
    // The sign-on faults are met by receiving, the others by sending.
    const bool receive = fault == "password" || fault == "down" || fault == "silent";
    if (receive)
        f->courier->receive();
    else
        f->courier->send(letter);
    QVERIFY(waitIdle(*f, 0));
    QVERIFY2(clock.elapsed() < 10000, qPrintable(QString::number(clock.elapsed())));
    QVERIFY2(f->lastStatus().startsWith(status), qPrintable(f->lastStatus()));
    if (failure.isEmpty()) {
        QVERIFY2(f->failed->isEmpty(), qPrintable(f->lastFailure()));
    } else {
        // Exactly one failure report, containing the table's text.
        QCOMPARE(f->failed->size(), 1);
        QVERIFY2(f->lastFailure().contains(failure), qPrintable(f->lastFailure()));
    }
    QCOMPARE(f->accountNeeded->size(), fault == "no from" ? 1 : 0);
    // Nothing failed or cancelled is written to the email log.
    QVERIFY(f->data->emailLog().entries().isEmpty());
    QCOMPARE(servers_.deliveredFiles("otto"), before);

    // The next request is taken: nothing is left half done.
    if (fault == "no from" || fault.startsWith("cancel") || fault.startsWith("unreadable")) {
        f->data->mailSession().setTimeout(8000);
        MailAccount good = servers_.imapAccount("otto");
        QVERIFY(!good.save(f->dir.path()));
        f->courier->signOff();
        f->globals.FromAddress = "otto@quillmere.test";
        const qsizetype idles = f->idle->size();
        f->courier->receive();
        QVERIFY(waitIdle(*f, idles));
        // The number of messages varies, so only the ending of the status is checked.
        QVERIFY2(f->lastStatus().endsWith("message.") || f->lastStatus().endsWith("messages."),
                 qPrintable(f->lastStatus()));
    }
}

// Send and Reply go out under the user's own address, never the account's user name or the
// sender of a message shown; with none set, the courier asks and sends nothing until told.
void MailCourierTest::sendsUnderTheUsersOwnAddressOnly()
{
    MailAccount a = servers_.imapAccount("mona");
    // No From address is set, so the first send must raise accountNeeded.
    auto f = fixture(a, "mona-secret", QString());
    QVERIFY(f);
    // The handler sets the address in the globals the courier reads and answers yes, so the send
    // goes on with it.
    connect(f->courier.get(), &MailCourier::accountNeeded, this, [&] {
        f->globals.FromAddress = "Mona.Own@quillmere.test";
        f->courier->answerAccount(true);
    });
    const QStringList before = servers_.deliveredFiles("nina");
    const qsizetype monaBefore = servers_.deliveredFiles("mona").size();
    MailCourier::Letter letter;
    letter.recipients = {"nina@quillmere.test", "mona@quillmere.test"};
    letter.subject = "From me";
    letter.text = "Hello";
    f->courier->send(letter);
    QVERIFY(waitIdle(*f, 0));
    QCOMPARE(f->accountNeeded->size(), 1);
    // Recipients are listed in the order given.
    QCOMPARE(f->lastStatus(), QString("Sent to nina@quillmere.test, mona@quillmere.test."));
    QVERIFY(waitDelivered("nina", before.size() + 1));
    QVERIFY(waitDelivered("mona", monaBefore + 1));
    QByteArray raw = newest("nina", before);
    // The From header carries the address as set, in angle brackets; the first 600 bytes are
    // printed on failure.
    QVERIFY2(fromLine(raw).contains("<Mona.Own@quillmere.test>"), raw.left(600).constData());

    // A reply with the address blank again asks once more; the answer goes out as From.
    const QStringList before2 = servers_.deliveredFiles("nina");
    f->globals.FromAddress.clear();
    // Receiving does not ask for the address: accountNeeded stays at 1 until the reply raises it
    // to 2. The send gave idle 1, the receive gives 2 and the reply 3, hence waitIdle with 1 and
    // then 2.
    f->courier->receive();
    QVERIFY(waitIdle(*f, 1));
    // The letter sent above to the account's own mailbox means there is at least one message.
    QVERIFY(f->courier->messages().MsgCount() > 0);
    f->courier->reply("nina@quillmere.test", "Re: x", "Reply text");
    QVERIFY(waitIdle(*f, 2));
    QCOMPARE(f->accountNeeded->size(), 2);
    QVERIFY(waitDelivered("nina", before2.size() + 1));
    raw = newest("nina", before2);
    QVERIFY2(fromLine(raw).contains("<Mona.Own@quillmere.test>"), raw.left(600).constData());
}

// A server that closes an idle connection (postfix after its limit, dovecot when kicked) does not
// fail the next request: the step is tried once more on a fresh connection.
void MailCourierTest::droppedConnectionsAreOpenedAgain()
{
    MailAccount a = servers_.imapAccount("lena");
    // The outgoing port of the server that closes connections idle for three seconds.
    a.smtpPort = servers_.smtpIdlePort;
    auto f = fixture(a, "lena-secret", "lena@quillmere.test");
    QVERIFY(f);
    const QStringList before = servers_.deliveredFiles("lena");
    MailCourier::Letter letter;
    letter.recipients = {"lena@quillmere.test"};
    letter.subject = "First";
    f->courier->send(letter);
    QVERIFY(waitIdle(*f, 0));
    QCOMPARE(f->lastStatus(), QString("Sent to lena@quillmere.test."));
    // The pause is the point: the server's idle limit is three seconds.
    QTest::qWait(5000);
    letter.subject = "Second";
    f->courier->send(letter);
    // The second send meets a closed connection yet ends with no failure and the same status, and
    // both letters are delivered.
    QVERIFY(waitIdle(*f, 1));
    QVERIFY2(f->failed->isEmpty(), qPrintable(f->lastFailure()));
    QCOMPARE(f->lastStatus(), QString("Sent to lena@quillmere.test."));
    QVERIFY(waitDelivered("lena", before.size() + 2));

    f->courier->receive();
    QVERIFY(waitIdle(*f, 2));
    QVERIFY2(f->lastStatus().endsWith("messages."), qPrintable(f->lastStatus()));
    // The server's admin tool ends that user's IMAP sessions, so the next receive starts on a
    // dropped connection; the two receives end with idles 3 and 4.
    QProcess kick;
    kick.start("doveadm",
               {"-c", servers_.mailDir + "/dovecot.conf", "kick", "lena@quillmere.test"});
    QVERIFY(kick.waitForFinished(10000));
    f->courier->receive();
    QVERIFY(waitIdle(*f, 3));
    QVERIFY2(f->failed->isEmpty(), qPrintable(f->lastFailure()));
    QVERIFY2(f->lastStatus().endsWith("messages."), qPrintable(f->lastStatus()));
}

// Each letter's archive is named after its own first file unless the user chose one; an
// archive an earlier letter left is never written over, a chosen one is.
void MailCourierTest::archivesAreNamedAfreshAndNeverOverwritten()
{
    auto f = fixture(servers_.imapAccount("lena"), "lena-secret", "lena@quillmere.test");
    QVERIFY(f);
    const QString photo = makeFile(*f, "pics/my photo.jpg", "PHOTO");
    const QString other = makeFile(*f, "docs/report.pdf", "REPORT");
    const QString chosen = makeFile(*f, "out/chosen.Zip", "OLD");

    // Each row: files sent, the archive path the user chose or empty, and the archive expected.
    // The first file names the archive, ".Zip" in that file's folder; the third letter finds "my
    // photo.Zip" from the first and gets "(2)"; the fourth writes over the chosen file that held
    // "OLD".
    const struct
    {
        QStringList files;
        QString zipPath;
        QString archive;
    } letters[] = {
        {{photo}, {}, f->dir.filePath("pics/my photo.Zip")},
        {{other, photo}, {}, f->dir.filePath("docs/report.Zip")},
        {{photo}, {}, f->dir.filePath("pics/my photo (2).Zip")},
        {{other}, chosen, chosen},
    };
    QSignalSpy zipped(f->courier.get(), &MailCourier::zipped);
    QByteArray firstArchive;
    qsizetype idles = 0;
    for (const auto &row : letters) {
        MailCourier::Letter letter;
        letter.recipients = {"lena@quillmere.test"};
        letter.files = row.files;
        letter.zipPath = row.zipPath;
        f->courier->send(letter);
        // idles++ passes the count before this letter, 0 to 3.
        QVERIFY(waitIdle(*f, idles++));
        QVERIFY2(f->failed->isEmpty(), qPrintable(f->lastFailure()));
        QCOMPARE(zipped.last().at(0).toString(), row.archive);
        // 22 bytes is an empty ZIP, its end-of-central-directory record alone, so a larger file
        // holds at least one entry.
        QVERIFY(QFileInfo(row.archive).size() > 22);
        if (firstArchive.isEmpty()) {
            QFile first(row.archive);
            QVERIFY(first.open(QIODevice::ReadOnly));
            firstArchive = first.readAll();
        }
    }
    QFile first(letters[0].archive);
    QVERIFY(first.open(QIODevice::ReadOnly));
    // The first archive is unchanged after the third letter reused its base name.
    QCOMPARE(first.readAll(), firstArchive);
    // Five entries match one per file sent: 1 + 2 + 1 + 1.
    QCOMPARE(f->data->emailLog().entries().size(), 5);
}

void MailCourierTest::maildirLayoutsAndHtmlOnlyMessages_data()
{
    QTest::addColumn<QString>("inbox");
    QTest::newRow("cur, new and tmp in the folder") << "";
    QTest::newRow("an inbox folder in the folder") << "inbox";
}

// A folder with cur, new and tmp in it, as every mail system writes one, is read as the inbox,
// and so is one holding a folder "inbox"; a message in HTML only shows its text, and the plain
// part wins where both came.
void MailCourierTest::maildirLayoutsAndHtmlOnlyMessages()
{
    QFETCH(QString, inbox);
    QTemporaryDir chosen;
    // box is the chosen folder itself or its "inbox" subfolder.
    const QDir box(chosen.filePath(inbox));
    for (const char *sub : {"cur", "new", "tmp"})
        QVERIFY(QDir().mkpath(box.filePath(sub)));
    // HTML only, with a title, style, script and remote image that must all leave no text.
    putMaildirMessage(
        box.path(), "1700000001.M1P1.test",
        "From: anna@quillmere.test\r\nSubject: Html only\r\nDate: Fri, 11 Dec 2026 10:00:00 "
        "+0000\r\nMIME-Version: 1.0\r\nContent-Type: text/html; charset=utf-8\r\n\r\n"
        "<html><head><title>T</title><style>p{color:red}</style>"
        "<script>document.write('evil')</script></head><body><p>Hello <b>there</b></p>"
        "<p>Fish &amp; chips<br>tonight</p><ul><li>one</li><li>two</li></ul>"
        "<img src=\"http://127.0.0.1:9/track.png\"></body></html>\r\n");
    putMaildirMessage(box.path(), "1700000002.M2P1.test",
                      "From: anna@quillmere.test\r\nSubject: Both\r\nDate: Fri, 11 Dec 2026 "
                      "11:00:00 +0000\r\nMIME-Version: 1.0\r\nContent-Type: "
                      "multipart/alternative; boundary=\"B\"\r\n\r\n--B\r\nContent-Type: "
                      "text/plain\r\n\r\nPlain wins\r\n--B\r\nContent-Type: text/html\r\n\r\n"
                      "<p>Html loses</p>\r\n--B--\r\n");
    MailAccount a = servers_.imapAccount("lena");
    a.incoming = MailAccount::Incoming::Maildir;
    // A local folder needs no password, so the fixture gets an empty one.
    a.maildirPath = chosen.path();
    auto f = fixture(a, QString(), "lena@quillmere.test");
    QVERIFY(f);
    f->courier->receive();
    QVERIFY(waitIdle(*f, 0));
    QVERIFY2(f->failed->isEmpty(), qPrintable(f->lastFailure()));
    QCOMPARE(f->lastStatus(), QString("2 messages."));
    MailMessages &m = f->courier->messages();
    QMap<QString, QString> texts;
    for (int i = 0; i < m.MsgCount(); ++i) {
        // show loads message i and ends with its own idle signal; receive gave the first, so after
        // show(i) there are i + 2 and waitIdle gets i + 1.
        f->courier->show(i);
        QVERIFY(waitIdle(*f, i + 1));
        texts[m.MsgSubject()] = m.MsgNoteText().trimmed();
    }
    QCOMPARE(texts.value("Html only"),
             QString("Hello there\n\nFish & chips\ntonight\n\n- one\n- two"));
    QCOMPARE(texts.value("Both"), QString("Plain wins"));

    // Deleted, the message leaves the folder; one message is counted as one.
    QSignalSpy removed(f->courier.get(), &MailCourier::removed);
    // setMsgIndex picks the current message so msgUid names it; the loop stops at the one removal.
    for (int i = 0; i < m.MsgCount(); ++i) {
        m.setMsgIndex(i);
        if (m.MsgSubject() == "Both") {
            f->courier->remove(m.msgUid());
            break;
        }
    }
    // One receive and two shows made 3 idles, so the removal ends with the fourth and the receive
    // below with the fifth.
    QVERIFY(waitIdle(*f, 3));
    QCOMPARE(removed.size(), 1);
    f->courier->receive();
    QVERIFY(waitIdle(*f, 4));
    QVERIFY2(f->lastStatus() == "1 message.",
             qPrintable(f->lastStatus() + " / " + f->lastFailure()));
    // The message may sit in cur or new, so both are counted.
    QCOMPARE(QDir(box.filePath("cur")).entryList(QDir::Files).size() +
                 QDir(box.filePath("new")).entryList(QDir::Files).size(),
             1);
    // Nothing else appeared at the top of the chosen folder: cur, new and tmp, or the single inbox
    // folder.
    QCOMPARE(QDir(chosen.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).size(),
             inbox.isEmpty() ? 3 : 1);
}

QTEST_GUILESS_MAIN(MailCourierTest)
#include "MailCourierTest.moc"
