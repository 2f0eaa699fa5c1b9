/*
 * Exercises the parts of the mail code that need no server. SafeFileName makes and numbers
 * attachment names; MailMessageReader::readContent fills a MailMessageInfo from raw bytes and
 * writes attachments into the folder given for that message, with MessageShape::refusal deciding
 * first whether the message's layout is opened at all. MailMessages::forDisplay cuts header texts,
 * MailAccount saves and loads the account file, and PasswordStore asks for a password and keeps
 * it. All tests that write files share one temporary folder and keep apart by each using its own
 * subpath.
 */
#include "mail/MailAccount.h"
#include "mail/MailMessageReader.h"
#include "mail/MailMessages.h"
#include "mail/MessageShape.h"
#include "mail/PasswordStore.h"
#include "mail/SafeFileName.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

// The parts of the mail system that need no server: safe names, reading a received message and
// storing its attachments, the account file and the password kept for the run.
class MailCoreTest : public QObject
{
    Q_OBJECT
private slots:
    void safeName_data();
    void safeName();
    void numbered();
    void readsMessageAndKeepsAttachmentsInItsFolder();
    void messageWithoutAttachmentsMakesNoFolder();
    void hostileShapes_data();
    void hostileShapes();
    void refusedMessageIsListedWithItsReason();
    void eightBitHeaders_data();
    void eightBitHeaders();
    void namelessParts();
    void headerTextsCutForShowing();
    void accountRoundTrip();
    void accountDefaultsWhenMissing();
    void passwordAskedOnceKeptForTheRun();
    void passwordDeclined();
    void secretStoreWithoutTheEntryAsks();

private:
    // Lives as long as the test object, so files from one slot are still there in the next; each
    // test writes below its own subpath, and data-driven ones add QTest::currentDataTag() to it.
    QTemporaryDir tmp_;
};

void MailCoreTest::safeName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("safe");
    QTest::newRow("plain") << "photo.jpg"
                           << "photo.jpg";
    // Slashes become underscores, so the name stays one path component inside the message folder;
    // the dots themselves are kept.
    QTest::newRow("climbs out") << "../../etc/passwd"
                                << ".._.._etc_passwd";
    QTest::newRow("backslashes") << "C:\\Temp\\a.zip"
                                 << "C:_Temp_a.zip";
    // The explicit length of 7 keeps the embedded NUL that a plain C string would end on; the tab
    // and U+0085 are replaced as well.
    QTest::newRow("NUL and controls") << QString::fromUtf16(u"a\0b\tc\u0085d", 7) << "a_b_c_d";
    QTest::newRow("dot") << "."
                         << "_";
    QTest::newRow("dot dot") << ".."
                             << "_";
    // ".", ".." and the empty name would name the folder itself, its parent or nothing, so each
    // becomes "_".
    QTest::newRow("empty") << ""
                           << "_";
    QTest::newRow("hidden stays hidden") << ".profile"
                                         << ".profile";
    // 127 é take 254 bytes in UTF-8 and a 128th would make 256, so the expected cut fits a limit
    // counted in encoded bytes rather than characters.
    QTest::newRow("too long") << QString(300, u'é') << QString(127, u'é');
}

void MailCoreTest::safeName()
{
    QFETCH(QString, name);
    QFETCH(QString, safe);
    QCOMPARE(SafeFileName::make(name), safe);
}

void MailCoreTest::numbered()
{
    const QStringList taken{"a.jpg", "a (2).jpg", "b"};
    const auto isTaken = [&](const QString &n) { return taken.contains(n); };
    // Numbering starts at 2 and goes before the extension; "a (2).jpg" is taken too, so the first
    // free name is "a (3).jpg". A name without extension gets the number at its end, and a free
    // name comes back unchanged.
    QCOMPARE(SafeFileName::numbered("a.jpg", isTaken), QString("a (3).jpg"));
    QCOMPARE(SafeFileName::numbered("b", isTaken), QString("b (2)"));
    QCOMPARE(SafeFileName::numbered("c.jpg", isTaken), QString("c.jpg"));
}

void MailCoreTest::readsMessageAndKeepsAttachmentsInItsFolder()
{
    const std::string raw =
        "Received: from relay by mailbox; Tue, 10 Mar 2026 08:00:00 +0000\r\n"
        "Received: from client by relay; Mon, 09 Mar 2026 07:00:00 +0000\r\n"
        "From: \"Anna Example\" <anna@quillmere.test>\r\n"
        "To: Bob <bob@quillmere.test>, carl@quillmere.test\r\n"
        "Subject: =?UTF-8?Q?Gr=C3=BC=C3=9Fe?=\r\n"
        "Date: Sun, 01 Mar 2026 00:00:00 +0000\r\n"
        "MIME-Version: 1.0\r\n"
        "Content-Type: multipart/mixed; boundary=\"b1\"\r\n\r\n"
        "--b1\r\nContent-Type: text/plain; charset=ISO-8859-1\r\n"
        "Content-Transfer-Encoding: quoted-printable\r\n\r\nGr=FC=DFe\r\nsecond line\r\n"
        "--b1\r\nContent-Type: image/jpeg\r\n"
        "Content-Disposition: attachment; filename=\"../../evil.jpg\"\r\n"
        "Content-Transfer-Encoding: base64\r\n\r\nAAEC\r\n"
        "--b1\r\nContent-Type: application/octet-stream\r\n"
        "Content-Disposition: attachment; filename=\"evil.jpg\"\r\n"
        "Content-Transfer-Encoding: base64\r\n\r\nAwQF\r\n"
        "--b1\r\nContent-Type: application/octet-stream\r\n"
        "Content-Disposition: attachment; filename=\"EVIL.JPG\"\r\n"
        "Content-Transfer-Encoding: base64\r\n\r\nBgcI\r\n"
        "--b1--\r\n";
    const QString folder = tmp_.filePath("store/Mail/acct/17");
    MailMessageInfo info;
    // readContent reports success as std::nullopt; the folder is not made beforehand, so
    // readContent creates it with its parents.
    QCOMPARE(MailMessageReader::readContent(raw, folder, info), std::nullopt);
    QCOMPARE(info.origDisplayName, QString("Anna Example"));
    QCOMPARE(info.origAddress, QString("anna@quillmere.test"));
    // Only the first address of the To header fills the recipient fields.
    QCOMPARE(info.recipAddress, QString("bob@quillmere.test"));
    QCOMPARE(info.recipDisplayName, QString("Bob"));
    QCOMPARE(info.subject, QString("Grüße"));
    // The time comes from the topmost Received header, 08:00 UTC, not from the Date header or the
    // older Received line below it.
    QCOMPARE(info.dateReceived.toUTC(), QDateTime(QDate(2026, 3, 10), QTime(8, 0), Qt::UTC));
    // Line ends may be CRLF or LF, so the split accepts both; only the first two lines are
    // compared, and they must come out of the ISO-8859-1 quoted-printable body decoded.
    QCOMPARE(info.noteText.split(QRegularExpression("\r?\n")).mid(0, 2),
             (QStringList{"Grüße", "second line"}));
    QStringList names;
    for (const QString &path : info.attachmentPaths) {
        QCOMPARE(QFileInfo(path).absolutePath(), folder);
        names << QFileInfo(path).fileName();
    }
    // The climbing name is flattened by SafeFileName; "EVIL.JPG" collides with "evil.jpg" despite
    // the case, so names are compared without regard to case, and it is numbered (2) before its
    // own extension.
    QCOMPARE(names, (QStringList{".._.._evil.jpg", "evil.jpg", "EVIL (2).JPG"}));
    QFile second(info.attachmentPaths.at(1));
    QVERIFY(second.open(QIODevice::ReadOnly));
    // The second attachment is the one kept as "evil.jpg", so its bytes show the numbering put no
    // file's content under another's name.
    QCOMPARE(second.readAll(), QByteArray("\x03\x04\x05"));
    // Nothing lands beside the message folder: "../../evil.jpg" wrote no file outside "17".
    QCOMPARE(
        QDir(tmp_.filePath("store/Mail/acct")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
        QStringList{"17"});
}

void MailCoreTest::messageWithoutAttachmentsMakesNoFolder()
{
    const std::string raw = "From: x@quillmere.test\r\nSubject: plain\r\n"
                            "Date: Sun, 01 Mar 2026 10:00:00 +0100\r\n\r\nJust text.\r\n";
    const QString folder = tmp_.filePath("none/1");
    MailMessageInfo info;
    QCOMPARE(MailMessageReader::readContent(raw, folder, info), std::nullopt);
    QCOMPARE(info.noteText.trimmed(), QString("Just text."));
    QVERIFY(info.attachmentPaths.isEmpty());
    // With no Received header the Date header is used: 10:00 at +0100 is 09:00 UTC.
    QCOMPARE(info.dateReceived.toUTC(), QDateTime(QDate(2026, 3, 1), QTime(9, 0), Qt::UTC));
    // A message with nothing to store leaves no folder behind.
    QVERIFY(!QFileInfo::exists(folder));
}

namespace {

// Common headers for the generated shapes; they carry no Content-Type, which each helper appends.
const std::string Head = "From: \"Sender\" <s@quillmere.test>\r\nTo: r@quillmere.test\r\n"
                         "Subject: shape\r\nMIME-Version: 1.0\r\n";

// A multipart holding a multipart, depth times, with one text at the bottom.
std::string nested(int depth, const char *type = "multipart/mixed")
{
    // top gathers each level's header and opening delimiter; each closing delimiter is put in
    // front of bottom, so the innermost boundary closes first. Boundaries "0b", "1b" and so on
    // differ per level.
    std::string top, bottom;
    for (int i = 0; i < depth; ++i) {
        const std::string b = std::to_string(i) + "b";
        top += std::string("Content-Type: ") + type + "; boundary=\"" + b + "\"\r\n\r\n--" + b +
               "\r\n";
        bottom.insert(0, "\r\n--" + b + "--\r\n");
    }
    return Head + top + "Content-Type: text/plain\r\n\r\ndeep text" + bottom;
}

// One multipart split into count parts.
std::string wide(int count)
{
    std::string raw = Head + "Content-Type: multipart/mixed; boundary=w\r\n\r\n";
    for (int i = 0; i < count; ++i)
        raw += "--w\r\nContent-Type: text/plain\r\n\r\npart " + std::to_string(i) + "\r\n";
    return raw + "--w--\r\n";
}

// Messages enclosed in messages.
std::string enclosed(int depth)
{
    // Each repetition ends a header with a blank line and starts the next enclosed message with
    // its Subject, whose header then takes the next Content-Type; the last one holds the body
    // "innermost".
    std::string raw;
    for (int i = 0; i < depth; ++i)
        raw += "Content-Type: message/rfc822\r\n\r\nSubject: inner\r\n";
    return Head + raw + "\r\ninnermost\r\n";
}

} // namespace

void MailCoreTest::hostileShapes_data()
{
    QTest::addColumn<QByteArray>("raw");
    QTest::addColumn<QString>("refusal");
    // An empty refusal in the table means the shape is accepted.
    const QString nesting = "This message was not opened: it holds more than 100 nested or "
                            "enclosed parts. You can delete it.";
    QTest::newRow("5,000 nested multiparts") << QByteArray::fromStdString(nested(5000)) << nesting;
    // The limit is over 100: 101 levels are refused while exactly 100 pass.
    QTest::newRow("101 nested multiparts") << QByteArray::fromStdString(nested(101)) << nesting;
    QTest::newRow("100 nested multiparts") << QByteArray::fromStdString(nested(100)) << QString();
    // The header value starts on a continuation line, so the shape check must unfold headers
    // before it finds the multipart type.
    QTest::newRow("folded Content-Type lines")
        << QByteArray::fromStdString(nested(5000, "\r\n multipart/mixed")) << nesting;
    QTest::newRow("200 enclosed messages") << QByteArray::fromStdString(enclosed(200)) << nesting;
    QTest::newRow("5,000 parts side by side")
        << QByteArray::fromStdString(wide(5000))
        << "This message was not opened: it is divided into more than 1000 parts. You can delete "
           "it.";
    // 999 text parts plus the multipart holding them pass; the refusal names more than 1000 parts.
    QTest::newRow("1,000 parts side by side") << QByteArray::fromStdString(wide(999)) << QString();
    // The body is text/plain and declares no boundary, so its 10,000 lines that look like
    // delimiters count as no parts.
    QTest::newRow("delimiter-like lines in a text are not parts")
        << QByteArray::fromStdString(Head + "Content-Type: text/plain\r\n\r\n" +
                                     [] {
                                         std::string t;
                                         for (int i = 0; i < 5000; ++i)
                                             t += "--w\r\n-- \r\n";
                                         return t;
                                     }())
        << QString();
}

void MailCoreTest::hostileShapes()
{
    QFETCH(QByteArray, raw);
    QFETCH(QString, refusal);
    const std::string bytes = raw.toStdString();
    // value_or turns "no refusal" into the empty string the table uses for an accepted shape.
    QCOMPARE(MessageShape::refusal(bytes).value_or(QString()), refusal);
    // What passes is parsed whole; what is refused never reaches the parser.
    MailMessageInfo info;
    const QString folder = tmp_.filePath(QStringLiteral("shape/%1").arg(QTest::currentDataTag()));
    // A refused message still returns std::nullopt: the refusal is a result kept in info.refusal,
    // and the message counts as downloaded.
    QCOMPARE(MailMessageReader::readContent(bytes, folder, info), std::nullopt);
    QCOMPARE(info.refusal, refusal);
    QVERIFY(info.downloaded);
    // A refused message gets no text and no folder, so its body was neither parsed nor stored.
    if (!refusal.isEmpty()) {
        QVERIFY(info.noteText.isEmpty());
        QVERIFY(!QFileInfo::exists(folder));
    }
}

void MailCoreTest::refusedMessageIsListedWithItsReason()
{
    MailMessageInfo info;
    // The 5,000-level shape is refused, yet its headers are read, so the list can show sender and
    // subject beside the reason.
    QCOMPARE(MailMessageReader::readContent(nested(5000), tmp_.filePath("refused/1"), info),
             std::nullopt);
    QCOMPARE(info.origDisplayName, QString("Sender"));
    QCOMPARE(info.origAddress, QString("s@quillmere.test"));
    QCOMPARE(info.subject, QString("shape"));
    QVERIFY(info.attachmentPaths.isEmpty());
}

void MailCoreTest::eightBitHeaders_data()
{
    QTest::addColumn<QByteArray>("subject");
    QTest::addColumn<QByteArray>("fileName");
    QTest::addColumn<QString>("expected");
    // The first two rows carry the same word as raw 8-bit bytes in two encodings, with no encoded
    // words, and the reader must tell which it got; the third row uses encoded words in different
    // charsets for subject and file name.
    QTest::newRow("Windows-1252") << QByteArray("Gr\xfc\xdf"
                                                "e")
                                  << QByteArray("Gr\xfc\xdf"
                                                "e.txt")
                                  << "Grüße";
    QTest::newRow("UTF-8") << QByteArray("Gr\xc3\xbc\xc3\x9f"
                                         "e")
                           << QByteArray("Gr\xc3\xbc\xc3\x9f"
                                         "e.txt")
                           << "Grüße";
    QTest::newRow("encoded words still")
        << QByteArray("=?ISO-8859-1?Q?Gr=FC=DFe?=") << QByteArray("=?UTF-8?Q?Gr=C3=BC=C3=9Fe.txt?=")
        << "Grüße";
}

void MailCoreTest::eightBitHeaders()
{
    QFETCH(QByteArray, subject);
    QFETCH(QByteArray, fileName);
    QFETCH(QString, expected);
    // The From display name is raw 8-bit in every row and must decode as well.
    const QByteArray raw = "From: J\xf6rg <j@quillmere.test>\r\nSubject: " + subject +
                           "\r\nMIME-Version: 1.0\r\n"
                           "Content-Type: multipart/mixed; boundary=b\r\n\r\n"
                           "--b\r\nContent-Type: text/plain\r\n\r\nbody\r\n"
                           "--b\r\nContent-Type: application/octet-stream\r\n"
                           "Content-Disposition: attachment; filename=\"" +
                           fileName + "\"\r\n\r\ndata\r\n--b--\r\n";
    MailMessageInfo info;
    const QString folder = tmp_.filePath(QStringLiteral("8bit/%1").arg(QTest::currentDataTag()));
    QCOMPARE(MailMessageReader::readContent(raw.toStdString(), folder, info), std::nullopt);
    QCOMPARE(info.subject, expected);
    QCOMPARE(info.origDisplayName, QString("Jörg"));
    // The file name is decoded like the subject, so the stored path is the decoded word plus
    // ".txt".
    QCOMPARE(info.attachmentPaths, QStringList{folder + "/" + expected + ".txt"});
}

void MailCoreTest::namelessParts()
{
    const std::string raw =
        "From: a@quillmere.test\r\nSubject: parts\r\nMIME-Version: 1.0\r\n"
        "Content-Type: multipart/mixed; boundary=o\r\n\r\n"
        "--o\r\nContent-Type: text/plain\r\n\r\nFirst body.\r\n"
        "--o\r\nContent-Type: text/plain\r\nContent-Disposition: inline\r\n\r\nSecond body.\r\n"
        "--o\r\nContent-Type: message/rfc822\r\n\r\nFrom: b@quillmere.test\r\nSubject: fwd\r\n\r\n"
        "Forwarded text.\r\n"
        "--o\r\nContent-Type: application/pgp-signature\r\n\r\n-----BEGIN PGP SIGNATURE-----\r\n"
        "--o\r\nContent-Type: image/png\r\n\r\n\x89PNG\r\n"
        "--o--\r\n";
    const QString folder = tmp_.filePath("nameless/1");
    MailMessageInfo info;
    QCOMPARE(MailMessageReader::readContent(raw, folder, info), std::nullopt);
    // Both text parts without file names, with or without an inline disposition, go into the
    // message text; on failure that text is printed.
    QVERIFY2(info.noteText.contains("First body.") && info.noteText.contains("Second body."),
             qPrintable(info.noteText));
    QStringList names;
    for (const QString &path : info.attachmentPaths)
        names << QFileInfo(path).fileName();
    // The other nameless parts get names from their type: an enclosed message, a signature and a
    // picture, each with a matching extension.
    QCOMPARE(names, (QStringList{"forwarded message.eml", "signature.asc", "attachment.png"}));
}

void MailCoreTest::headerTextsCutForShowing()
{
    const QString huge = QString(10'000'000, u'x').replace(5, 1, u'\n');
    const QString shown = MailMessages::forDisplay(huge);
    // The cut keeps DisplayLength characters and adds one ellipsis, U+2026, so the size is
    // DisplayLength + 1; the newline at index 5 and the tab below become spaces.
    QCOMPARE(shown.size(), MailMessages::DisplayLength + 1);
    QVERIFY(!shown.contains(u'\n'));
    QVERIFY(shown.endsWith(QChar(0x2026)));
    QCOMPARE(MailMessages::forDisplay("short\ttext"), QString("short text"));
    // A cut never splits a character that takes two code units.
    const QString emoji = QString(MailMessages::DisplayLength - 1, u'a') + QString::fromUtf8("😀😀");
    // DisplayLength - 1 letters put the first half of the first emoji at index DisplayLength - 1;
    // the cut text must not hold a lone high surrogate there.
    QVERIFY(!MailMessages::forDisplay(emoji).at(MailMessages::DisplayLength - 1).isHighSurrogate());
}

void MailCoreTest::accountRoundTrip()
{
    const QString dir = tmp_.filePath("account");
    QDir().mkpath(dir);
    MailAccount a;
    a.incoming = MailAccount::Incoming::Pop3;
    a.incomingHost = "pop.example.test";
    a.incomingPort = 995;
    a.incomingSecurity = MailAccount::Security::Tls;
    a.userName = "jörg";
    a.outgoing = MailAccount::Outgoing::Sendmail;
    a.smtpNeedsLogin = false;
    a.sendmailPath = "/usr/lib/sendmail";
    // save reports success as std::nullopt.
    QCOMPARE(a.save(dir), std::nullopt);
    // Equality covers every field set above, the non-ASCII user name included.
    QCOMPARE(MailAccount::load(dir), a);
    // With Sendmail for outgoing mail and no SMTP login the account is complete; the key joins
    // user name and incoming host with "@".
    QVERIFY(a.isComplete());
    QCOMPARE(a.key(), QString("jörg@pop.example.test"));
}

void MailCoreTest::accountDefaultsWhenMissing()
{
    // A folder with no account file gives a default account, which is not complete.
    const MailAccount a = MailAccount::load(tmp_.filePath("nowhere"));
    QCOMPARE(a, MailAccount());
    QVERIFY(!a.isComplete());
    // The file name, case included, is the one load reads.
    QFile junk(tmp_.filePath("junk/MailAccount.Ini"));
    QDir().mkpath(tmp_.filePath("junk"));
    QVERIFY(junk.open(QIODevice::WriteOnly));
    // Lines for kind, host and port, going by the checks below, then bytes that are not valid
    // text.
    junk.write("7\r\nhost\r\nnot a port\r\n\xff\xfe");
    junk.close();
    const MailAccount b = MailAccount::load(tmp_.filePath("junk"));
    // An unknown kind falls back to Imap, a bad port keeps the default port, and the readable host
    // is kept.
    QCOMPARE(b.incoming, MailAccount::Incoming::Imap); // 7 is no kind of server
    QCOMPARE(b.incomingHost, QString("host"));
    QCOMPARE(b.incomingPort, MailAccount().incomingPort);
}

void MailCoreTest::passwordAskedOnceKeptForTheRun()
{
    PasswordStore store(false);
    int asked = 0;
    store.setAsk([&](const QString &key) {
        ++asked;
        return std::optional<QString>(key == "u@h" ? "secret" : "other");
    });
    QSignalSpy ready(&store, &PasswordStore::passwordReady);
    // The first request asks (asked 1) and emits passwordReady; accept keeps the password, so the
    // second request is served without asking and emits passwordReady again, its second argument
    // being the password.
    store.request("u@h");
    store.accept("u@h");
    store.request("u@h");
    QCOMPARE(asked, 1);
    QCOMPARE(ready.size(), 2);
    QCOMPARE(ready.at(1).at(1).toString(), QString("secret"));
    // reject forgets the kept password, so the next request asks again (asked 2).
    store.reject("u@h");
    store.request("u@h");
    QCOMPARE(asked, 2);
}

void MailCoreTest::passwordDeclined()
{
    PasswordStore store(false);
    // An empty optional means the user declined: passwordUnavailable fires once and passwordReady
    // never.
    store.setAsk([](const QString &) { return std::optional<QString>(); });
    QSignalSpy ready(&store, &PasswordStore::passwordReady);
    QSignalSpy unavailable(&store, &PasswordStore::passwordUnavailable);
    store.request("u@h");
    QCOMPARE(ready.size(), 0);
    QCOMPARE(unavailable.size(), 1);
}

void MailCoreTest::secretStoreWithoutTheEntryAsks()
{
    // With no secret service running (or none holding this entry) the user is asked instead.
    PasswordStore store(true);
    // The process id makes the key unique, so no stored entry answers it and parallel runs do not
    // share it.
    const QString key =
        QStringLiteral("nobody-%1@nowhere.test").arg(QCoreApplication::applicationPid());
    int asked = 0;
    store.setAsk([&](const QString &) {
        ++asked;
        return std::optional<QString>("typed");
    });
    QSignalSpy ready(&store, &PasswordStore::passwordReady);
    store.request(key);
    // The answer may come later, so the event loop runs for up to 30 seconds until the single
    // passwordReady arrives.
    QTRY_COMPARE_WITH_TIMEOUT(ready.size(), 1, 30000);
    QCOMPARE(asked, 1);
    QCOMPARE(ready.first().at(1).toString(), QString("typed"));
    store.reject(key); // leaves no entry behind where a secret service does run
}

QTEST_GUILESS_MAIN(MailCoreTest)
#include "MailCoreTest.moc"
