/*
 * Tests OfflineFolder, which lists a folder's saved-page and text files by name patterns in order
 * without regard to case, and maps a node's text to the file it opens in that folder.
 */
#include "organiser/OfflineFolder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// The saved-pages folder as the OffLine page lists it, and the files its nodes open.
class OfflineFolderTest : public QObject
{
    Q_OBJECT

private:
    static void touch(const QString &path)
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("x");
    }

private slots:
    // Only .htm, .html, .mht, .mhtml and .txt in any case are listed; the hidden file, .bak, .jpg
    // and the folder named folder.htm are left out.
    void listsPagesOnlySortedWithoutCase()
    {
        QTemporaryDir dir;
        for (const char *name : {"Zeta.HTM", "alpha.mht", "notes.txt", "photo.jpg", "Beta.html",
                                 ".hidden.htm", "page.htm.bak", "Gamma.mhtml", "delta.MHTML"})
            touch(dir.filePath(QString::fromLatin1(name)));
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("folder.htm")));
        QCOMPARE(OfflineFolder::list(dir.path()),
                 (QStringList{"alpha.mht", "Beta.html", "delta.MHTML", "Gamma.mhtml", "notes.txt",
                              "Zeta.HTM"}));
    }

    void eachPatternSearchedInTurnKeepsDoubles()
    {
        QTemporaryDir dir;
        for (const char *name : {"notes.txt", "News.htm", "other.txt"})
            touch(dir.filePath(QString::fromLatin1(name)));
        // Each pattern of "*.txt;N*" is searched in turn, so notes.txt matches both and is listed
        // twice.
        QCOMPARE(OfflineFolder::list(dir.path(), QStringLiteral("*.txt;N*")),
                 (QStringList{"News.htm", "notes.txt", "notes.txt", "other.txt"}));
    }

    void emptyOrMissingFolderListsNothing()
    {
        QTemporaryDir dir;
        QVERIFY(OfflineFolder::list(dir.path()).isEmpty());
        QVERIFY(OfflineFolder::list(dir.filePath(QStringLiteral("gone"))).isEmpty());
        // An empty path lists nothing.
        QVERIFY(OfflineFolder::list(QString()).isEmpty());
    }

    void pathForNode_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("opens");
        QTest::newRow("listed file") << "notes.txt"
                                     << "notes.txt";
        // A title with no file of that name finds the .mht file of the same name.
        QTest::newRow("saved page title finds its file") << "Daily News"
                                                         << "Daily News.mht";
        QTest::newRow("title whose file is missing stays as given") << "Lost Page"
                                                                    << "Lost Page";
    }

    void pathForNode()
    {
        QFETCH(QString, text);
        QFETCH(QString, opens);
        QTemporaryDir dir;
        touch(dir.filePath(QStringLiteral("notes.txt")));
        touch(dir.filePath(QStringLiteral("Daily News.mht")));
        // The result is always the folder, a slash and the name.
        QCOMPARE(OfflineFolder::pathForNode(dir.path(), text), dir.path() + u'/' + opens);
    }
};

QTEST_GUILESS_MAIN(OfflineFolderTest)
#include "OfflineFolderTest.moc"
