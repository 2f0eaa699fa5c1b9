/*
 * Tests TOfflineSearch, which takes text and a title out of HTML pages, web archives and text
 * files, picks their character set, and searches a folder's pages for words. The static htmlText,
 * mhtmlText and pageText are tested on bytes alone; the search object reads its folder on refresh,
 * then answers find with hits that carry name, path and title. Search words are matched case- and
 * accent-folded as beginnings of words in the page.
 */
#include "organiser/OfflineSearch.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// A web archive as a browser saves it: multipart/related, folded headers, the page in
// quoted-printable UTF-8 with soft line breaks, a base64 text part and a picture.
const QByteArray Archive =
    "From: <Saved by a browser>\r\n"
    "Subject: Harbour Report\r\n"
    "MIME-Version: 1.0\r\n"
    "Content-Type: multipart/related;\r\n"
    "\ttype=\"text/html\";\r\n"
    "\tboundary=\"----Boundary--abc----\"\r\n"
    "\r\n"
    "\r\n"
    "------Boundary--abc----\r\n"
    "Content-Type: text/html\r\n"
    "Content-Transfer-Encoding: quoted-printable\r\n"
    "\r\n"
    "<html><head><title>Harbour =E2=80=93 Report</title><style>.lighthouse{}</style></head>=\r\n"
    "<body><p class=3D\"x\">The caf=C3=A9 by the light=\r\n"
    "house serves chowder</p></body></html>\r\n"
    "------Boundary--abc----\r\n"
    "Content-Type: text/plain; charset=utf-8\r\n"
    "Content-Transfer-Encoding: base64\r\n"
    "\r\n"
    "VGlkZSB0YWJsZXMgZm9yIE1h\r\n"
    "cmNo\r\n"
    "------Boundary--abc----\r\n"
    "Content-Type: image/png\r\n"
    "Content-Transfer-Encoding: base64\r\n"
    "\r\n"
    "c2VjcmV0cGljdHVyZQ==\r\n"
    "------Boundary--abc------\r\n";

// depth multiparts, each the only part of the one around it, with its own boundary.
QByteArray nestedParts(int depth)
{
    // Level n names boundary b<n> and opens one part with "--b<n>" that is never closed; the text
    // part "deepest" sits inside the last one.
    QByteArray bytes;
    for (int n = 0; n < depth; ++n)
        bytes += "Content-Type: multipart/mixed; boundary=b" + QByteArray::number(n) +
                 "\r\n\r\n--b" + QByteArray::number(n) + "\r\n";
    return bytes + "Content-Type: text/plain\r\n\r\ndeepest\r\n";
}

} // namespace

// Finding saved pages by the words in them.
class OfflineSearchTest : public QObject
{
    Q_OBJECT

private:
    static void write(const QString &path, const QByteArray &bytes)
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }

    // Keeps the hits' order, so comparisons check the order too.
    static QStringList names(const QList<TOfflineSearch::Hit> &hits)
    {
        QStringList out;
        for (const auto &hit : hits)
            out << hit.name;
        return out;
    }

private slots:
    void htmlText_data()
    {
        QTest::addColumn<QString>("html");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("title");
        // Tags become blanks, so "one" and "two" do not run together.
        QTest::newRow("tags become blanks") << "<p>one</p><p>two</p>"
                                            << "one two"
                                            << "";
        // Named entities and decimal and hexadecimal character references are all decoded.
        QTest::newRow("entities") << "a&amp;b &lt;c&gt; &eacute;t&Eacute; &#233;&#xE9; &nbsp;x"
                                  << "a&b <c> étÉ éé x"
                                  << "";
        // An entity it does not know and a lone ampersand are kept as typed.
        QTest::newRow("unknown entity and lone ampersand kept") << "&bogus; fish & chips"
                                                                << "&bogus; fish & chips"
                                                                << "";
        // The contents of script and style and comments are dropped; tag names match in any case.
        QTest::newRow("scripts, styles and comments dropped")
            << "<script type=x>var hidden=1;</SCRIPT>seen<style>.a{}</style><!-- gone -->too"
            << "seen too"
            << "";
        // An unclosed script hides everything after it.
        QTest::newRow("unclosed script hides the rest") << "seen<script>never"
                                                        << "seen"
                                                        << "";
        // The title is returned on its own and also stays in the text.
        QTest::newRow("title") << "<head><TITLE>Tides &amp; Times</TITLE></head>body"
                               << "Tides & Times body"
                               << "Tides & Times";
        QTest::newRow("a lone less-than stays") << "1 < 2"
                                                << "1 < 2"
                                                << "";
    }

    void htmlText()
    {
        QFETCH(QString, html);
        QString title;
        const QString text = TOfflineSearch::htmlText(html, &title);
        // simplified collapses blanks, so the test does not fix how many blanks a tag leaves.
        QTEST(text.simplified(), "text");
        QTEST(title, "title");
    }

    void archiveTextIsDecoded()
    {
        QString title;
        // The Archive fixture mixes soft line breaks, escaped UTF-8, a base64 text part and a
        // picture.
        const QString text = TOfflineSearch::mhtmlText(Archive, &title).simplified();
        QCOMPARE(title, QStringLiteral("Harbour \u2013 Report"));
        // The soft line break joins "light" and "house", and =C3=A9 is read as UTF-8 é.
        QVERIFY2(text.contains(QStringLiteral("The café by the lighthouse serves chowder")),
                 qPrintable(text));
        // The base64 text part is decoded and its text added.
        QVERIFY2(text.contains(QStringLiteral("Tide tables for March")), qPrintable(text));
        // The picture part is not text and adds nothing.
        QVERIFY(!text.contains(QStringLiteral("secretpicture")));
        // The style's contents are dropped.
        QVERIFY(!text.contains(QStringLiteral("lighthouse{}")));
    }

    void singlePartArchive()
    {
        const QByteArray single = "Subject: Plain\r\nContent-Type: text/html; charset=\"utf-8\"\r\n"
                                  "Content-Transfer-Encoding: quoted-printable\r\n\r\n"
                                  "<b>Gr=C3=BC=C3=9Fe</b>";
        QString title;
        // Quoted-printable UTF-8 under the part's charset gives "Grüße".
        QCOMPARE(TOfflineSearch::mhtmlText(single, &title).simplified(), QStringLiteral("Grüße"));
        // With no <title>, the Subject header is the title.
        QCOMPARE(title, QStringLiteral("Plain"));
    }

    void archiveParts_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("title");
        // The part's charset chooses the decoder, and "TEXT/HTML" is matched in any case.
        QTest::newRow("character set other than UTF-8")
            << QByteArray("Content-Type: TEXT/HTML; charset=KOI8-R\r\n"
                          "Content-Transfer-Encoding: quoted-printable\r\n\r\n"
                          "<title>=F0=D2=C9=D7=C5=D4</title>=CD=C9=D2")
            << QStringLiteral("Привет мир") << QStringLiteral("Привет");
        // An encoded word in Subject is decoded and the plain words after it kept.
        QTest::newRow("encoded subject as the title")
            << QByteArray("Subject: =?utf-8?B?R3LDvMOfZQ==?= aus Wien\r\n"
                          "Content-Type: text/plain\r\n\r\nplain words")
            << QStringLiteral("plain words") << QStringLiteral("Grüße aus Wien");
        // Both alternatives of the inner multipart add their text; the picture adds nothing.
        QTest::newRow("alternative parts inside a related archive")
            << QByteArray("Content-Type: multipart/related; boundary=\"outer\"\r\n\r\n"
                          "--outer\r\nContent-Type: multipart/alternative;\r\n"
                          " boundary=inner\r\n\r\n"
                          "--inner\r\nContent-Type: text/plain\r\n\r\nfirst\r\n"
                          "--inner\r\nContent-Type: text/html\r\n\r\n<p>second</p>\r\n"
                          "--inner--\r\n"
                          "--outer\r\nContent-Type: image/gif\r\n"
                          "Content-Transfer-Encoding: base64\r\n\r\nR0lGODlh\r\n"
                          "--outer--\r\n")
            << QStringLiteral("first second") << QString();
        // As a browser saves a page: the part names no set, the page's <meta> does.
        QTest::newRow("set named only in the page's meta")
            << QByteArray(
                   "MIME-Version: 1.0\r\nContent-Type: multipart/related;\r\n"
                   "\ttype=\"text/html\"; boundary=\"----b\"\r\n\r\n------b\r\n"
                   "Content-Type: text/html\r\nContent-Transfer-Encoding: quoted-printable\r\n"
                   "Content-Location: http://lib.example/\r\n\r\n"
                   "<html><head><meta http-equiv=3D\"Content-Type\" content=3D\"text/html; "
                   "charset=3Dkoi8-r\">\r\n<title>=E2=C9=C2=CC=C9=CF=D4=C5=CB=C1</title>"
                   "</head><p>=EB=CE=C9=C7=C9</p></html>\r\n------b--\r\n")
            << QStringLiteral("Библиотека Книги") << QStringLiteral("Библиотека");
        // The part's own charset wins: the bytes are read as UTF-8, not KOI8-R.
        QTest::newRow("the part's own set wins over the meta")
            << QByteArray("Content-Type: text/html; charset=utf-8\r\n\r\n"
                          "<meta charset=koi8-r><title>Gr\xc3\xbc\xc3\x9f"
                          "e</title>")
            << QStringLiteral("Grüße") << QStringLiteral("Grüße");
        // A base64 part starting with the UTF-16 little-endian mark is read as UTF-16.
        QTest::newRow("UTF-16 part with a byte order mark")
            << QByteArray("Content-Type: text/plain\r\nContent-Transfer-Encoding: base64\r\n\r\n") +
                   QByteArray("\xff\xfe"
                              "B\0\xe9\0",
                              6)
                       .toBase64()
            << QStringLiteral("Bé") << QString();
    }

    void htmlPagesTakeTheirSetFromMetaOrMark_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        QTest::newRow("meta charset")
            << QByteArray("<meta charset=\"KOI8-R\"><p>\xe2\xc9\xc2\xcc\xc9\xcf\xd4\xc5\xcb\xc1")
            << QStringLiteral("Библиотека");
        // The meta is found after 2000 blanks, and in any case of its attribute names.
        QTest::newRow("meta http-equiv after a long head")
            << QByteArray(2000, ' ') + "<META HTTP-EQUIV='Content-Type' CONTENT='text/html; "
                                       "charset=windows-1251'><p>\xc1\xe8\xe1\xeb\xe8\xee"
                                       "\xf2\xe5\xea\xe0"
            << QStringLiteral("Библиотека");
        // The UTF-8 mark wins over the meta's KOI8-R.
        QTest::newRow("byte order mark over the meta")
            << QByteArray("\xef\xbb\xbf<meta charset=koi8-r><p>Caf\xc3\xa9")
            << QStringLiteral("Café");
        QTest::newRow("UTF-16 with its mark")
            << QByteArray("\xff\xfe<\0p\0>\0\xe9\0", 10) << QStringLiteral("é");
        // Invalid UTF-8 "Caf\xe9" is read as Windows-1252, giving "Café".
        QTest::newRow("no set: UTF-8 or Windows-1252 by line")
            << QByteArray("<p>Caf\xe9</p>") << QStringLiteral("Café");
        // An unknown set falls back to the same rule as no set, here UTF-8.
        QTest::newRow("a set nobody knows reads as if none were named")
            << QByteArray("<meta charset=x-no-such-set><p>Caf\xc3\xa9") << QStringLiteral("Café");
        // The bytes are ASCII-compatible, so a meta claiming UTF-16 is read as UTF-8.
        QTest::newRow("utf-16 in a meta of ASCII bytes means UTF-8")
            << QByteArray("<meta charset=utf-16><p>Caf\xc3\xa9") << QStringLiteral("Café");
    }

    void htmlPagesTakeTheirSetFromMetaOrMark()
    {
        QFETCH(QByteArray, bytes);
        // Both extension cases are read as HTML, and a null title pointer is accepted.
        for (const char *name : {"page.htm", "page.HTML"})
            QTEST(TOfflineSearch::pageText(QString::fromLatin1(name), bytes, nullptr).simplified(),
                  "text");
    }

    void archiveParts()
    {
        QFETCH(QByteArray, bytes);
        QString title;
        QTEST(TOfflineSearch::mhtmlText(bytes, &title).simplified(), "text");
        QTEST(title, "title");
    }

    void brokenArchivesDoNotCrash_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("empty") << QByteArray();
        // Multipart without a boundary.
        QTest::newRow("no boundary") << QByteArray("Content-Type: multipart/related\r\n\r\nbody");
        QTest::newRow("boundary never closed")
            << QByteArray("Content-Type: multipart/related; boundary=b\r\n\r\n--b\r\n"
                          "Content-Type: text/plain\r\n\r\nwords here");
        QTest::newRow("truncated escape")
            << QByteArray("Content-Type: text/plain\r\nContent-Transfer-Encoding: "
                          "quoted-printable\r\n\r\nend=4");
        // An inner multipart reuses the outer boundary "a".
        QTest::newRow("deep nesting")
            << QByteArray("Content-Type: multipart/mixed; boundary=a\r\n\r\n--a\r\nContent-Type: "
                          "multipart/mixed; boundary=a\r\n\r\n--a\r\n\r\n--a--\r\n");
        QTest::newRow("headers only") << QByteArray("Subject: x\r\nContent-Type: text/html");
    }

    // The MIME reader follows nesting by recursion: this depth overflowed its stack, and a
    // few thousand levels took many seconds. Past a few levels the archive is read as HTML.
    void deeplyNestedArchiveIsReadAsText()
    {
        QString title;
        // 50000 nested multiparts; the text must still hold "deepest".
        const QString text = TOfflineSearch::mhtmlText(nestedParts(50000), &title);
        QVERIFY(text.contains(QStringLiteral("deepest")));
    }

    void brokenArchivesDoNotCrash()
    {
        QFETCH(QByteArray, bytes);
        QString title;
        // Only checks that neither call crashes; the results are not compared.
        TOfflineSearch::mhtmlText(bytes, &title);
        TOfflineSearch::pageText(QStringLiteral("x.htm"), bytes, &title);
    }

    void findsWordsInSavedPages()
    {
        QTemporaryDir dir;
        write(dir.filePath(QStringLiteral("harbour.mht")), Archive);
        write(dir.filePath(QStringLiteral("Recipes.HTM")),
              "<html><title>Soup</title><body>Chowder with <i>clams</i></body></html>");
        write(dir.filePath(QStringLiteral("notes.txt")), "Remember the CLAMS\r\n");
        write(dir.filePath(QStringLiteral("picture.jpg")), "chowder");
        TOfflineSearch search(dir.path());
        QVERIFY(search.refresh());
        // The picture is not indexed, so three pages.
        QCOMPARE(search.pageCount(), 3);

        // Hits come in case-insensitive name order: harbour.mht, then Recipes.HTM.
        QCOMPARE(names(search.find(QStringLiteral("chowder"))),
                 (QStringList{"harbour.mht", "Recipes.HTM"}));
        // "Clams" finds "clams" and "CLAMS" alike.
        QCOMPARE(names(search.find(QStringLiteral("Clams"))),
                 (QStringList{"notes.txt", "Recipes.HTM"}));
        // Every word must be in the page: only Recipes.HTM has both.
        QCOMPARE(names(search.find(QStringLiteral("chowder clams"))), QStringList{"Recipes.HTM"});
        // Typing is searched as it goes: the words are beginnings of words in the page.
        QCOMPARE(names(search.find(QStringLiteral("light"))), QStringList{"harbour.mht"});
        QCOMPARE(names(search.find(QStringLiteral("café"))), QStringList{"harbour.mht"});
        QCOMPARE(names(search.find(QStringLiteral("tide"))), QStringList{"harbour.mht"});
        // The file's own name counts as words of the page.
        QCOMPARE(names(search.find(QStringLiteral("recipes"))), QStringList{"Recipes.HTM"});
        QVERIFY(search.find(QStringLiteral("secretpicture")).isEmpty());
        // One missing word is enough to find nothing.
        QVERIFY(search.find(QStringLiteral("chowder nowhere")).isEmpty());
        // Blanks and punctuation give no words, so nothing is found.
        QVERIFY(search.find(QStringLiteral("  ,. ")).isEmpty());

        const auto hits = search.find(QStringLiteral("chowder"));
        // A hit carries the file's full path and the page's decoded title.
        QCOMPARE(hits.first().path, dir.filePath(QStringLiteral("harbour.mht")));
        QCOMPARE(hits.first().title, QStringLiteral("Harbour \u2013 Report"));
    }

    void findsPagesSavedInAnotherSet()
    {
        QTemporaryDir dir;
        write(dir.filePath(QStringLiteral("library.mhtml")),
              "Content-Type: text/html\r\nContent-Transfer-Encoding: quoted-printable\r\n\r\n"
              "<meta charset=3D\"koi8-r\"><title>=E2=C9=C2=CC=C9=CF=D4=C5=CB=C1</title>\r\n");
        write(dir.filePath(QStringLiteral("library.htm")),
              "<meta charset=windows-1251><p>\xc1\xe8\xe1\xeb\xe8\xee\xf2\xe5\xea\xe0</p>");
        TOfflineSearch search(dir.path());
        QVERIFY(search.refresh());
        // The archive's KOI8-R meta and the page's Windows-1251 meta both decode to the same
        // Cyrillic word.
        QCOMPARE(names(search.find(QStringLiteral("Библиотека"))),
                 (QStringList{"library.htm", "library.mhtml"}));
    }

    // Case and accents are folded in every script; a letter that is more than an accented one
    // ("ß") is not taken apart.
    void foldsCaseAndAccentsInEveryScript_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("found");
        QTest::newRow("French capital with accent") << "École du soir"
                                                    << "ecole" << true;
        QTest::newRow("typed with accent, page without") << "ECOLE"
                                                         << "école" << true;
        QTest::newRow("Greek with tonos") << "ΆΝΝΑ"
                                          << "αννα" << true;
        QTest::newRow("Cyrillic") << "Ёлка"
                                  << "елка" << true;
        QTest::newRow("Turkish dotted capital") << "İstanbul"
                                                << "istanbul" << true;
        // "ß" is not taken apart, so "strasse" does not match "Straße".
        QTest::newRow("sharp s is not ss") << "Straße"
                                           << "strasse" << false;
        // The capital "ẞ" folds to "ß".
        QTest::newRow("sharp s finds itself") << "STRAẞE"
                                              << "straße" << true;
        QTest::newRow("different letters") << "école"
                                           << "ecale" << false;
    }

    void foldsCaseAndAccentsInEveryScript()
    {
        QFETCH(QString, page);
        QFETCH(QString, typed);
        QFETCH(bool, found);
        QTemporaryDir dir;
        write(dir.filePath(QStringLiteral("page.txt")), page.toUtf8());
        TOfflineSearch search(dir.path());
        search.refresh();
        // One page in the folder, so a match gives exactly one hit.
        QCOMPARE(search.find(typed).size(), found ? 1 : 0);
    }

    void refreshFollowsTheFolder()
    {
        QTemporaryDir dir;
        write(dir.filePath(QStringLiteral("a.txt")), "apples");
        write(dir.filePath(QStringLiteral("b.txt")), "bananas");
        TOfflineSearch search(dir.path());
        search.refresh();
        // Nothing has changed since the first refresh, so false.
        QVERIFY(!search.refresh());

        write(dir.filePath(QStringLiteral("c.txt")), "cherries and apples");
        write(dir.filePath(QStringLiteral("b.txt")), "blueberries, a longer text than before");
        QVERIFY(QFile::remove(dir.filePath(QStringLiteral("a.txt"))));
        // A new file, a rewritten one and a removed one make refresh return true.
        QVERIFY(search.refresh());
        // apples are found only in c.txt; a.txt is gone from the index.
        QCOMPARE(names(search.find(QStringLiteral("apples"))), QStringList{"c.txt"});
        // b.txt's old text is replaced by its new text.
        QVERIFY(search.find(QStringLiteral("bananas")).isEmpty());
        QCOMPARE(names(search.find(QStringLiteral("blueberries"))), QStringList{"b.txt"});
    }
};

QTEST_GUILESS_MAIN(OfflineSearchTest)
#include "OfflineSearchTest.moc"
