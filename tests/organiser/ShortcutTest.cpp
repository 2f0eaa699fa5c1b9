/*
 * Tests the internet shortcut helpers: ReadShortcutUrl pulling an address out of .url files in
 * many layouts and encodings, ShortcutName turning a page title and address into a file name,
 * WriteShortcut saving the current page into a folder, and favoritesFolder choosing and creating
 * that folder from the environment. Every test runs in a fresh temporary folder made by init. init
 * also resets Globals, because WriteShortcut takes its title and address from Globals.CurrentTitle
 * and Globals.CurrentUrl. writeFile puts raw bytes on disk, so the reader sees exactly the bytes
 * each data row gives.
 */
#include "organiser/Shortcut.h"

#include "app/Globals.h"
#include "organiser/FavoritesFolder.h"

#include <QDir>
#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

namespace {

// A shortcut saved by Windows as "Unicode": a byte order mark, then UTF-16.
QByteArray utf16(const QString &text, QStringEncoder::Encoding encoding)
{
    // WriteBom makes the result begin with the byte order mark for the chosen byte order, as the
    // two UTF-16 rows of readsTheAddress need.
    QStringEncoder encoder(encoding, QStringEncoder::Flag::WriteBom);
    return encoder.encode(text);
}

} // namespace

class ShortcutTest : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void readsTheAddress_data();
    void readsTheAddress();
    void otherExtensionsAreNotOpened();
    void unreadableShortcutReportsItsError();
    void nameRules_data();
    void nameRules();
    void longTitleStillFitsOneFileName();
    void writeThenReadGivesBackTheAddress_data();
    void writeThenReadGivesBackTheAddress();
    void writeReplacesAndWritesTheFourLines();
    void writeFailsWithoutAFolder();
    void favoritesFolderIsCreated();

private:
    QString writeFile(const QString &name, const QByteArray &bytes);
    // Held through a pointer so init can replace it before every test; the reset destroys the
    // previous QTemporaryDir, which removes its folder.
    std::unique_ptr<QTemporaryDir> dir_;
};

void ShortcutTest::init()
{
    // A new empty folder per test keeps file listings, such as the one in
    // writeThenReadGivesBackTheAddress, limited to that test's own files.
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
    // Globals is shared program state, so resetting it keeps a title or address set by one test
    // from reaching WriteShortcut in the next.
    Globals = TGlobals{};
}

QString ShortcutTest::writeFile(const QString &name, const QByteArray &bytes)
{
    const QString path = dir_->filePath(name);
    QFile file(path);
    // A failed open or a short write yields an empty path, which callers check with QVERIFY before
    // reading.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return {};
    return path;
}

void ShortcutTest::readsTheAddress_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("address");

    // This is the four-line layout WriteShortcut produces, with the same address under BASEURL and
    // URL. The next rows reuse it under names that differ only in the case of the extension or in
    // extra dots.
    const QByteArray ours = "[Default]\r\nBASEURL=http://a.example/\r\n"
                            "[InternetShortcut]\r\nURL=http://a.example/\r\n";
    QTest::newRow("as written") << "a.Url" << ours << "http://a.example/";
    QTest::newRow("lower case extension") << "a.url" << ours << "http://a.example/";
    QTest::newRow("upper case extension") << "a.URL" << ours << "http://a.example/";
    QTest::newRow("mixed case extension") << "a.uRl" << ours << "http://a.example/";
    QTest::newRow("dots before the extension") << "my.site.url" << ours << "http://a.example/";
    // Only the first = splits key from value, so the = signs inside the query string stay part of
    // the address.
    QTest::newRow("query string keeps its =")
        << "q.Url"
        << QByteArray("[Default]\nBASEURL=x\n[InternetShortcut]\nURL=http://s.example/?q=a&b=c\n")
        << "http://s.example/?q=a&b=c";
    QTest::newRow("two-line file of another program")
        << "two.Url" << QByteArray("[InternetShortcut]\r\nURL=http://b.example/\r\n")
        << "http://b.example/";
    // Rows with no sections fall back to the fourth line. That line is taken either whole or after
    // URL=, trimmed of blanks and control characters.
    QTest::newRow("no sections: the fourth line without =")
        << "n.Url" << QByteArray("a\nb\nc\n  http://c.example/ \t\n") << "http://c.example/";
    QTest::newRow("no sections: blanks and controls around the line")
        << "t.Url" << QByteArray("a\nb\nc\n\t URL=http://d.example/ \x01\r\n")
        << "http://d.example/";
    QTest::newRow("other keys after the address")
        << "w.Url"
        << QByteArray("[InternetShortcut]\nURL=http://e.example/\nIDList=\nIconIndex=1\n")
        << "http://e.example/";
    // The address is found by section and key, not by position. Here URL stands on the seventh
    // line, behind a property section and an IDList key, with icon keys after it.
    QTest::newRow("Internet Explorer: property section and icon around the address")
        << "ie.url"
        << QByteArray("[DEFAULT]\r\nBASEURL=http://base.example/\r\n"
                      "[{000214A0-0000-0000-C000-000000000046}]\r\nProp3=19,2\r\n"
                      "[InternetShortcut]\r\nIDList=\r\nURL=http://ie.example/\r\n"
                      "IconFile=http://ie.example/favicon.ico\r\nIconIndex=1\r\n")
        << "http://ie.example/";
    QTest::newRow("Modified and HotKey before the address")
        << "m.url"
        << QByteArray("[InternetShortcut]\r\nModified=1078A3262CE3C40125\r\nHotKey=0\r\n"
                      "URL=http://m.example/\r\n")
        << "http://m.example/";
    // Section and key names match regardless of case, and blanks around the key and the value are
    // dropped.
    QTest::newRow("names without regard to case, blanks around them")
        << "lc.url" << QByteArray("[internetshortcut]\n Url = http://lc.example/ \n")
        << "http://lc.example/";
    QTest::newRow("first URL of the section wins")
        << "two-urls.url"
        << QByteArray("[InternetShortcut]\nURL=http://first.example/\nURL=http://second.example/\n")
        << "http://first.example/";
    // Lone carriage returns also end lines.
    QTest::newRow("old Mac line ends (CR)")
        << "cr.url"
        << QByteArray("[DEFAULT]\rBASEURL=x\r[InternetShortcut]\rURL=http://cr.example/\r")
        << "http://cr.example/";
    // The non-ASCII character is given as UTF-8 bytes in the source. Written out as UTF-16 after a
    // byte order mark, it must come back as the same QString.
    QTest::newRow("UTF-16 little-endian with byte order mark")
        << "le.url"
        << utf16(QString::fromUtf8("[InternetShortcut]\r\nURL=http://\xc3\xa9.x/\r\n"),
                 QStringEncoder::Utf16LE)
        << QString::fromUtf8("http://\xc3\xa9.x/");
    QTest::newRow("UTF-16 big-endian with byte order mark")
        << "be.url" << utf16("[InternetShortcut]\nURL=http://b.x/\n", QStringEncoder::Utf16BE)
        << "http://b.x/";
    QTest::newRow("Steam's game shortcut") << "game.url"
                                           << QByteArray("[InternetShortcut]\r\nIDList=\r\n"
                                                         "URL=steam://rungameid/400\r\n")
                                           << "steam://rungameid/400";
    // There is no byte order mark, and the byte is not valid UTF-8. The expected address spells
    // the same character in UTF-8, so the byte has to be read as Windows-1252, as the row name
    // says.
    QTest::newRow("Windows-1252 bytes")
        << "cp.Url" << QByteArray("a\nb\nc\nURL=http://f.example/caf\xe9\n")
        << QString::fromUtf8("http://f.example/caf\xc3\xa9");
    // No usable address: the reader says so instead of handing on whatever stands there.
    QTest::newRow("empty file") << "e.Url" << QByteArray() << "";
    // From here on the rows expect an empty address and, through readsTheAddress, a reported
    // error. An address under BASEURL alone is not used.
    QTest::newRow("address only in another section")
        << "d.url" << QByteArray("[DEFAULT]\r\nBASEURL=http://d.example/\r\n[InternetShortcut]\r\n")
        << "";
    // A section whose name only begins with InternetShortcut does not count.
    QTest::newRow("the Unicode section is not the address's")
        << "w.url" << QByteArray("[InternetShortcut.W]\r\nURL=http://w.example/\r\n") << "";
    QTest::newRow("empty URL") << "blank.Url"
                               << QByteArray(
                                      "[Default]\r\nBASEURL=\r\n[InternetShortcut]\r\nURL=\r\n")
                               << "";
    // A value without a scheme, like this icon file name, is refused.
    QTest::newRow("an icon file name is no address")
        << "icon.url" << QByteArray("[InternetShortcut]\r\nURL=favicon.ico\r\n") << "";
    // Prop3=19,2 standing on the fourth line is not taken for an address.
    QTest::newRow("a property that stands fourth is no address")
        << "p.url"
        << QByteArray("[DEFAULT]\r\nBASEURL=http://p.example/\r\n"
                      "[{000214A0-0000-0000-C000-000000000046}]\r\nProp3=19,2\r\n")
        << "";
}

void ShortcutTest::readsTheAddress()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, address);
    const QString path = writeFile(name, bytes);
    QVERIFY(!path.isEmpty());
    // Starts empty; ReadShortcutUrl fills it when it reports a problem.
    std::optional<QString> error;
    QCOMPARE(ReadShortcutUrl(path, &error), address);
    // An error is expected exactly for the rows whose address is empty, so a successful read must
    // also leave error unset.
    QCOMPARE(error.has_value(), address.isEmpty());
}

void ShortcutTest::otherExtensionsAreNotOpened()
{
    const QByteArray shortcut = "[Default]\nBASEURL=x\n[InternetShortcut]\nURL=http://a.example/\n";
    // Names whose last extension is not .url in any case, including a bare Url with no dot, give
    // an empty result even though their content is a valid shortcut.
    for (const char *name : {"a.txt", "a.Url.bak", "Url", "a.urlx"})
        QCOMPARE(ReadShortcutUrl(writeFile(name, shortcut)), QString());
    // Not even looked at, so a missing file of another kind is no error either.
    std::optional<QString> error;
    // The extension is checked before any file access, so a missing file of another kind leaves
    // error unset, unlike missing.Url below.
    QCOMPARE(ReadShortcutUrl(dir_->filePath("missing.htm"), &error), QString());
    QVERIFY(!error);
}

void ShortcutTest::unreadableShortcutReportsItsError()
{
    std::optional<QString> error;
    // A missing .Url file and, below, a directory named like a shortcut both fail to read and must
    // set error.
    QCOMPARE(ReadShortcutUrl(dir_->filePath("missing.Url"), &error), QString());
    QVERIFY(error);
    QVERIFY(QDir(dir_->path()).mkdir("folder.url"));
    error.reset();
    QCOMPARE(ReadShortcutUrl(dir_->filePath("folder.url"), &error), QString());
    QVERIFY(error);
}

void ShortcutTest::nameRules_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("name");

    QTest::newRow("the title") << "Example Domain"
                               << "http://example.com/"
                               << "Example Domain";
    // Among the rows here, only / and NUL in a title are replaced; characters that other systems
    // forbid in file names pass through.
    QTest::newRow("colon and question mark are fine on Linux") << "What? Why: because"
                                                               << "http://a.example/"
                                                               << "What? Why: because";
    // When the title equals the address, the name comes from the address's host.
    QTest::newRow("title is the address: host") << "http://www.example.com/a/b.html"
                                                << "http://www.example.com/a/b.html"
                                                << "www.example.com";
    QTest::newRow("title is the address without a path: last character lost")
        << "http://example.com"
        << "http://example.com"
        << "example.co";
    QTest::newRow("secure scheme: empty name") << "https://example.com/x"
                                               << "https://example.com/x"
                                               << "";
    QTest::newRow("no page") << ""
                             << ""
                             << "";
    // The title-equals-address comparison is case-sensitive, so this title is kept, and each of
    // its three slashes becomes an underscore.
    QTest::newRow("same apart from case: the title") << "HTTP://Example.com/"
                                                     << "http://example.com/"
                                                     << "HTTP:__Example.com_";
    QTest::newRow("slash in a title") << "Either/Or - News"
                                      << "http://n.example/"
                                      << "Either_Or - News";
    // A QChar(0) inside the title becomes an underscore, as a slash does.
    QTest::newRow("NUL in a title") << QString("a") + QChar(0) + "b"
                                    << "http://n.example/"
                                    << "a_b";
    QTest::newRow("other characters kept")
        << QString::fromUtf8(" *<>|\\\"\xc3\xa9 ") << "http://n.example/"
        << QString::fromUtf8(" *<>|\\\"\xc3\xa9 ");
}

void ShortcutTest::nameRules()
{
    QFETCH(QString, title);
    QFETCH(QString, address);
    QFETCH(QString, name);
    QCOMPARE(ShortcutName(title, address), name);
}

void ShortcutTest::longTitleStillFitsOneFileName()
{
    // Three bytes a character in UTF-8, and a character outside the BMP right at the cut.
    const QString title =
        QString(82, QChar(0x4E2D)) + QString::fromUcs4(U"\U0001F600") + QStringLiteral("tail");
    const QString name = ShortcutName(title, "http://long.example/");
    // Measured in UTF-8 bytes with the extension included, since the 255 limit applies to the
    // whole encoded file name.
    QVERIFY((name + ".Url").toUtf8().size() <= 255);
    // More than 80 QChars shows the cut keeps nearly all the three-byte text instead of discarding
    // it wholesale.
    QVERIFY(name.size() > 80);
    QVERIFY(title.startsWith(name));
    // A trailing high surrogate would mean U+1F600 was split in half.
    QVERIFY(!name.back().isHighSurrogate());

    // The title is doubled so that WriteShortcut itself, not just ShortcutName, must shorten the
    // name. Exactly one file must appear, and it must read back the address.
    Globals.CurrentTitle = title + title;
    Globals.CurrentUrl = "http://long.example/";
    QVERIFY(WriteShortcut(dir_->path() + "/"));
    const QStringList files = QDir(dir_->path()).entryList(QDir::Files);
    QCOMPARE(files.size(), 1);
    QCOMPARE(ReadShortcutUrl(dir_->filePath(files.first())), Globals.CurrentUrl);
}

void ShortcutTest::writeThenReadGivesBackTheAddress_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("file");

    QTest::newRow("plain") << "Example"
                           << "http://example.com/"
                           << "Example.Url";
    QTest::newRow("query string") << "Results"
                                  << "https://s.example/find?q=a=b&x=1"
                                  << "Results.Url";
    // The expected file names follow the ShortcutName rules, with ".Url" appended.
    QTest::newRow("title is the address") << "http://h.example/p/q"
                                          << "http://h.example/p/q"
                                          << "h.example.Url";
    // An empty name leaves a file called just ".Url".
    QTest::newRow("secure scheme title is the address") << "https://h.example/"
                                                        << "https://h.example/"
                                                        << ".Url";
    QTest::newRow("slash in the title") << "AC/DC"
                                        << "http://band.example/"
                                        << "AC_DC.Url";
    QTest::newRow("no page") << ""
                             << ""
                             << ".Url";
    QTest::newRow("non-ASCII") << QString::fromUtf8("Caf\xc3\xa9 \xe2\x80\x93 news")
                               << QString::fromUtf8("http://xn--caf-dma.example/\xc3\xa9")
                               << QString::fromUtf8("Caf\xc3\xa9 \xe2\x80\x93 news.Url");
}

void ShortcutTest::writeThenReadGivesBackTheAddress()
{
    QFETCH(QString, title);
    QFETCH(QString, address);
    QFETCH(QString, file);
    Globals.CurrentTitle = title;
    Globals.CurrentUrl = address;
    QVERIFY(WriteShortcut(dir_->path() + "/"));
    // Exactly this one file must exist. QDir::Hidden is needed because ".Url" starts with a dot
    // and would otherwise be left out of the listing.
    QCOMPARE(QDir(dir_->path()).entryList(QDir::Files | QDir::Hidden), QStringList{file});
    QCOMPARE(ReadShortcutUrl(dir_->filePath(file)), address);
}

void ShortcutTest::writeReplacesAndWritesTheFourLines()
{
    // The old content is longer than the new file, which checks that WriteShortcut truncates
    // rather than overwriting only the start.
    const QString path = writeFile("Page.Url", "old content that is longer than the new one\n");
    Globals.CurrentTitle = "Page";
    Globals.CurrentUrl = "http://p.example/?a=1";
    QVERIFY(WriteShortcut(dir_->path() + "/"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // Exact bytes: four CRLF-ended lines, with the address under both BASEURL and URL.
    QCOMPARE(file.readAll(), QByteArray("[Default]\r\nBASEURL=http://p.example/?a=1\r\n"
                                        "[InternetShortcut]\r\nURL=http://p.example/?a=1\r\n"));
}

void ShortcutTest::writeFailsWithoutAFolder()
{
    Globals.CurrentTitle = "Page";
    Globals.CurrentUrl = "http://p.example/";
    // A folder that does not exist is not created, and WriteShortcut returns false.
    QVERIFY(!WriteShortcut(dir_->filePath("missing") + "/"));
    // No folder shown: nothing is written, and certainly not at the root.
    QVERIFY(!WriteShortcut(QString()));
}

void ShortcutTest::favoritesFolderIsCreated()
{
    const QByteArray oldHome = qgetenv("HOME");
    // HOME points at the temporary folder so the default location lands inside it; the old value
    // is put back at the end.
    qputenv("HOME", dir_->path().toUtf8());
    qunsetenv("QUILLMERE_FAVORITES");
    // Without QUILLMERE_FAVORITES, the folder is HOME/Favorites, and the call creates it.
    QCOMPARE(favoritesFolder(), dir_->filePath("Favorites"));
    QVERIFY(QFileInfo(dir_->filePath("Favorites")).isDir());

    // The variable overrides HOME, and the missing "elsewhere" parent is created along with Favs.
    qputenv("QUILLMERE_FAVORITES", dir_->filePath("elsewhere/Favs").toUtf8());
    QCOMPARE(favoritesFolder(), dir_->filePath("elsewhere/Favs"));
    QVERIFY(QFileInfo(dir_->filePath("elsewhere/Favs")).isDir());

    // A file where the folder should be: no folder to show.
    writeFile("blocked", "x");
    qputenv("QUILLMERE_FAVORITES", dir_->filePath("blocked").toUtf8());
    // A file standing at the path gives an empty result: the same empty folder that
    // writeFailsWithoutAFolder shows WriteShortcut refuses.
    QCOMPARE(favoritesFolder(), QString());
    qunsetenv("QUILLMERE_FAVORITES");
    qputenv("HOME", oldHome);
}

QTEST_GUILESS_MAIN(ShortcutTest)
#include "ShortcutTest.moc"
