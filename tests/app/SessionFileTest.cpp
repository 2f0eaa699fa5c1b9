/*
 * Tests how SessionFile keeps the open windows' addresses in session.ini in its folder: a marker
 * line, RUNNING or CLOSED, followed by one address per line. lostAddresses reads what a run that
 * never closed left behind. setAddresses writes the first change at once and spaces later ones
 * through a child timer, and markClosed writes CLOSED at the end. Each test reads the file back
 * through TextFile to see what reached the disk. Inode numbers and folder permissions show whether
 * a save replaced the file or failed.
 */
#include "app/SessionFile.h"

#include "AsNobody.h"
#include "Settled.h"
#include "app/TextFile.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <sys/stat.h>

// The open windows' addresses, kept while the program runs and offered again after a crash.
class SessionFileTest : public QObject
{
    Q_OBJECT
private slots:
    void lostAddressesFromFile_data();
    void lostAddressesFromFile();
    void firstChangeIsWrittenAtOnceLaterOnesSpaced();
    void orderlyCloseLeavesNothingToOffer();
    void runWithoutWindowsLeavesAClosedFileAlone();
    void failedWriteKeepsTheOldFileAndIsReportedOnce();

private:
    // Reads what the disk holds at session.path(), not what the session keeps in memory, so a
    // write still waiting for its timer does not show.
    static QStringList fileLines(const SessionFile &session)
    {
        return TextFile::readLines(session.path()).lines;
    }
};

void SessionFileTest::lostAddressesFromFile_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("no file") << QByteArray() << QStringList();
    QTest::newRow("running") << QByteArray("RUNNING\r\nhttp://a/\r\nfile:///tmp/b.html\r\n")
                             << QStringList{"http://a/", "file:///tmp/b.html"};
    // The marker is matched in any case and each address is trimmed; blank lines give no address.
    QTest::newRow("running in any case, blank lines skipped")
        << QByteArray("running\n\n  http://a/  \n") << QStringList{"http://a/"};
    QTest::newRow("closed") << QByteArray("CLOSED\r\n") << QStringList();
    // CLOSED offers nothing, even when addresses still follow it.
    QTest::newRow("closed with leftovers")
        << QByteArray("CLOSED\r\nhttp://a/\r\n") << QStringList();
    QTest::newRow("running, no windows") << QByteArray("RUNNING\r\n") << QStringList();
    // The explicit length keeps the zero byte inside the data, where a plain C string would end.
    QTest::newRow("garbage") << QByteArray("\xff\xfe\x00\x01RUNNING\r\nx", 13) << QStringList();
    // 0xE9 alone is not UTF-8, so the line falls back to Windows-1252 and é comes back.
    QTest::newRow("Windows-1252 line") << QByteArray("RUNNING\r\nhttp://a/caf\xe9\r\n")
                                       << QStringList{QString::fromUtf8("http://a/café")};
}

void SessionFileTest::lostAddressesFromFile()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, expected);
    QTemporaryDir dir;
    SessionFile session(dir.path());
    // An empty row stands for no file at all, not an empty file.
    if (!bytes.isEmpty()) {
        QFile file(dir.filePath("session.ini"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    QCOMPARE(session.lostAddresses(), expected);
}

void SessionFileTest::firstChangeIsWrittenAtOnceLaterOnesSpaced()
{
    QTemporaryDir dir;
    SessionFile session(dir.path());
    // The first change skips the spacing and is on disk before setAddresses returns.
    session.setAddresses({"http://a/"});
    QCOMPARE(fileLines(session), (QStringList{"RUNNING", "http://a/"}));
    QCOMPARE(session.lostAddresses(), QStringList{"http://a/"});

    // Changes inside the second wait; only the last of them is written.
    session.setAddresses({"http://a/", "http://b/"});
    session.setAddresses({"http://c/"});
    QCOMPARE(fileLines(session), (QStringList{"RUNNING", "http://a/"}));
    QTRY_COMPARE_WITH_TIMEOUT(fileLines(session), (QStringList{"RUNNING", "http://c/"}), 5000);

    // An empty list leaves only the marker, which offers no address to bring back.
    session.setAddresses({});
    QTRY_COMPARE_WITH_TIMEOUT(fileLines(session), QStringList{"RUNNING"}, 5000);
    QVERIFY(session.lostAddresses().isEmpty());
}

void SessionFileTest::orderlyCloseLeavesNothingToOffer()
{
    QTemporaryDir dir;
    SessionFile session(dir.path());
    session.setAddresses({"http://a/"});
    session.setAddresses({"http://b/"}); // still waiting when the program closes
    // nullopt means success: CLOSED is written at once, and the change to b that was still waiting
    // never reaches the file.
    QCOMPARE(session.markClosed(), std::nullopt);
    QCOMPARE(fileLines(session), QStringList{"CLOSED"});
    // Windows taken down with the frame change nothing any more.
    session.setAddresses({});
    // Lets any queued timer event run, so a late write after the close would show here.
    QVERIFY(postedEventsDelivered());
    QCOMPARE(fileLines(session), QStringList{"CLOSED"});
    QVERIFY(SessionFile(dir.path()).lostAddresses().isEmpty());
}

// A file that already says the last run closed in order is not written again by a run that
// never had a window to keep.
void SessionFileTest::runWithoutWindowsLeavesAClosedFileAlone()
{
    QTemporaryDir dir;
    // A first run leaves a CLOSED file whose inode the later run is compared against.
    QVERIFY(!SessionFile(dir.path()).markClosed());
    const QString path = SessionFile(dir.path()).path();
    // A save puts a new file in place: another inode.
    auto inode = [&path] {
        struct stat info = {};
        return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_ino : 0;
    };
    const auto written = inode();
    {
        SessionFile session(dir.path());
        QVERIFY(session.lostAddresses().isEmpty());
        session.setAddresses({});
        // With no window ever kept, markClosed succeeds without saving, so the inode stays the
        // same.
        QCOMPARE(session.markClosed(), std::nullopt);
    }
    QCOMPARE(inode(), written);

    // Once a window was kept, the end marks the file closed again.
    SessionFile session(dir.path());
    session.lostAddresses();
    session.setAddresses({"http://a/"});
    QCOMPARE(session.markClosed(), std::nullopt);
    QCOMPARE(fileLines(session), QStringList{"CLOSED"});
}

void SessionFileTest::failedWriteKeepsTheOldFileAndIsReportedOnce()
{
    QTemporaryDir dir;
    SessionFile session(dir.path());
    // A 10 ms spacing makes the timer retry often enough to count within the test's wait.
    session.setMinimumSpacing(10);
    QSignalSpy failures(&session, &SessionFile::writeFailed);
    session.setAddresses({"http://a/"});
    // Without write permission on the folder, no new file can be put in place of session.ini.
    QVERIFY(QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner));
    {
        const AsNobody nobody;
        if (QFile(dir.filePath("probe")).open(QIODevice::WriteOnly))
            QSKIP("Running as a user who may write anywhere");
        auto *spacing = session.findChild<QTimer *>();
        QVERIFY(spacing);
        QSignalSpy retries(spacing, &QTimer::timeout);
        session.setAddresses({"http://b/"});
        QTRY_COMPARE(failures.size(), 1);
        QTRY_VERIFY(retries.size() >= 3);
        // At least three retries have failed by now, yet writeFailed was sent only once.
        QCOMPARE(failures.size(), 1);
    }
    QCOMPARE(session.lostAddresses(), QStringList{"http://a/"});
    QVERIFY(
        QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    // No new setAddresses call is made: a later retry writes b once the folder is writable again.
    QTRY_COMPARE(session.lostAddresses(), QStringList{"http://b/"});
}

QTEST_GUILESS_MAIN(SessionFileTest)
#include "SessionFileTest.moc"
