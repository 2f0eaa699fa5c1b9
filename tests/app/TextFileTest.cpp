#include "app/TextFile.h"

#include "AsNobody.h"
#include "FileSizeLimit.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <sys/stat.h>
#include <unistd.h>

class TextFileTest : public QObject
{
    Q_OBJECT
private slots:
    void splitsLines_data();
    void splitsLines();
    void decodesUtf8AndFallsBackToWindows1252();
    void writesCrLfAtomically();
    void firstLineStartingWithMarkSurvives();
    void failedWriteKeepsOldFile();
    void fullDiskKeepsOldFile();
    void writesThroughLinksToFilesOnly_data();
    void writesThroughLinksToFilesOnly();
    void resolvesNamesWithoutCase();
};

void TextFileTest::splitsLines_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("empty") << QByteArray() << QStringList();
    QTest::newRow("crlf") << QByteArray("a\r\nb\r\n") << QStringList{"a", "b"};
    QTest::newRow("lf, no final end") << QByteArray("a\nb") << QStringList{"a", "b"};
    QTest::newRow("blank lines kept") << QByteArray("\r\n\r\nx\r\n") << QStringList{"", "", "x"};
    QTest::newRow("lone cr stays") << QByteArray("a\rb\n") << QStringList{"a\rb"};
    QTest::newRow("nul inside") << QByteArray("a\0b\n", 4)
                                << QStringList{QString("a") + QChar(0) + "b"};
    QTest::newRow("byte order mark dropped") << QByteArray("\xef\xbb\xbf"
                                                           "a\r\n")
                                             << QStringList{"a"};
    QTest::newRow("a second mark is a character") << QByteArray("\xef\xbb\xbf\xef\xbb\xbf"
                                                                "a")
                                                  << QStringList{QStringLiteral("\uFEFFa")};
    QTest::newRow("mixed file, a mark and a Windows-1252 line")
        << QByteArray("\xef\xbb\xbf"
                      "caf\xc3\xa9\r\ncaf\xe9\r\n")
        << QStringList{QStringLiteral("café"), QStringLiteral("café")};
}

void TextFileTest::splitsLines()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, lines);
    QCOMPARE(TextFile::splitLines(bytes), lines);
}

void TextFileTest::decodesUtf8AndFallsBackToWindows1252()
{
    QCOMPARE(TextFile::decode("caf\xc3\xa9"), QString::fromUtf8("caf\xc3\xa9"));
    // 0xE9 alone is not UTF-8: Windows-1252 é; 0x80 is the euro sign there.
    QCOMPARE(TextFile::decode("caf\xe9 \x80"), QString::fromUtf8("caf\xc3\xa9 \xe2\x82\xac"));
}

void TextFileTest::writesCrLfAtomically()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("x.ini");
    QVERIFY(!TextFile::writeLines(path, {"one", "two\nthree", ""}));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("one\r\ntwo three\r\n\r\n"));
    const TextFile::ReadResult back = TextFile::readLines(path);
    QVERIFY(back.exists && !back.error);
    QCOMPARE(back.lines, (QStringList{"one", "two three", ""}));
}

// The reader drops a byte order mark at the start of a file, so a first line that itself
// begins with U+FEFF lost that character on the way through the file.
void TextFileTest::firstLineStartingWithMarkSurvives()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("x.ini");
    for (const QStringList &lines :
         {QStringList{QStringLiteral("\uFEFF")}, QStringList{QStringLiteral("\uFEFFTitle"), "b"}}) {
        QVERIFY(!TextFile::writeLines(path, lines));
        QCOMPARE(TextFile::readLines(path).lines, lines);
    }
    QVERIFY(!TextFile::writeLines(path, {"plain"}));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("plain\r\n")); // no mark where none is needed
}

void TextFileTest::failedWriteKeepsOldFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("keep.ini");
    QVERIFY(!TextFile::writeLines(path, {"old"}));
    QFile(dir.path()).setPermissions(QFile::ReadOwner | QFile::ExeOwner);
    const auto error = [&] {
        const AsNobody nobody;
        return TextFile::writeLines(path, {"new"});
    }();
    QFile(dir.path()).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    if (!error)
        QSKIP("running as a user who may write anywhere");
    QCOMPARE(TextFile::readLines(path).lines, QStringList{"old"});
}

// The bytes wait in a buffer until the file is closed: a disk that fills up then must not leave a
// cut-off file in place of the old one.
void TextFileTest::fullDiskKeepsOldFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("keep.ini");
    QVERIFY(!TextFile::writeLines(path, {"old"}));
    std::optional<QString> error;
    {
        const FileSizeLimit full(8);
        error = TextFile::writeLines(path, {"a longer line than the disk can take", "and more"});
    }
    QVERIFY(error);
    QVERIFY2(error->contains("keep.ini"), qPrintable(*error));
    QCOMPARE(TextFile::readLines(path).lines, QStringList{"old"});
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"keep.ini"});
}

void TextFileTest::resolvesNamesWithoutCase()
{
    QTemporaryDir dir;
    QVERIFY(!TextFile::writeLines(dir.filePath("WebPageList.INI"), {"x"}));
    QCOMPARE(TextFile::resolveNoCase(dir.path(), "WebPageList.Ini"),
             dir.filePath("WebPageList.INI"));
    QCOMPARE(TextFile::resolveNoCase(dir.path(), "Missing.Ini"), dir.filePath("Missing.Ini"));
    const TextFile::ReadResult missing = TextFile::readLines(dir.filePath("Missing.Ini"));
    QVERIFY(!missing.exists && !missing.error);
    QDir(dir.path()).mkdir("AFolder");
    QVERIFY(TextFile::readLines(dir.filePath("AFolder")).error);
}

void TextFileTest::writesThroughLinksToFilesOnly_data()
{
    // The save's name, links made before it as name and target, and the file that must then
    // hold the new text (empty when the save is refused and nothing may change).
    QTest::addColumn<QStringList>("links");
    QTest::addColumn<QString>("written");
    QTest::newRow("a link to a file") << QStringList{"save.ini", "real.ini"} << "real.ini";
    QTest::newRow("a link into another folder")
        << QStringList{"save.ini", "sub/real.ini"} << "sub/real.ini";
    QTest::newRow("a chain of links")
        << QStringList{"save.ini", "mid.ini", "mid.ini", "sub/real.ini"} << "sub/real.ini";
    QTest::newRow("a link to nothing yet")
        << QStringList{"save.ini", "sub/new.ini"} << "sub/new.ini";
    QTest::newRow("a link to a folder") << QStringList{"save.ini", "sub"} << QString();
    QTest::newRow("a link to a pipe") << QStringList{"save.ini", "pipe"} << QString();
    QTest::newRow("a link to a link to a pipe")
        << QStringList{"save.ini", "mid.ini", "mid.ini", "pipe"} << QString();
    QTest::newRow("a loop of links")
        << QStringList{"save.ini", "mid.ini", "mid.ini", "save.ini"} << QString();
}

// People keep settings in linked folders: a link to a file is saved through, atomically, and
// stays a link. Anything else would become a text file in place of a folder, pipe or device.
void TextFileTest::writesThroughLinksToFilesOnly()
{
    QFETCH(QStringList, links);
    QFETCH(QString, written);
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir("sub"));
    QVERIFY(!TextFile::writeLines(dir.filePath("real.ini"), {"old"}));
    QVERIFY(!TextFile::writeLines(dir.filePath("sub/real.ini"), {"old"}));
    QVERIFY(::mkfifo(QFile::encodeName(dir.filePath("pipe")).constData(), 0644) == 0);
    // Targets relative to the link's own folder, as the system reads them.
    for (qsizetype i = 0; i + 1 < links.size(); i += 2)
        QVERIFY(::symlink(QFile::encodeName(links.at(i + 1)).constData(),
                          QFile::encodeName(dir.filePath(links.at(i))).constData()) == 0);
    const QString save = dir.filePath(links.first());
    const auto error = TextFile::writeLines(save, {"new"});
    QVERIFY(QFileInfo(save).isSymLink());
    if (written.isEmpty()) {
        QVERIFY(error);
        QCOMPARE(TextFile::readLines(dir.filePath("real.ini")).lines, QStringList{"old"});
        QCOMPARE(TextFile::readLines(dir.filePath("sub/real.ini")).lines, QStringList{"old"});
        QVERIFY(QFileInfo(dir.filePath("sub")).isDir());
        QCOMPARE(QFileInfo(dir.filePath("pipe")).isFile(), false);
        return;
    }
    QVERIFY2(!error, qPrintable(error.value_or(QString())));
    QCOMPARE(TextFile::readLines(dir.filePath(written)).lines, QStringList{"new"});
    // Nothing is left beside the file it wrote.
    QCOMPARE(QDir(dir.filePath("sub")).entryList(QDir::Files).size(),
             written == "sub/new.ini" ? 2 : 1);
}

QTEST_GUILESS_MAIN(TextFileTest)
#include "TextFileTest.moc"
