/*
 * Covers, without any widgets, the address book's entries ("name | address" lines in MailAddr.MLS,
 * UTF-8 with CR LF), the vCard parser across card versions, encodings and exporters, the e-mail
 * log file and the rules for the semicolon-separated To text. Each test function gets its own
 * subfolder of one temporary folder, named after the function, so no file written by one test is
 * seen by another. Data-driven tests fetch their rows and compare against the static helpers
 * split, entryText, ToAddressIndex and sendList.
 */
#include "mail/AddressBook.h"

#include "mail/EMailLog.h"
#include "mail/ToAddresses.h"
#include "mail/VCard.h"

#include <QAbstractItemModelTester>
#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QtTest>
#include <sys/stat.h>

// The address book file, vCard import, the e-mail log file and the To text rules.
class AddressBookTest : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void addAndDuplicates();
    void saveAndLoad();
    void loadKeepsListWhenFileMissing();
    void deleteThenReloadBringsItBack();
    void writeErrorIsReported();
    void split_data();
    void split();
    void vcardImportSkipsDuplicates();
    void vcardParse();
    void vcardsAsTheirMakersMeantThem_data();
    void vcardsAsTheirMakersMeantThem();
    void logLinesAndOrder();
    void logFileRoundTrip();
    void toAddressIndex_data();
    void toAddressIndex();
    void sendList_data();
    void sendList();

private:
    QTemporaryDir tmp_;
    // The current test function's own folder, set again by init before each test.
    QString dir_;
};

void AddressBookTest::init()
{
    // currentTestFunction names the folder, so data rows of the same function share it.
    dir_ = tmp_.filePath(QString::fromLatin1(QTest::currentTestFunction()));
    QDir().mkpath(dir_);
}

void AddressBookTest::addAndDuplicates()
{
    AddressBook book(dir_);
    // The tester watches the model's signals while rows are added and fails the test if they are
    // inconsistent.
    QAbstractItemModelTester tester(book.model());
    QVERIFY(book.add("Anna", "anna.mail"));
    // The whole entry is compared ignoring case, so this returns false and adds nothing.
    QVERIFY(!book.add("ANNA", "ANNA.MAIL"));
    QVERIFY(book.add("Anna", "other.mail")); // same name, another address: a new entry
    QVERIFY(book.add("", ""));
    QCOMPARE(book.entries(), (QStringList{"Anna | anna.mail", "Anna | other.mail", " | "}));
    QVERIFY(book.ChkDuplicates("ANNA | ANNA.MAIL"));
    QVERIFY(!book.ChkDuplicates("Anna | anna.mail")); // the argument is already upper-cased
}

void AddressBookTest::saveAndLoad()
{
    AddressBook book(dir_);
    book.add("Jörg", "j@example.test");
    book.add("A | B", "ab@example.test");
    // A save returns nullopt on success and error text on failure, as writeErrorIsReported shows.
    QCOMPARE(book.SaveEMailList(), std::nullopt);
    QFile f(dir_ + "/MailAddr.MLS");
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(),
             QByteArray("J\xc3\xb6rg | j@example.test\r\nA | B | ab@example.test\r\n"));
    AddressBook again(dir_);
    QVERIFY(again.LoadEMailList());
    QCOMPARE(again.entries(), book.entries());
    // Reading back splits at the last bar, so the name containing " | " survives a save and load.
    QCOMPARE(AddressBook::split(again.entries().at(1)).address, QString("ab@example.test"));
}

void AddressBookTest::loadKeepsListWhenFileMissing()
{
    AddressBook book(dir_);
    book.add("Kept", "kept.mail");
    // LoadEMailList returns false for a missing file and leaves the list in memory untouched.
    QVERIFY(!book.LoadEMailList());
    QCOMPARE(book.entries(), QStringList{"Kept | kept.mail"});
}

void AddressBookTest::deleteThenReloadBringsItBack()
{
    AddressBook book(dir_);
    book.add("Anna", "anna.mail");
    QCOMPARE(book.SaveEMailList(), std::nullopt);
    book.remove(0);
    QVERIFY(book.entries().isEmpty());
    QVERIFY(book.LoadEMailList()); // Cancel saved nothing: showing again reads the file
    QCOMPARE(book.entries(), QStringList{"Anna | anna.mail"});
}

void AddressBookTest::writeErrorIsReported()
{
    // The folder does not exist, so the save fails while the entry stays in memory.
    AddressBook book(dir_ + "/no-such-folder");
    book.add("Anna", "anna.mail");
    QVERIFY(book.SaveEMailList().has_value());
    QCOMPARE(book.entries().size(), 1);
}

void AddressBookTest::split_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("address");
    QTest::newRow("plain") << "Anna | anna.mail"
                           << "Anna"
                           << "anna.mail";
    QTest::newRow("bar in name") << "A | B | ab.mail"
                                 << "A | B"
                                 << "ab.mail";
    // Blanks around the bar are dropped, the bar also splits without blanks, and text with no bar
    // is all address with an empty name.
    QTest::newRow("empty parts") << " | "
                                 << ""
                                 << "";
    QTest::newRow("bar without blanks") << "Anna|anna.mail"
                                        << "Anna"
                                        << "anna.mail";
    QTest::newRow("no bar") << "just.an.address"
                            << ""
                            << "just.an.address";
}

void AddressBookTest::split()
{
    QFETCH(QString, entry);
    QFETCH(QString, name);
    QFETCH(QString, address);
    const AddressBook::Entry e = AddressBook::split(entry);
    QCOMPARE(e.name, name);
    QCOMPARE(e.address, address);
}

void AddressBookTest::vcardImportSkipsDuplicates()
{
    const QString vcf = dir_ + "/contacts.vcf";
    QFile f(vcf);
    QVERIFY(f.open(QIODevice::WriteOnly));
    // The first card's address equals the existing entry apart from case, so it counts as a
    // duplicate. The second card has no FN, so its name comes from N as given name then family
    // name, and its EMAIL carries a group prefix.
    f.write("BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Anna\r\nEMAIL;TYPE=home:ANNA.MAIL\r\nEND:VCARD\r\n"
            "BEGIN:VCARD\r\nVERSION:4.0\r\nN:Smith;Bob;;;\r\nitem1.EMAIL:bob@example.test\r\n"
            "END:VCARD\r\n");
    f.close();
    AddressBook book(dir_);
    book.add("Anna", "anna.mail");
    AddressBook::ImportCounts counts;
    QCOMPARE(book.importVCard(vcf, &counts), std::nullopt);
    QCOMPARE(counts.added, 1);
    QCOMPARE(counts.duplicates, 1);
    QCOMPARE(counts.withoutAddress, 0);
    QCOMPARE(book.entries(), (QStringList{"Anna | anna.mail", "Bob Smith | bob@example.test"}));
    // The counts pointer may be left out. A missing file gives error text.
    QVERIFY(book.importVCard(dir_ + "/missing.vcf").has_value());
    // A pipe picked by mistake is refused at once; reading it would wait for a writer forever.
    const QString pipe = dir_ + "/pipe.vcf";
    // A named pipe, which exists only on systems that have mkfifo.
    QCOMPARE(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    const auto refused = book.importVCard(pipe);
    QVERIFY(refused && refused->contains("not an ordinary file"));
    QCOMPARE(book.entries().size(), 2);
}

void AddressBookTest::vcardParse()
{
    // A continuation line starting with blanks joins the line before it, and "\," becomes ",".
    // Both EMAIL lines of one card are kept. The card without an address is counted, the EMAIL
    // outside any card is ignored, and the card never closed by END:VCARD is dropped.
    const QByteArray bytes = "BEGIN:VCARD\nFN:Long\n  Name\\, Jr.\nEMAIL:a@x.test\nEMAIL:b@x.test\n"
                             "END:VCARD\nBEGIN:VCARD\nFN:No mail\nTEL:123\nEND:VCARD\n"
                             "EMAIL:outside@x.test\nBEGIN:VCARD\nFN:Unclosed\nEMAIL:u@x.test\n";
    const VCard::Cards cards = VCard::parse(bytes);
    QCOMPARE(cards.contacts.size(), 1);
    QCOMPARE(cards.contacts.at(0).name, QString("Long Name, Jr."));
    QCOMPARE(cards.contacts.at(0).addresses, (QStringList{"a@x.test", "b@x.test"}));
    QCOMPARE(cards.withoutAddress, 1);
    // Bytes with no card in them give no contacts and a zero count, because only real cards are
    // counted as having no address.
    const VCard::Cards garbage = VCard::parse(QByteArray("\xff\xfe\0\x01garbage", 10));
    QVERIFY(garbage.contacts.isEmpty());
    QCOMPARE(garbage.withoutAddress, 0);
}

void AddressBookTest::vcardsAsTheirMakersMeantThem_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<int>("withoutAddress");

    const auto corpus = [](const char *name) {
        // Fixtures are read from the source tree. A missing file gives empty bytes, which the
        // check in the test body rejects, so a lost fixture fails instead of passing with nothing
        // to compare.
        QFile file(QStringLiteral(QUILLMERE_SOURCE_DIR "/tests/fixtures/corpus/") +
                   QString::fromLatin1(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    QTest::newRow("mail service export, 3.0, several cards")
        << corpus("gmail-list.vcf")
        << QStringList{"Arnold Smith | asmithk@gmail.com", "Chris Beatle | chrisy55d@yahoo.com",
                       "Doug White | dwhite@gmail.com"}
        << 0;
    QTest::newRow("desktop mail program, 3.0: folds, escapes, quoted parameters")
        << corpus("John_Doe_EVOLUTION.vcf")
        << QStringList{"Mr. John Richter, James Doe Sr. | john.doe@ibm.com"} << 0;
    // As Android's contact export writes names outside ASCII: quoted-printable UTF-8, cut by
    // soft line breaks anywhere, even inside a character.
    QTest::newRow("phone, 2.1: quoted-printable with soft breaks")
        << QByteArray(
               "BEGIN:VCARD\r\nVERSION:2.1\r\n"
               "N;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:=D0=98=D0=B2=D0=B0=D0=BD=D0=BE=D0=B2;"
               "=D0=98=\r\n=D0=B2=D0=B0=D0=BD;;;\r\n"
               "FN;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:=D0=98=D0=B2=D0=B0=D0=BD=20=D0=98=\r\n"
               "=D0=B2=D0=B0=D0=BD=D0=BE=D0=B2\r\n"
               "TEL;CELL:+7 900 000 00 00\r\nEMAIL;HOME:ivan@example.ru\r\nEND:VCARD\r\n"
               "BEGIN:VCARD\r\nVERSION:2.1\r\n"
               "FN;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:=C3=91and=C3=BA=20P=C3=A9rez\r\n"
               "EMAIL;INTERNET;ENCODING=QUOTED-PRINTABLE:n=2Eperez=40example=2Ees\r\n"
               "END:VCARD\r\n")
        << QStringList{QString::fromUtf8("Иван Иванов | ivan@example.ru"),
                       QString::fromUtf8("Ñandú Pérez | n.perez@example.es")}
        << 0;
    // "QUOTED-PRINTABLE" appears as a bare parameter without "ENCODING=", the charset is Latin-1,
    // and with no FN the name comes from N.
    QTest::newRow("2.1: bare parameters, a Latin-1 set, no formatted name")
        << QByteArray(
               "BEGIN:VCARD\nVERSION:2.1\nN;QUOTED-PRINTABLE;CHARSET=ISO-8859-1:M=FCller;J=F6rg\n"
               "EMAIL;INTERNET;PREF:joerg@example.de\nEND:VCARD\n")
        << QStringList{QString::fromUtf8("Jörg Müller | joerg@example.de")} << 0;
    // The charset named in the FN parameter is used to decode the name.
    QTest::newRow("2.1: a Japanese phone's Shift_JIS")
        << QByteArray(
               "BEGIN:VCARD\r\nVERSION:2.1\r\nFN;CHARSET=SHIFT_JIS:\x88\xc0\x93\xa1\x83\x8d\x83"
               "C\x83h\r\nEMAIL:ando@example.jp\r\nEND:VCARD\r\n")
        << QStringList{QString::fromUtf8("安藤ロイド | ando@example.jp")} << 0;
    // The photo's continuation lines and the blank line after them are skipped. The NOTE ends with
    // "=", a soft break right before END:VCARD, and the next card must still be read.
    QTest::newRow("2.1: base64 name, photo skipped, stray = before the card's end")
        << QByteArray(
               "BEGIN:VCARD\r\nVERSION:2.1\r\nFN;CHARSET=UTF-8;ENCODING=BASE64:"
               "Wm/DqyDDhW5nc3Ryw7Zt\r\nPHOTO;ENCODING=BASE64;TYPE=JPEG:/9j/4AAQSkZJRgABAQ\r\n"
               "    AAAQABAAD/2wBDAAgGBgcGBQgHBwcJCQgKDBQNDAsLDBkSEw8UHRofHh0a\r\n\r\n"
               "EMAIL:zoe@example.se\r\nNOTE;ENCODING=QUOTED-PRINTABLE:Pay later=\r\n"
               "END:VCARD\r\nBEGIN:VCARD\r\nVERSION:2.1\r\nFN:Next\r\n"
               "EMAIL:next@example.se\r\nEND:VCARD\r\n")
        << QStringList{QString::fromUtf8("Zoë Ångström | zoe@example.se"), "Next | next@example.se"}
        << 0;
    // An escaped newline in FN becomes a blank. Quoted parameter values may hold ";" and ":"
    // without splitting the line, and "mailto:" is removed. A card whose EMAIL is empty and a card
    // with no EMAIL at all both count as having no address.
    QTest::newRow("4.0: parameters with quotes, groups, mailto, no-address cards")
        << QByteArray("BEGIN:VCARD\r\nVERSION:4.0\r\nFN:Jane\\nDoe\r\n"
                      "EMAIL;TYPE=work;PREF=1:jane@example.com\r\n"
                      "item2.EMAIL;TYPE=\"home,x\";X-LABEL=\"a;b:c\":mailto:jane@home.example\r\n"
                      "END:VCARD\r\nBEGIN:VCARD\r\nVERSION:4.0\r\nFN:Phone only\r\n"
                      "TEL;VALUE=uri:tel:+1-555\r\nEMAIL:\r\nEND:VCARD\r\n"
                      "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Nobody\r\nEND:VCARD\r\n")
        << QStringList{"Jane Doe | jane@example.com", "Jane Doe | jane@home.example"} << 2;
    // The byte-order mark tells the parser that the file is UTF-16 little-endian.
    QTest::newRow("saved as Unicode (UTF-16 with its mark)")
        << QByteArray(QStringEncoder(QStringEncoder::Utf16LE, QStringEncoder::Flag::WriteBom)
                          .encode(QString::fromUtf8(
                              "BEGIN:VCARD\r\nFN:Zoë\r\nEMAIL:z@x.test\r\nEND:VCARD\r\n")))
        << QStringList{QString::fromUtf8("Zoë | z@x.test")} << 0;
}

void AddressBookTest::vcardsAsTheirMakersMeantThem()
{
    QFETCH(QByteArray, bytes);
    QVERIFY(!bytes.isEmpty());
    const VCard::Cards cards = VCard::parse(bytes);
    QStringList entries;
    // One entry is made per address, so a card with two addresses gives two entries under the same
    // name.
    for (const VCard::Contact &contact : cards.contacts)
        for (const QString &address : contact.addresses)
            entries << AddressBook::entryText(contact.name, address);
    QTEST(entries, "entries");
    QTEST(cards.withoutAddress, "withoutAddress");
}

void AddressBookTest::logLinesAndOrder()
{
    // A fixed English (US) locale makes the time text predictable: a short month/day/year date and
    // a 12-hour time with AM or PM.
    const QLocale us(QLocale::English, QLocale::UnitedStates);
    const QDateTime when(QDate(2008, 3, 14), QTime(9, 2, 11));
    QCOMPARE(EMailLog::line("/p/beach.jpg", "anna", when, us),
             QString("/p/beach.jpg - anna - 3/14/08 9:02:11 AM"));
    EMailLog log(dir_);
    // Every file is paired with every recipient, all recipients for one file before the next file.
    log.addSent({"f1", "f2"}, {"r1", "r2"}, us);
    QStringList starts;
    for (const QString &line : log.entries())
        starts << line.section(" - ", 0, 1);
    QCOMPARE(starts, (QStringList{"f1 - r1", "f1 - r2", "f2 - r1", "f2 - r2"}));
    // No files means no lines, even with a recipient.
    log.addSent({}, {"r1"}, us);
    QCOMPARE(log.entries().size(), 4);
}

void AddressBookTest::logFileRoundTrip()
{
    EMailLog log(dir_);
    // A missing log file is not an error: it gives nullopt and an empty list.
    QCOMPARE(log.GetEMailLog(), std::nullopt); // missing file: empty list
    QVERIFY(log.entries().isEmpty());
    QFile f(dir_ + "/email.log");
    QVERIFY(f.open(QIODevice::WriteOnly));
    // One line ends in CR LF and the other in LF only, and a byte that is not UTF-8 is read as the
    // character the next check expects.
    f.write("C:\\Photos\\beach.jpg - anna - 3/14/2008 9:02:11 AM\r\nany other \xe9 line\n");
    f.close();
    QCOMPARE(log.GetEMailLog(), std::nullopt);
    QCOMPARE(log.entries(), (QStringList{"C:\\Photos\\beach.jpg - anna - 3/14/2008 9:02:11 AM",
                                         "any other \u00e9 line"}));
    log.remove(0);
    // Rewriting the log writes UTF-8 with CR LF after every line, including the last.
    QCOMPARE(log.BuildEMailLog(), std::nullopt);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), QByteArray("any other \xc3\xa9 line\r\n"));
}

void AddressBookTest::toAddressIndex_data()
{
    QTest::addColumn<QString>("to");
    QTest::addColumn<QString>("address");
    QTest::addColumn<int>("index");
    // With "9999", which matches no entry here, the result is the number of entries. A trailing
    // ";" adds none, an empty gap in the middle counts as one, and empty text counts zero.
    QTest::newRow("count, trailing ;") << "a;b;"
                                       << "9999" << 2;
    QTest::newRow("count, plain") << "a;b"
                                  << "9999" << 2;
    QTest::newRow("count, empty") << ""
                                  << "9999" << 0;
    QTest::newRow("count, a;;c") << "a;;c"
                                 << "9999" << 3;
    // A found address gives its 1-based position, compared ignoring case. An absent one gives -1
    // and an empty argument gives 0. Blanks belong to the entry, so "b" does not match " b" but "
    // B" does.
    QTest::newRow("found ignoring case") << "a;b"
                                         << "B" << 2;
    QTest::newRow("absent") << "a;b"
                            << "x" << -1;
    QTest::newRow("empty argument") << "a;b"
                                    << "" << 0;
    QTest::newRow("blank kept") << "a; b"
                                << "b" << -1;
    QTest::newRow("blank matched") << "a; b"
                                   << " B" << 2;
    // 150 entries check that counting and finding go past 100.
    QString many;
    for (int i = 1; i <= 150; ++i)
        many += QString("u%1@x.test;").arg(i);
    QTest::newRow("more than 100: count") << many << "9999" << 150;
    QTest::newRow("more than 100: found") << many << "U140@X.TEST" << 140;
}

void AddressBookTest::toAddressIndex()
{
    QFETCH(QString, to);
    QFETCH(QString, address);
    QFETCH(int, index);
    QCOMPARE(ToAddresses::ToAddressIndex(to, address), index);
}

void AddressBookTest::sendList_data()
{
    QTest::addColumn<QString>("to");
    QTest::addColumn<QStringList>("recipients");
    // The To text is split at ";" and stops at the first empty part. A single trailing ";" adds
    // nothing, text of blanks alone gives no recipients, and blanks inside a part are kept.
    QTest::newRow("a;b;c") << "a;b;c" << QStringList{"a", "b", "c"};
    QTest::newRow("a;;c stops at the gap") << "a;;c" << QStringList{"a"};
    QTest::newRow("a; once") << "a;" << QStringList{"a"};
    QTest::newRow("blank") << "   " << QStringList{};
    QTest::newRow("blank kept") << "a; b" << QStringList{"a", " b"};
}

void AddressBookTest::sendList()
{
    QFETCH(QString, to);
    QFETCH(QStringList, recipients);
    QCOMPARE(ToAddresses::sendList(to), recipients);
}

QTEST_GUILESS_MAIN(AddressBookTest)
#include "AddressBookTest.moc"
