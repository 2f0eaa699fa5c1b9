/*
 * Checks three pieces around a page archive: PortableName, which turns page titles into file name
 * stems and makes them unique, PageArchiveIndex, which writes an archive's index.htm and reads one
 * back from any bytes, and PageArchiveImport, which takes an unpacked archive folder into the list
 * files and the offline pages folder. The read tests feed crafted bytes and expect either a
 * refusal text or an index with some pages left out, each with a reason. The import tests start
 * from a program folder that already holds a list and a saved page, to show that nothing there is
 * overwritten.
 */
#include "lists/PageArchiveIndex.h"

#include "app/Globals.h"
#include "lists/ListStore.h"
#include "lists/PageArchiveImport.h"
#include "lists/PortableName.h"
#include "organiser/OfflineStore.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using PageArchiveIndex::Index;
using PageArchiveIndex::Page;

// The index a page archive carries, read back from any bytes, the names its files get, and a
// received archive taken in as a list of offline pages.
class PageArchiveIndexTest : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void portableNames_data();
    void portableNames();
    void uniqueNamesIgnoreCase();
    void indexRoundTrip();
    void hostileIndex_data();
    void hostileIndex();
    void takenInAsList();
    void folderWithoutIndexIsRefused();

private:
    void write(const QString &path, const QByteArray &bytes);
    QStringList lines(const QString &name) const;

    std::unique_ptr<QTemporaryDir> dir_;
    // A private TGlobals, not the shared Globals; the stores in these tests are given this one.
    TGlobals globals_;
};

void PageArchiveIndexTest::init()
{
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
    globals_ = TGlobals();
    globals_.AppDir = dir_->path();
}

void PageArchiveIndexTest::write(const QString &path, const QByteArray &bytes)
{
    // Creates parent folders such as WebPages and unpacked before writing into them.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

QStringList PageArchiveIndexTest::lines(const QString &name) const
{
    QFile file(dir_->filePath(name));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // Empty parts are skipped, so the final CRLF adds no empty line; a missing file gives an empty
    // list.
    return QString::fromUtf8(file.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
}

void PageArchiveIndexTest::portableNames_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("stem");
    // Each slash or backslash becomes "_" while the blanks around it stay.
    QTest::newRow("slashes") << "Apples / Pears \\ Plums"
                             << "Apples _ Pears _ Plums";
    QTest::newRow("what Windows refuses") << "a<b>c:d\"e|f?g*h"
                                          << "a_b_c_d_e_f_g_h";
    QTest::newRow("control characters") << QString("tab\there\x01") << "tab_here_";
    QTest::newRow("non-Latin kept") << "Ünïcødé 北京 Ελλάδα"
                                    << "Ünïcødé 北京 Ελλάδα";
    // Trailing dots and blanks are stripped, taking the spaced dots with them.
    QTest::newRow("trailing dots and blanks") << "The end. . .  "
                                              << "The end";
    QTest::newRow("leading dot would hide it") << ".profile"
                                               << "profile";
    // Device names get a leading "_", also when a dot follows or a digit ends them, as with Lpt3.
    QTest::newRow("device name") << "CON"
                                 << "_CON";
    QTest::newRow("device name before a dot") << "nul.txt"
                                              << "_nul.txt";
    QTest::newRow("device name with a number") << "Lpt3"
                                               << "_Lpt3";
    // COM10 is not a device name and is kept.
    QTest::newRow("not quite a device") << "COM10"
                                        << "COM10";
    // A stem left empty, whether from nothing or from only dots, becomes "Page".
    QTest::newRow("empty") << ""
                           << "Page";
    QTest::newRow("only refused characters") << "..."
                                             << "Page";
    // The direction override becomes "_", so the name cannot show its end reversed.
    QTest::newRow("direction override dropped to _")
        << QString("abc\u202Egpj.exe") << "abc_gpj.exe";
    // Each emoji is two UTF-16 units and the cut never splits one, so both are dropped whole,
    // leaving the 79 x.
    QTest::newRow("long title cut to whole characters")
        << QString(79, u'x') + QString::fromUtf8("😀😀") << QString(79, u'x');
}

void PageArchiveIndexTest::portableNames()
{
    QFETCH(QString, title);
    QFETCH(QString, stem);
    const QString made = PortableName::stem(title);
    QCOMPARE(made, stem);
    // Every row must also fit within MaxStem.
    QVERIFY(made.size() <= PortableName::MaxStem);
}

void PageArchiveIndexTest::uniqueNamesIgnoreCase()
{
    QSet<QString> taken;
    QStringList names;
    for (const char *title : {"Twin", "TWIN", "twin", "Twin (2)"})
        names << PortableName::unique(QString::fromUtf8(title), taken);
    // Case is ignored among taken names: TWIN and twin collide with Twin and get (2) and (3), and
    // "Twin (2)" then matches the taken "TWIN (2)", so it becomes "Twin (2) (2)".
    QCOMPARE(names, (QStringList{"Twin", "TWIN (2)", "twin (3)", "Twin (2) (2)"}));
    // A name at the length limit still gets its number, not a longer name.
    const QString longName(PortableName::MaxStem, u'y');
    PortableName::unique(longName, taken);
    const QString second = PortableName::unique(longName, taken);
    QVERIFY(second.endsWith(" (2)"));
    // The stem is shortened to make room for " (2)", so the whole name stays at MaxStem.
    QCOMPARE(second.size(), PortableName::MaxStem);
}

void PageArchiveIndexTest::indexRoundTrip()
{
    // Ampersands, angle brackets, quotes and non-Latin text in every field must survive a write
    // and read.
    const Index index{"Reading & <more>",
                      "For the \"train\"; bring tea",
                      {Page{"Apples / Pears", "http://example.org/a?x=1&y=\"2\"",
                            "Fruit <b>bold</b>", "Apples _ Pears.mht", "Apples _ Pears.url"},
                       Page{"北京 – Ελλάδα", "https://example.org/ü", "", "北京 – Ελλάδα.mht",
                            "北京 – Ελλάδα.url"}}};
    const PageArchiveIndex::ReadResult read =
        PageArchiveIndex::read(PageArchiveIndex::write(index));
    QVERIFY2(read.index, qPrintable(read.refusal));
    QCOMPARE(read.index->listName, index.listName);
    QCOMPARE(read.index->description, index.description);
    QCOMPARE(read.index->pages.size(), 2);
    for (int i = 0; i < 2; ++i) {
        QCOMPARE(read.index->pages[i].title, index.pages[i].title);
        QCOMPARE(read.index->pages[i].address, index.pages[i].address);
        QCOMPARE(read.index->pages[i].description, index.pages[i].description);
        QCOMPARE(read.index->pages[i].file, index.pages[i].file);
        QCOMPARE(read.index->pages[i].shortcut, index.pages[i].shortcut);
    }
    // A well-formed index leaves no page out.
    QVERIFY(read.leftOut.isEmpty());
    // What a person opens in a browser names the list and links each saved copy.
    const QString html = QString::fromUtf8(PageArchiveIndex::write(index));
    // The list name is HTML-escaped in the written title.
    QVERIFY(html.contains("<title>Reading &amp; &lt;more&gt;</title>"));
    QVERIFY(html.contains("href=\"Apples _ Pears.mht\""));
}

void PageArchiveIndexTest::hostileIndex_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("pages");
    // A page count of 0 means the read must refuse and the text is part of the refusal; otherwise
    // it is the count kept, and any text is part of the left-out reasons.
    QTest::addColumn<QString>("refusalOrLeftOut");

    // The marker the reader requires, with content "1"; content "9" below is refused.
    const QByteArray marker = "<meta name=\"quillmere-page-archive\" content=\"1\">";
    auto page = [](const QByteArray &file) {
        return "<li data-page-file=\"" + file + "\" data-page-title=\"T\">x</li>";
    };
    QTest::newRow("empty") << QByteArray() << 0 << "no list of web pages";
    QTest::newRow("binary") << QByteArray("\x00\xff\xfe<\x01\x80zz", 9) << 0
                            << "no list of web pages";
    QTest::newRow("a page of someone else")
        << QByteArray("<html><li data-page-file=\"a.mht\">") << 0 << "no list of web pages";
    QTest::newRow("another version")
        << QByteArray("<meta name=\"quillmere-page-archive\" content=\"9\">" + page("a.mht")) << 0
        << "no list of web pages";
    QTest::newRow("marked but no pages") << marker << 0 << "names no saved page";
    // Parent steps, absolute paths, backslashes, a leading dot, a non-.mht extension and a drive
    // prefix are each left out; one name survives, and "ok.MHT" shows the extension is checked
    // without regard to case.
    QTest::newRow("names that climb or hide")
        << marker + page("../up.mht") + page("/etc/x.mht") + page("a\\b.mht") + page(".h.mht") +
               page("run.exe") + page("c:x.mht") + page("ok.MHT")
        << 1 << "not the name of a saved page";
    // Two hundred thousand nested div openings must not stop the reader reaching the page after
    // them.
    QTest::newRow("deep nesting") << marker + QByteArray(200000, '<').replace("<", "<div>") +
                                         page("deep.mht")
                                  << 1 << "";
    // A 3 MiB title is cut to MaxText rather than refusing the index.
    QTest::newRow("huge title is cut")
        << marker + "<li data-page-file=\"a.mht\" data-page-title=\"" + QByteArray(3 << 20, 'x') +
               "\">"
        << 1 << "";
    // Padding past MaxBytes refuses the whole input whatever else it holds.
    QTest::newRow("larger than any list")
        << marker + page("a.mht") + QByteArray(PageArchiveIndex::MaxBytes, ' ') << 0 << "larger";
    QByteArray many = marker;
    // The first MaxPages entries are kept, and the reason tells of the 10 past the limit.
    for (int i = 0; i < PageArchiveIndex::MaxPages + 10; ++i)
        many += page(QByteArray::number(i) + ".mht");
    QTest::newRow("too many pages") << many << PageArchiveIndex::MaxPages << "10 pages past";
}

void PageArchiveIndexTest::hostileIndex()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, pages);
    QFETCH(QString, refusalOrLeftOut);
    const PageArchiveIndex::ReadResult read = PageArchiveIndex::read(bytes);
    if (pages == 0) {
        QVERIFY(!read.index);
        QVERIFY2(read.refusal.contains(refusalOrLeftOut), qPrintable(read.refusal));
        return;
    }
    QVERIFY2(read.index, qPrintable(read.refusal));
    QCOMPARE(read.index->pages.size(), pages);
    for (const Page &p : read.index->pages) {
        // Every kept page must pass the reader's own name check and fit MaxText.
        QVERIFY(PageArchiveIndex::isSavedPageName(p.file));
        QVERIFY(p.title.size() <= PageArchiveIndex::MaxText);
    }
    if (!refusalOrLeftOut.isEmpty())
        QVERIFY2(read.leftOut.join('\n').contains(refusalOrLeftOut),
                 qPrintable(read.leftOut.join('\n')));
}

void PageArchiveIndexTest::takenInAsList()
{
    // Already there: a list of the same name, and a saved page of the first page's name.
    write(dir_->filePath("WebPageList.INI"), "Reading|@|old|@||@|\r\n");
    write(dir_->filePath("WebPageListDtl.INI"), "Reading|@|http://old.example/\r\n");
    write(dir_->filePath("WebPages/Apples.mht"), "mine");
    TListStore lists(globals_);
    QVERIFY(!lists.LoadListsPanel());
    TOfflineStore offline;
    offline.setFolder(dir_->filePath("WebPages"));
    offline.LoadOfflinePanel();

    const QString unpacked = dir_->filePath("unpacked");
    // Apples collides with the saved Apples.mht, Lost has no file in the folder, and the page
    // titled CON uses x.mht; the description holds the list files' "|@|" separator.
    const Index index{"Reading",
                      "On the train - twice|@|a day",
                      {Page{"Apples", "http://a.example/", "", "Apples.mht", "Apples.url"},
                       Page{"Lost", "http://b.example/", "", "Lost.mht", "Lost.url"},
                       Page{"CON", "http://c.example/", "", "x.mht", "x.url"}}};
    write(unpacked + "/index.htm", PageArchiveIndex::write(index));
    write(unpacked + "/Apples.mht", "apples");
    write(unpacked + "/x.mht", "device");
    QVERIFY(PageArchiveImport::check(unpacked).ok);

    const PageArchiveImport::Result result = PageArchiveImport::take(unpacked, lists, offline);
    QVERIFY2(!result.error, qPrintable(result.error.value_or(QString())));
    QVERIFY(!result.saveError);
    // "Reading" is taken, so the new list becomes "Reading (2)".
    QCOMPARE(result.listName, QString("Reading (2)"));
    // Only Lost is left out, its file never having been written.
    QCOMPARE(result.leftOut.size(), 1);
    QVERIFY(result.leftOut[0].startsWith("Lost"));
    const QString webPages = dir_->filePath("WebPages");
    // Copies are named from their titles through PortableName: Apples becomes "Apples (2)" beside
    // the existing file and CON becomes "_CON", whatever the archive called their files.
    QCOMPARE(result.pages, (QStringList{webPages + "/Apples (2).mht", webPages + "/_CON.mht"}));
    QFile mine(webPages + "/Apples.mht");
    QVERIFY(mine.open(QIODevice::ReadOnly));
    // The saved page that was already there keeps its bytes.
    QCOMPARE(mine.readAll(), QByteArray("mine"));

    // Both files hold the new list, the old one's pages kept; the list's text cannot break
    // the list files' separators or its name rule.
    QCOMPARE(
        lines("WebPageList.INI"),
        (QStringList{"Reading|@|old|@||@|", "Reading (2)|@|On the train - twice|a day|@||@|"}));
    // Each new page line holds the file URL of its copy under WebPages.
    QCOMPARE(lines("WebPageListDtl.INI"),
             (QStringList{"Reading|@|http://old.example/",
                          "Reading (2)|@|" + QUrl::fromLocalFile(result.pages[0]).toString(),
                          "Reading (2)|@|" + QUrl::fromLocalFile(result.pages[1]).toString()}));
    QCOMPARE(lists.ListPages("Reading (2)").size(), 2);
    // The OffLine page shows them, and each node opens its copy.
    const QStandardItemModel *nodes = offline.model();
    // Three nodes: the saved Apples and then the two new copies, in that order.
    QCOMPARE(nodes->rowCount(), 3);
    QCOMPARE(offline.pathForNode(nodes->item(1)->text()), result.pages[0]);
    QCOMPARE(offline.pathForNode(nodes->item(2)->text()), result.pages[1]);

    // A second time: a third list, and a name with "-" does not cut the list's name short.
    write(unpacked + "/index.htm",
          PageArchiveIndex::write(Index{"Day-trip", "", {index.pages[0]}}));
    const PageArchiveImport::Result again = PageArchiveImport::take(unpacked, lists, offline);
    // The hyphen comes back as an en dash, U+2013, and as that name is free no number is added.
    QCOMPARE(again.listName, QString("Day\u2013trip"));
    QCOMPARE(lists.ListPages(again.listName).size(), 1);
}

void PageArchiveIndexTest::folderWithoutIndexIsRefused()
{
    TListStore lists(globals_);
    TOfflineStore offline;
    offline.setFolder(dir_->filePath("WebPages"));
    const QString unpacked = dir_->filePath("pictures");
    write(unpacked + "/a.png", "png");
    // With no index.htm, check fails and take names the missing index.
    QVERIFY(!PageArchiveImport::check(unpacked).ok);
    const PageArchiveImport::Result none = PageArchiveImport::take(unpacked, lists, offline);
    QVERIFY(none.error && none.error->contains("index.htm"));
    // A garbled index: refused with its reason, nothing written.
    write(unpacked + "/INDEX.HTM", QByteArray("<meta name=quillmere-page-archive content=1>"
                                              "<li data-page-file=\"../../Options.INI\">"));
    const PageArchiveImport::Result garbled = PageArchiveImport::take(unpacked, lists, offline);
    QVERIFY(garbled.error && garbled.error->contains("names no saved page"));
    // Refused before anything is written: no list file appears and the store stays empty.
    QVERIFY(!QFile::exists(dir_->filePath("WebPageList.INI")));
    QCOMPARE(lists.model()->rowCount(), 0);
}

QTEST_MAIN(PageArchiveIndexTest)
#include "PageArchiveIndexTest.moc"
