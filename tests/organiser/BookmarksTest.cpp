/*
 * Checks the Bookmarks module, which parses a browser's HTML bookmark export into a Folder tree of
 * links and subfolders, writes that tree as folders of .Url shortcut files, reads such folders
 * back and renders them as HTML again. outline flattens a tree into an order-independent list, so
 * that parse results, folder reads and round trips all compare against fixtureOutline, the
 * expected tree of the checked-in export. The slots cover parsing of broken markup, how names are
 * chosen on import without overwriting anything, escaping and skipping on export, and the counts
 * of skipped script bookmarks, searches and shortcuts without an address.
 */
#include "organiser/Bookmarks.h"

#include "app/TextFile.h"
#include "organiser/Shortcut.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <algorithm>

using Bookmarks::Folder;

namespace {

// A folder tree as comparable text: one line per folder and link, indented by depth, each
// level sorted, so that two trees with the same content compare equal whatever their order.
QStringList outline(const Folder &folder, int depth = 0)
{
    QStringList entries;
    const QString indent(2 * depth, u' ');
    for (const Bookmarks::Link &link : folder.links)
        entries << indent + link.title + " -> " + link.address;
    std::sort(entries.begin(), entries.end());
    std::vector<std::pair<QString, QStringList>> subs;
    for (const Folder &sub : folder.folders)
        subs.push_back({sub.name, outline(sub, depth + 1)});
    // Pairs sort by name, then by content, so two folders of the same name still have a fixed
    // order.
    std::sort(subs.begin(), subs.end());
    for (const auto &[name, lines] : subs)
        entries << indent + "[" + name + "]" << lines;
    return entries;
}

QString fixture()
{
    // The source folder is pasted in at compile time, so the test reads the export from the source
    // tree wherever it runs.
    return QStringLiteral(QUILLMERE_SOURCE_DIR "/tests/organiser/data/bookmarks.html");
}

QStringList fixtureOutline()
{
    // "Example & Co" appears at two levels with two addresses, and the folder "News/Daily" holds a
    // slash, which import must rename.
    return {
        QString::fromUtf8("B\xc3\xbc"
                          "cher -> https://xn--bcher-kva.example/"),
        "Example & Co -> http://www.example.com/a/b/",
        "lower-case tags -> https://lower.example.com/",
        "[Bookmarks Toolbar]",
        "  Example & Co -> https://www.example.org/",
        "  Search: \"a b\" (en) -> https://search.example.net/find?q=a%20b&lang=en",
        "  [News/Daily]",
        QString::fromUtf8("    Today's news \xe2\x80\x94 caf\xc3\xa9 \xc3\xa9 -> "
                          "http://news.example.com/today.html"),
        "    [Deep]",
        "      Deep link -> http://deep.example.com/",
        "[Empty folder]",
    };
}

} // namespace

class BookmarksTest : public QObject
{
    Q_OBJECT
private slots:
    void parsesABrowserExport();
    void brokenMarkupLosesNothingAfterIt_data();
    void brokenMarkupLosesNothingAfterIt();
    void importWritesShortcutsAndFolders();
    void importNeverOverwritesAnotherAddress();
    void exportThenImportGivesTheSameTree();
    void exportEscapesAndSkipsWhatIsNoShortcut();
    void missingFilesAreErrors();
    void scriptBookmarksSkippedAndCounted();
    void exportLeavesOutShortcutsWithoutAnAddressAndCountsThem();
};

void BookmarksTest::parsesABrowserExport()
{
    QFile file(fixture());
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(outline(Bookmarks::parse(QString::fromUtf8(file.readAll()))), fixtureOutline());
}

// Each row feeds one kind of broken input and expects the bookmarks around it to survive. An
// unclosed quote runs the address on to the next quote, so "After" gets that long address while B
// before it is untouched. An unclosed list still closes at the end, surplus list ends are ignored,
// and links with no or an empty HREF are dropped. Named entities are decoded and "&#0;" is
// replaced, while unknown ones, a lone "&" and "&copy" without a semicolon stay as text. Tags
// inside a title are removed, and a run of spaces becomes one.
void BookmarksTest::brokenMarkupLosesNothingAfterIt_data()
{
    QTest::addColumn<QString>("html");
    QTest::addColumn<QStringList>("expected");

    const QString after = "<DT><A HREF=\"http://after.example/\">After</A>";
    QTest::newRow("unclosed link text")
        << "<DL><p><DT><A HREF=\"http://a.example/\">A title\n" + after + "</DL>"
        << QStringList{"A title -> http://a.example/", "After -> http://after.example/"};
    // As a browser reads it: the value runs on to the next quote, the bookmarks before stay.
    QTest::newRow("unclosed quote in an attribute")
        << "<DL><DT><A HREF=\"http://b.example/\">B</A><DT><A HREF=\"http://a.example/ "
           "ADD_DATE=1>A</A>\n" +
               after + "</DL>"
        << QStringList{"After -> http://a.example/ ADD_DATE=1>A</A>\n<DT><A HREF=",
                       "B -> http://b.example/"};
    QTest::newRow("stray less-than in a description")
        << "<DL><DT><A HREF=\"http://a.example/\">A</A><DD>1 < 2 \"quoted\n" + after
        << QStringList{"A -> http://a.example/", "After -> http://after.example/"};
    QTest::newRow("unclosed folder list")
        << "<DL><DT><H3>F</H3><DL><DT><A HREF=\"http://a.example/\">A</A>"
        << QStringList{"[F]", "  A -> http://a.example/"};
    QTest::newRow("extra list ends")
        << "</DL></DL>" + after + "</DL>" << QStringList{"After -> http://after.example/"};
    QTest::newRow("link without an address")
        << "<DT><A>Nothing</A><DT><A HREF=\"\">Empty</A>" + after
        << QStringList{"After -> http://after.example/"};
    QTest::newRow("every entity decoded, unknown ones kept as text")
        << "<DT><A HREF=\"http://a.example/?a=1&b=2&copy=3\">&eacute;&Ccedil;&hellip; &#0; "
           "&unknown; & alone</A>"
        << QStringList{QString::fromUtf8("\xc3\xa9\xc3\x87\xe2\x80\xa6 \xef\xbf\xbd &unknown; & "
                                         "alone -> http://a.example/?a=1&b=2&copy=3")};
    QTest::newRow("markup inside a title")
        << "<DT><A HREF=\"http://a.example/\"><b>Bold</b>  title</A>"
        << QStringList{"Bold title -> http://a.example/"};
    QTest::newRow("not html at all") << QString::fromLatin1("\x01\x02<<<>>>\xff") + after
                                     << QStringList{"After -> http://after.example/"};
}

void BookmarksTest::brokenMarkupLosesNothingAfterIt()
{
    QFETCH(QString, html);
    QFETCH(QStringList, expected);
    QCOMPARE(outline(Bookmarks::parse(html)), expected);
}

void BookmarksTest::importWritesShortcutsAndFolders()
{
    QTemporaryDir dir;
    // A false result means success, as in every import and export check here.
    QVERIFY(!Bookmarks::importFile(fixture(), dir.path()));
    const QDir root(dir.path());
    QCOMPARE(root.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name),
             (QStringList{"Bookmarks Toolbar",
                          QString::fromUtf8("B\xc3\xbc"
                                            "cher.Url"),
                          "Empty folder", "Example & Co.Url", "lower-case tags.Url"}));
    // "/" cannot be in a folder name; the folder is kept under a name that can.
    QCOMPARE(ReadShortcutUrl(dir.filePath("Bookmarks Toolbar/News_Daily/Deep/Deep link.Url")),
             QString("http://deep.example.com/"));
    QCOMPARE(ReadShortcutUrl(dir.filePath("Bookmarks Toolbar/Search: \"a b\" (en).Url")),
             QString("https://search.example.net/find?q=a%20b&lang=en"));

    // Importing the same file again adds nothing.
    QVERIFY(!Bookmarks::importFile(fixture(), dir.path()));
    // A second import of the same file finds its shortcuts already there and adds no numbered
    // copies: still 3 at the root and 2 in the toolbar.
    QCOMPARE(Bookmarks::readFolder(dir.path()).links.size(), size_t(3));
    QCOMPARE(QDir(dir.filePath("Bookmarks Toolbar")).entryList(QDir::Files).size(), 2);
}

// The shortcut already present keeps its own address. "Same (2).Url" is taken by a folder, so the
// incoming ones become 3 and 4. An empty title is replaced by the address's host, or by "Bookmark"
// when there is no host. A folder named ".." is written as "_..", inside the target.
void BookmarksTest::importNeverOverwritesAnotherAddress()
{
    QTemporaryDir dir;
    QVERIFY(!writeShortcutFile(dir.filePath("Same.Url"), "http://mine.example/"));
    QVERIFY(QDir(dir.path()).mkdir("Same (2).Url")); // a folder in the way of the next name
    Folder incoming;
    incoming.links = {{"Same", "http://theirs.example/"},
                      {"Same", "http://third.example/"},
                      {"", "http://untitled.example/page"},
                      {"", "about:blank"}};
    incoming.folders.push_back(Folder{"..", {{"In dots", "http://dots.example/"}}, {}});
    QVERIFY(!Bookmarks::writeFolder(incoming, dir.path()));
    QCOMPARE(ReadShortcutUrl(dir.filePath("Same.Url")), QString("http://mine.example/"));
    QCOMPARE(ReadShortcutUrl(dir.filePath("Same (3).Url")), QString("http://theirs.example/"));
    QCOMPARE(ReadShortcutUrl(dir.filePath("Same (4).Url")), QString("http://third.example/"));
    QCOMPARE(ReadShortcutUrl(dir.filePath("untitled.example.Url")),
             QString("http://untitled.example/page"));
    QCOMPARE(ReadShortcutUrl(dir.filePath("Bookmark.Url")), QString("about:blank"));
    QCOMPARE(ReadShortcutUrl(dir.filePath("_../In dots.Url")), QString("http://dots.example/"));
}

void BookmarksTest::exportThenImportGivesTheSameTree()
{
    QTemporaryDir first;
    QTemporaryDir second;
    QVERIFY(!Bookmarks::importFile(fixture(), first.path()));
    const QString exported = second.filePath("exported.html");
    // The exported HTML goes into the second folder itself and is removed before that folder is
    // read, so the second folder holds only what the import wrote.
    QVERIFY(!Bookmarks::exportFile(first.path(), exported));
    QVERIFY(!Bookmarks::importFile(exported, second.path()));
    QVERIFY(QFile::remove(exported));

    const QStringList before = outline(Bookmarks::readFolder(first.path()));
    QCOMPARE(outline(Bookmarks::readFolder(second.path())), before);
    QStringList expected = fixtureOutline();
    expected.replaceInStrings("[News/Daily]", "[News_Daily]");
    // Besides matching each other, both trees equal the fixture, apart from the folder renamed on
    // import.
    QCOMPARE(before, expected);
}

void BookmarksTest::exportEscapesAndSkipsWhatIsNoShortcut()
{
    QTemporaryDir dir;
    // The lower-case ".url" ending is read as a shortcut too.
    QVERIFY(!writeShortcutFile(dir.filePath("<Tags> & \"quotes\".url"),
                               "http://a.example/?x=<1>&y=\"2\""));
    QVERIFY(!writeShortcutFile(dir.filePath(".Url"), "https://hidden.example/"));
    QFile other(dir.filePath("notes.txt"));
    QVERIFY(other.open(QIODevice::WriteOnly));
    other.write("a\nb\nc\nURL=http://not.example/\n");
    other.close();
    // A link back to the folder itself must be neither followed nor listed.
    QVERIFY(QFile::link(dir.path(), dir.filePath("loop")));

    const QStringList lines = Bookmarks::render(Bookmarks::readFolder(dir.path()));
    // Both the title and the address are escaped in the rendered line.
    QVERIFY(lines.contains("    <DT><A HREF=\"http://a.example/?x=&lt;1&gt;&amp;y=&quot;2&quot;\">"
                           "&lt;Tags&gt; &amp; &quot;quotes&quot;</A>"));
    QVERIFY(!lines.join('\n').contains("not.example"));
    QVERIFY(!lines.join('\n').contains("loop"));
    // Parsing the rendered lines restores the original characters, and the shortcut named ".Url"
    // comes back with an empty title; notes.txt is never read as a shortcut.
    QCOMPARE(outline(Bookmarks::parse(lines.join('\n'))),
             (QStringList{" -> https://hidden.example/",
                          "<Tags> & \"quotes\" -> http://a.example/?x=<1>&y=\"2\""}));
}

void BookmarksTest::missingFilesAreErrors()
{
    QTemporaryDir dir;
    // Both calls return an error: the input file is missing, and the output folder does not exist.
    QVERIFY(Bookmarks::importFile(dir.filePath("missing.html"), dir.path()));
    QVERIFY(Bookmarks::exportFile(dir.path(), dir.filePath("no/such/folder/out.html")));
}

void BookmarksTest::scriptBookmarksSkippedAndCounted()
{
    QTemporaryDir dir;
    const QString html = dir.filePath("scripts.html");
    // Schemes are matched regardless of case and of a leading space: both "javascript:" links
    // count as scripts and both "place:" links count as searches.
    QVERIFY(!TextFile::writeLines(
        html, {"<DL><p>", "<DT><A HREF=\"javascript:alert(1)\">Run</A>",
               "<DT><A HREF=\" JavaScript:void(0)\">Also run</A>",
               "<DT><A HREF=\"http://safe.example/\">Caf&eacute; &amp; more</A>",
               "<DT><A HREF=\"place:sort=8&amp;maxResults=10\">Most Visited</A>",
               "<DT><A HREF=\"PLACE:folder=TOOLBAR\">Toolbar</A>", "</DL>"}));
    const QString into = dir.filePath("into");
    QVERIFY(QDir().mkdir(into));
    Bookmarks::Skipped skipped;
    QVERIFY(!Bookmarks::importFile(html, into, &skipped));
    QCOMPARE(skipped.scripts, 2);
    QCOMPARE(skipped.queries, 2);
    const QString message = Bookmarks::skippedMessage(skipped);
    QVERIFY2(message.contains("2 bookmark(s) that would run code") &&
                 message.contains("2 bookmark(s) that are searches") &&
                 message.contains("(place:)"),
             qPrintable(message));
    // With nothing skipped, the message is empty.
    QCOMPARE(Bookmarks::skippedMessage({}), QString());
    // Only the ordinary link is written, its title decoded once.
    QCOMPARE(QDir(into).entryList(QDir::Files),
             QStringList{QString::fromUtf8("Caf\xc3\xa9 & more.Url")});

    // Exported again, the title is written once escaped, never as "&amp;eacute;".
    const QString out = dir.filePath("out.html");
    QVERIFY(!Bookmarks::exportFile(into, out));
    const QString written = TextFile::readLines(out).lines.join(u'\n');
    QVERIFY2(written.contains(QString::fromUtf8(">Caf\xc3\xa9 &amp; more</A>")),
             qPrintable(written));
}

QTEST_GUILESS_MAIN(BookmarksTest)
#include "BookmarksTest.moc"

void BookmarksTest::exportLeavesOutShortcutsWithoutAnAddressAndCountsThem()
{
    QTemporaryDir dir;
    // Google.url is a shortcut with an address; each file written below lacks one.
    QVERIFY(QFile::copy(QUILLMERE_SOURCE_DIR "/tests/fixtures/corpus/Google.url",
                        dir.filePath("Google.url")));
    const auto put = [&dir](const QString &name, const QByteArray &bytes) {
        QFile file(dir.filePath(name));
        return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
    };
    // What older readers took for addresses: a property section, an icon, nothing at all.
    QVERIFY(put("Property.url", "[DEFAULT]\r\nBASEURL=\r\n[{000214A0-0000-0000-C000-000000000046}]"
                                "\r\nProp3=19,2\r\n[InternetShortcut]\r\nURL=\r\n"));
    QVERIFY(put("Icon.url", "[InternetShortcut]\r\nIconFile=C:\\icons\\site.ico\r\n"));
    QVERIFY(put("Empty.url", ""));
    QVERIFY(QDir(dir.path()).mkdir("Sub"));
    QVERIFY(put("Sub/Blank.url", "[InternetShortcut]\r\nURL=\r\n"));
    QVERIFY(put("notes.txt", "no shortcut, not counted"));

    const QString out = dir.filePath("out.html");
    // Starting at -1 proves that exportFile writes the count.
    int noAddress = -1;
    QVERIFY(!Bookmarks::exportFile(dir.path(), out, &noAddress));
    // Four .url files have no address, including the one in Sub; notes.txt is no shortcut and is
    // not counted.
    QCOMPARE(noAddress, 4);
    // The shortcuts without an address are left out, while Sub still appears as an empty folder.
    QCOMPARE(outline(Bookmarks::parse(TextFile::readLines(out).lines.join(u'\n'))),
             (QStringList{"Google -> http://www.google.com/", "[Sub]"}));
    QVERIFY(Bookmarks::noAddressMessage(noAddress).startsWith(
        "4 shortcut(s) were left out of the export because they hold no web page address"));
    QCOMPARE(Bookmarks::noAddressMessage(0), QString());
}
