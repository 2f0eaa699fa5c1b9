/*
 * Tests of SingleInstance, which lets one start per program folder claim it as First, while a
 * later start gets Second and hands its addresses over a local socket to the first. Each test
 * claims a temporary folder, calls listen and watches addressesReceived with a QSignalSpy, while
 * later starts run on threads through startLater or in forked children. Every test that expects a
 * served hand-over calls claim, then listen, then handOver. The cases cover waiting for a slow
 * first start, one socket name for one folder, taking over stale leftovers, dropping malformed
 * input, freeing the folder on destruction, where the socket lives, and refusing peers of another
 * user; the last two tests skip unless run as root.
 */
#include "shell/SingleInstance.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QProcess>
#include <QSignalSpy>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>
#include <cstring>
#include <functional>
#include <future>
#include <signal.h>
#include <sys/fsuid.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// A later start runs in another process; a thread of its own stands in for it here, since the
// hand-over blocks while the first program answers from its event loop.
std::future<std::optional<QString>> startLater(const QString &appDir, const QStringList &addresses)
{
    // std::launch::async forces a real thread; a deferred task would run on the test thread at
    // get(), where the first program's event loop could not answer it.
    return std::async(std::launch::async, [appDir, addresses]() -> std::optional<QString> {
        SingleInstance later(appDir);
        // A wrong role comes back as text, so it fails the comparison with std::nullopt like any
        // other hand-over error.
        if (later.claim() != SingleInstance::Role::Second)
            return QStringLiteral("the later start claimed the folder");
        return later.handOver(addresses, 10000);
    });
}

bool ready(const std::future<std::optional<QString>> &future)
{
    // A zero wait only polls, so the QTRY loops that call this keep turning the event loop between
    // checks.
    return future.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

QString socketPath(const QString &appDir)
{
    return SingleInstance::serverName(appDir);
}

int modeOf(const QString &path)
{
    struct stat info = {};
    // lstat reports a symbolic link itself rather than its target, and a missing path gives -1;
    // the mask keeps the permission bits plus setuid, setgid and sticky, so a folder made with
    // chmod 0700 yields 0700.
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 ? int(info.st_mode & 07777)
                                                                    : -1;
}

// Runs body in a child process and returns its exit code; the parent's event loop keeps
// turning meanwhile, so the program under test can answer it.
int inChild(const std::function<int()> &body)
{
    // The child leaves through _exit, so its copy of the parent skips exit handlers and static
    // destructors.
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(body());
    int status = -1;
    QDeadlineTimer deadline(20000);
    // WNOHANG returns 0 while the child still runs, so the loop polls every 20 ms for up to 20
    // seconds, with qWait serving events in between.
    while (::waitpid(child, &status, WNOHANG) == 0 && !deadline.hasExpired())
        QTest::qWait(20);
    // A child still running at the deadline is killed and reaped, and -1 keeps a timeout apart
    // from any code body returns.
    if (deadline.hasExpired()) {
        ::kill(child, SIGKILL);
        ::waitpid(child, &status, 0);
        return -1;
    }
    // A child ended by a signal also yields -1.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

sockaddr_un addressOf(const QString &path)
{
    sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    const QByteArray name = QFile::encodeName(path);
    // The name's bytes are copied without a terminator; the zero-filled struct supplies the NUL
    // after a name shorter than sun_path.
    std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
    return address;
}

// The user id the tests switch to for acting as another user, which the comments call nobody; the
// listener test expects it in the error text.
constexpr uid_t Nobody = 65534;

} // namespace

// One program per program folder, and what a second start does.
class SingleInstanceTest : public QObject
{
    Q_OBJECT
private slots:
    void secondStartHandsItsAddressesOver();
    void nameFollowsTheFolderNotItsSpelling();
    void crashLeftoversAreTakenOver();
    void foreignBytesAreDropped();
    void folderIsFreeAgainWhenTheFirstEnds();
    void socketLivesWhereOnlyItsUserMayEnter();
    void anotherUsersListenerGetsNothing();
    void anotherUsersConnectionIsRefused();
};

void SingleInstanceTest::secondStartHandsItsAddressesOver()
{
    QTemporaryDir dir;
    SingleInstance first(dir.path());
    QCOMPARE(first.claim(), SingleInstance::Role::First);
    QSignalSpy received(&first, &SingleInstance::addressesReceived);

    // A later start while the first is still starting up waits for it instead of giving up.
    auto later = startLater(dir.path(), {"http://a/", "file:///tmp/x y.html", " ", "two\nlines"});
    // The first has claimed but not yet listened, so after 300 ms the later start must still be
    // waiting rather than failed.
    QTest::qWait(300);
    QVERIFY(!ready(later));
    first.listen();
    QCOMPARE(first.errorString(), QString());
    QTRY_VERIFY_WITH_TIMEOUT(ready(later), 10000);
    QCOMPARE(later.get(), std::nullopt);
    QCOMPARE(received.size(), 1);
    // The whitespace-only entry is dropped and the embedded newline becomes a space, so four
    // addresses arrive as three.
    QCOMPARE(received.at(0).at(0).toStringList(),
             (QStringList{"http://a/", "file:///tmp/x y.html", "two lines"}));

    // A start without addresses still reaches the running program, which comes to the front.
    auto empty = startLater(dir.path(), {});
    QTRY_VERIFY_WITH_TIMEOUT(ready(empty), 10000);
    QCOMPARE(empty.get(), std::nullopt);
    QCOMPARE(received.size(), 2);
    QCOMPARE(received.at(1).at(0).toStringList(), QStringList());
}

void SingleInstanceTest::nameFollowsTheFolderNotItsSpelling()
{
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir("a"));
    QVERIFY(QDir(dir.path()).mkdir("b"));
    QVERIFY(QFile::link(dir.filePath("a"), dir.filePath("link")));
    const QString name = SingleInstance::serverName(dir.filePath("a"));
    // The name is a socket path whose file name carries a fixed prefix.
    QVERIFY(QFileInfo(name).fileName().startsWith("quillmere-"));
    // A trailing slash, a detour through .., and a symbolic link all resolve to the same folder
    // and so to the same name.
    QCOMPARE(SingleInstance::serverName(dir.filePath("a/")), name);
    QCOMPARE(SingleInstance::serverName(dir.filePath("b/../a")), name);
    QCOMPARE(SingleInstance::serverName(dir.filePath("link")), name);
    QVERIFY(SingleInstance::serverName(dir.filePath("b")) != name);
}

void SingleInstanceTest::crashLeftoversAreTakenOver()
{
    QTemporaryDir dir;
    // A program killed outright leaves its lock, naming a process that is gone, and its socket.
    QProcess gone;
    gone.start("true");
    QVERIFY(gone.waitForStarted());
    // The process has already exited, so the lock written next names a pid that no longer runs.
    const qint64 pid = gone.processId();
    QVERIFY(gone.waitForFinished());
    QFile lock(dir.filePath("Quillmere.lock"));
    QVERIFY(lock.open(QIODevice::WriteOnly));
    // Pid, a fixed program name and this machine's host name, one per line, form the leftover lock
    // that claim must see as stale.
    lock.write(QByteArray::number(pid) + "\nquillmere\n" + QSysInfo::machineHostName().toUtf8() +
               "\n");
    lock.close();
    // An empty regular file occupies the socket path; listen must clear it and still report no
    // error.
    QFile socket(socketPath(dir.path()));
    QVERIFY(socket.open(QIODevice::WriteOnly));
    socket.close();

    SingleInstance first(dir.path());
    QCOMPARE(first.claim(), SingleInstance::Role::First);
    first.listen();
    QCOMPARE(first.errorString(), QString());
    QSignalSpy received(&first, &SingleInstance::addressesReceived);
    auto later = startLater(dir.path(), {"http://a/"});
    QTRY_VERIFY_WITH_TIMEOUT(ready(later), 10000);
    QCOMPARE(later.get(), std::nullopt);
    QCOMPARE(received.size(), 1);
}

void SingleInstanceTest::foreignBytesAreDropped()
{
    QTemporaryDir dir;
    SingleInstance first(dir.path());
    QCOMPARE(first.claim(), SingleInstance::Role::First);
    first.listen();
    QSignalSpy received(&first, &SingleInstance::addressesReceived);

    QLocalSocket stranger;
    stranger.connectToServer(SingleInstance::serverName(dir.path()));
    QVERIFY(stranger.waitForConnected(5000));
    // Bytes that are not the hand-over request must make the first program close the connection
    // without emitting anything.
    stranger.write("GET / HTTP/1.0\r\n\r\n");
    QTRY_COMPARE(stranger.state(), QLocalSocket::UnconnectedState);
    QCOMPARE(received.size(), 0);

    // The first program still serves a real start afterwards.
    auto later = startLater(dir.path(), {"http://a/"});
    QTRY_VERIFY_WITH_TIMEOUT(ready(later), 10000);
    QCOMPARE(later.get(), std::nullopt);
    QCOMPARE(received.size(), 1);
}

void SingleInstanceTest::folderIsFreeAgainWhenTheFirstEnds()
{
    QTemporaryDir dir;
    {
        SingleInstance first(dir.path());
        QCOMPARE(first.claim(), SingleInstance::Role::First);
        first.listen();
    }
    SingleInstance next(dir.path());
    QCOMPARE(next.claim(), SingleInstance::Role::First);
    next.listen();
    QCOMPARE(next.errorString(), QString());
}

void SingleInstanceTest::socketLivesWhereOnlyItsUserMayEnter()
{
    QTemporaryDir dir;
    QTemporaryDir base;
    const QString runtime = base.filePath("runtime");
    const QString open = base.filePath("open");
    QVERIFY(QDir().mkpath(runtime) && QDir().mkpath(open));
    // runtime is private to its owner, while open is readable and enterable by everyone.
    QVERIFY(::chmod(QFile::encodeName(runtime).constData(), 0700) == 0);
    QVERIFY(::chmod(QFile::encodeName(open).constData(), 0755) == 0);
    const QByteArray savedRuntime = qgetenv("XDG_RUNTIME_DIR");
    const QByteArray savedTemp = qgetenv("TMPDIR");
    // TMPDIR points at base, so the fallback folder quillmere-<euid> is made inside the temporary
    // tree.
    qputenv("TMPDIR", QFile::encodeName(base.path()));
    const QString own = base.filePath(QStringLiteral("quillmere-%1").arg(::geteuid()));

    // XDG_RUNTIME_DIR, or a private folder of the user's own when it is unset or open to others.
    const struct
    {
        const char *runtime;
        QString folder;
    } cases[] = {{"runtime", runtime}, {"", own}, {"open", own}};
    for (const auto &row : cases) {
        // An empty string marks the row where the variable is unset.
        if (*row.runtime)
            qputenv("XDG_RUNTIME_DIR", QFile::encodeName(base.filePath(row.runtime)));
        else
            qunsetenv("XDG_RUNTIME_DIR");
        SingleInstance first(dir.path());
        QCOMPARE(first.claim(), SingleInstance::Role::First);
        first.listen();
        QCOMPARE(first.errorString(), QString());
        const QString socket = SingleInstance::serverName(dir.path());
        QCOMPARE(QFileInfo(socket).path(), row.folder);
        QVERIFY(QFileInfo(socket).exists());
        // Whichever folder holds the socket must have no group or other permission bits.
        QCOMPARE(modeOf(row.folder) & 077, 0);
        QSignalSpy received(&first, &SingleInstance::addressesReceived);
        auto later = startLater(dir.path(), {"http://a/"});
        QTRY_VERIFY_WITH_TIMEOUT(ready(later), 10000);
        QCOMPARE(later.get(), std::nullopt);
        QCOMPARE(received.size(), 1);
    }

    // A private folder name taken by something not private is not used, nor made private.
    qunsetenv("XDG_RUNTIME_DIR");
    // own is left from the earlier rows; it is rebuilt open to everyone.
    QVERIFY(QDir(own).removeRecursively());
    QVERIFY(QDir().mkpath(own));
    QVERIFY(::chmod(QFile::encodeName(own).constData(), 0777) == 0);
    QString why;
    QCOMPARE(SingleInstance::socketFolder(&why), QString());
    QVERIFY2(why.contains("other users"), qPrintable(why));
    // The rejected folder keeps its 0777, showing socketFolder did not chmod it.
    QCOMPARE(modeOf(own), 0777);
    SingleInstance nowhere(dir.path());
    QCOMPARE(nowhere.claim(), SingleInstance::Role::First);
    // claim still succeeds without a socket folder, but listen must report an error.
    nowhere.listen();
    QVERIFY(!nowhere.errorString().isEmpty());
    QVERIFY(QDir(own).removeRecursively());
    // own becomes a symbolic link to the 0755 folder, which must also be refused.
    QVERIFY(QFile::link(open, own));
    QCOMPARE(SingleInstance::socketFolder(&why), QString());
    QVERIFY(QFile::remove(own));

    qputenv("TMPDIR", savedTemp);
    if (savedRuntime.isEmpty())
        qunsetenv("XDG_RUNTIME_DIR");
    else
        qputenv("XDG_RUNTIME_DIR", savedRuntime);
}

void SingleInstanceTest::anotherUsersListenerGetsNothing()
{
    if (::geteuid() != 0)
        QSKIP("needs root to listen as another user");
    QTemporaryDir dir;
    const QString name = SingleInstance::serverName(dir.path());
    QVERIFY(!name.isEmpty());
    // Another user who got to listen on the name first (the folder is ours, so the child makes
    // the socket as root and listens as nobody; the kernel keeps who listened).
    int toChild[2];
    int fromChild[2];
    // fromChild carries the child's one-byte note that it is listening.
    QVERIFY(::pipe(toChild) == 0 && ::pipe(fromChild) == 0);
    const pid_t child = ::fork();
    if (child == 0) {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        const sockaddr_un address = addressOf(name);
        ::unlink(address.sun_path);
        // bind runs as root, since the folder is private to root, then setuid precedes listen so
        // the listener is nobody; any failing step exits with 2.
        if (::bind(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0 ||
            ::setuid(Nobody) != 0 || ::listen(fd, 4) != 0)
            ::_exit(2);
        // The parent's read blocks until this byte arrives, so handOver never runs before the
        // socket listens.
        [[maybe_unused]] const ssize_t ready = ::write(fromChild[1], "L", 1);
        const int peer = ::accept(fd, nullptr, nullptr);
        char bytes[256];
        // Exit code 1 means the child received bytes and 0 means the connection closed empty, so
        // status 0 proves the addresses were never sent.
        const ssize_t got = ::recv(peer, bytes, sizeof bytes, 0);
        ::_exit(got > 0 ? 1 : 0);
    }
    char listening = 0;
    QCOMPARE(::read(fromChild[0], &listening, 1), ssize_t(1));
    SingleInstance later(dir.path());
    // No claim is made; handOver goes straight to whoever listens on the name.
    const std::optional<QString> error =
        later.handOver({"http://bank.example/reset?token=1"}, 5000);
    QVERIFY(error);
    // The error must name the listener's user id.
    QVERIFY2(error->contains("65534"), qPrintable(*error));
    int status = -1;
    QCOMPARE(::waitpid(child, &status, 0), child);
    QVERIFY(WIFEXITED(status));
    QCOMPARE(WEXITSTATUS(status), 0);
    ::unlink(QFile::encodeName(name).constData());
    for (int fd : {toChild[0], toChild[1], fromChild[0], fromChild[1]})
        ::close(fd);
}

void SingleInstanceTest::anotherUsersConnectionIsRefused()
{
    if (::geteuid() != 0)
        QSKIP("needs root to connect as another user");
    QTemporaryDir dir;
    SingleInstance first(dir.path());
    QCOMPARE(first.claim(), SingleInstance::Role::First);
    first.listen();
    QCOMPARE(first.errorString(), QString());
    QSignalSpy received(&first, &SingleInstance::addressesReceived);
    const QString name = SingleInstance::serverName(dir.path());
    // Connects as nobody, still passing the folder's lock as root, and tries a real request.
    const auto connectAs = [name](uid_t user) {
        return inChild([name, user] {
            // Only the effective uid changes, so the connection carries nobody; setfsuid(0) keeps
            // file access as root so the private folder can still be entered.
            if (::seteuid(user) != 0)
                return 2;
            ::setfsuid(0);
            const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
            const sockaddr_un address = addressOf(name);
            if (::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0)
                return 3;
            // Header line, one address, then an empty line; sizeof minus one leaves out the
            // string's NUL.
            const char request[] = "QUILLMERE 1\nhttp://a/\n\n";
            // MSG_NOSIGNAL turns a closed peer into an error return instead of a SIGPIPE that
            // would kill the child, and a failed send counts as refused.
            if (::send(fd, request, sizeof request - 1, MSG_NOSIGNAL) < 0)
                return 0;
            char answer[8] = {};
            // Any answer byte counts as being served; a close with no answer gives 0.
            return ::recv(fd, answer, sizeof answer, 0) > 0 ? 1 : 0;
        });
    };
    QCOMPARE(connectAs(Nobody), 0);
    QCOMPARE(received.size(), 0);
    // The same child as the program's own user is answered.
    QCOMPARE(connectAs(0), 1);
    QTRY_COMPARE(received.size(), 1);
}

// The GUI-less main provides the QCoreApplication whose event loop qWait and the QTRY macros turn.
QTEST_GUILESS_MAIN(SingleInstanceTest)
#include "SingleInstanceTest.moc"
