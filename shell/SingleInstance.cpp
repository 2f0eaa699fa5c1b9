/*
 * Keeps one running program per install folder and lets later starts pass their addresses to it.
 * claim() decides the role with a lock file in the program folder, and probes the socket instead
 * when no lock can be made. The first instance then calls listen() on a local socket named after a
 * hash of the folder, while a later one calls handOver(). A hand-over is a greeting line, one
 * address per line and an empty line, answered by a short acknowledgement line, and both ends
 * check that the peer runs as the same user. Requests that arrive in pieces are collected on the
 * socket until complete, and only then is addressesReceived emitted.
 */
#include "shell/SingleInstance.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QLocalSocket>
#include <QLoggingCategory>
#include <QThread>
#include <cerrno>
#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <utility>

Q_LOGGING_CATEGORY(lcInstance, "quillmere.instance")

namespace {

// The protocol's opening and acknowledgement lines; both ends compare them byte for byte.
const QByteArray greeting = QByteArrayLiteral("QUILLMERE 1\n");
const QByteArray taken = QByteArrayLiteral("OK\n");
// A hand-over is a few addresses; anything larger is not from us.
constexpr qsizetype maximumRequest = 4 * 1024 * 1024;

QString canonicalFolder(const QString &appDir)
{
    const QFileInfo info(appDir);
    const QString canonical = info.canonicalFilePath();
    // canonicalFilePath is empty for a folder that does not exist, so the cleaned absolute path
    // stands in for it. For an existing folder, two spellings of it give one name.
    return canonical.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : canonical;
}

QByteArray encodeRequest(const QStringList &addresses)
{
    QByteArray request = greeting;
    for (QString address : addresses) {
        // A line break inside an address would split it in two, or end the request early. A blank
        // address is skipped because an empty line is the terminator.
        address.replace(u'\n', u' ').replace(u'\r', u' ');
        if (!address.trimmed().isEmpty())
            request += address.toUtf8() + '\n';
    }
    // Example: addresses {"a", " "} give the greeting, then "a\n", then the final "\n".
    return request + '\n';
}

// The addresses of a whole request, or nothing while it is incomplete or when it is not ours.
std::optional<QStringList> decodeRequest(const QByteArray &bytes, bool *foreign)
{
    *foreign = !bytes.startsWith(greeting.left(bytes.size()));
    // foreign is set as soon as the bytes so far stop matching the greeting; a shorter prefix of
    // it is only incomplete. The search for the terminator starts at the greeting's own newline,
    // so a request with no addresses ends right after it. Example: with the 12-byte greeting,
    // greeting + "a\n\n" has its "\n\n" at 13. The body is then the 2 bytes from 12, "a\n", giving
    // {"a"}.
    const qsizetype end = bytes.indexOf("\n\n", greeting.size() - 1);
    if (*foreign || bytes.size() < greeting.size() || end < 0)
        return std::nullopt;
    QStringList addresses;
    const QByteArray body = bytes.mid(greeting.size(), end + 1 - greeting.size());
    for (const QByteArray &line : body.split('\n')) {
        // Lines are trimmed and blank ones dropped, the same ones encodeRequest never sends.
        const QString address = QString::fromUtf8(line).trimmed();
        if (!address.isEmpty())
            addresses.append(address);
    }
    return addresses;
}

QString systemError(int number)
{
    return QString::fromLocal8Bit(std::strerror(number));
}

QString socketFileName(const QString &appDir)
{
    const QByteArray hash =
        QCryptographicHash::hash(canonicalFolder(appDir).toUtf8(), QCryptographicHash::Sha256);
    // 32 hex characters of the hash keep the name short and fixed in length, since the whole path
    // must fit in sockaddr_un.
    return QStringLiteral("quillmere-") + QString::fromLatin1(hash.toHex().left(32));
}

// A folder only this user may enter. A link is not followed for the folder we make ourselves:
// whoever made the temporary quillmere-<uid> first could point it anywhere.
bool isPrivateFolder(const QString &path, bool followLink, QString *why)
{
    struct stat info = {};
    const QByteArray name = QFile::encodeName(path);
    // stat follows a link and checks what it points at. lstat checks the entry itself, so a link
    // then reads as not a folder.
    if ((followLink ? ::stat(name.constData(), &info) : ::lstat(name.constData(), &info)) != 0) {
        *why = systemError(errno);
        return false;
    }
    // All three checks must pass: a folder, owned by the effective user, with no group or other
    // permission bits at all.
    if (!S_ISDIR(info.st_mode))
        *why = QStringLiteral("it is not a folder");
    else if (info.st_uid != ::geteuid())
        *why = QStringLiteral("it belongs to another user");
    else if (info.st_mode & (S_IRWXG | S_IRWXO))
        *why = QStringLiteral("other users may enter it");
    else
        return true;
    return false;
}

// A socket file descriptor, closed when it goes.
struct Descriptor
{
    int fd = -1;
    ~Descriptor()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

bool connectTo(Descriptor &socket, const QString &path, QString *why)
{
    const QByteArray name = QFile::encodeName(path);
    sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    // sun_path needs room for the terminating zero, which the zeroed address supplies, so the name
    // must be strictly shorter than the field.
    if (name.isEmpty() || size_t(name.size()) >= sizeof(address.sun_path)) {
        *why = QStringLiteral("no usable place for the socket");
        return false;
    }
    std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
    // Non-blocking, so sendAll and readAnswer wait only in poll, bounded by the deadline.
    // Close-on-exec keeps the descriptor out of any program started later.
    socket.fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (socket.fd < 0 ||
        ::connect(socket.fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0) {
        *why = systemError(errno);
        // On failure fd may still hold a socket; the caller or the Descriptor closes it.
        return false;
    }
    return true;
}

bool waitFor(int fd, short events, const QDeadlineTimer &deadline)
{
    pollfd poll = {fd, events, 0};
    int ready = 0;
    // The remaining time is recomputed on each retry after a signal. A passed deadline gives a
    // zero timeout, which is a single check.
    do
        ready = ::poll(&poll, 1, int(qMax<qint64>(0, deadline.remainingTime())));
    while (ready < 0 && errno == EINTR);
    // False on a timeout and on a poll error alike.
    return ready > 0;
}

std::optional<QString> sendAll(int fd, const QByteArray &bytes, const QDeadlineTimer &deadline)
{
    qsizetype sent = 0;
    while (sent < bytes.size()) {
        if (!waitFor(fd, POLLOUT, deadline))
            return QStringLiteral("timed out");
        // MSG_NOSIGNAL makes a closed peer an EPIPE error instead of a SIGPIPE signal.
        const ssize_t written =
            ::send(fd, bytes.constData() + sent, size_t(bytes.size() - sent), MSG_NOSIGNAL);
        // EAGAIN and EINTR count as zero bytes sent, and the loop goes back to waiting.
        if (written < 0 && errno != EAGAIN && errno != EINTR)
            return systemError(errno);
        sent += qMax<ssize_t>(0, written);
    }
    return std::nullopt;
}

// The answer line, or nothing when the other end closed or did not answer in time.
std::optional<QByteArray> readAnswer(int fd, const QDeadlineTimer &deadline)
{
    QByteArray answer;
    char buffer[64];
    // Reads at most one line or 64 bytes. Anything received past the newline stays in answer, so
    // it no longer equals taken, and handOver reports a refusal.
    while (!answer.contains('\n') && answer.size() < 64) {
        if (!waitFor(fd, POLLIN, deadline))
            return std::nullopt;
        const ssize_t got = ::recv(fd, buffer, sizeof buffer, 0);
        // 0 means the other end closed the connection.
        if (got == 0 || (got < 0 && errno != EAGAIN && errno != EINTR))
            return std::nullopt;
        answer.append(buffer, qMax<ssize_t>(0, got));
    }
    return answer;
}

} // namespace

SingleInstance::SingleInstance(const QString &appDir, QObject *parent)
    : QObject(parent), lock_(QDir(appDir).filePath(QStringLiteral("Quillmere.lock")))
{
    // Without a private folder, name_ stays empty and error_ holds the reason; listen and handOver
    // then report it.
    const QString folder = socketFolder(&error_);
    if (!folder.isEmpty())
        name_ = QDir(folder).filePath(socketFileName(appDir));
    // A running program holds its lock however long it runs; only a dead owner makes it stale.
    lock_.setStaleLockTime(0);
    // Restricts the socket file to this user, on top of the peer checks on each connection.
    server_.setSocketOptions(QLocalServer::UserAccessOption);
    connect(&server_, &QLocalServer::newConnection, this, &SingleInstance::acceptConnections);
}

SingleInstance::~SingleInstance()
{
    server_.close();
}

void SingleInstance::release()
{
    server_.close();
    // The server closes first, so no hand-over is taken once the lock lets another start become
    // first.
    lock_.unlock();
}

QString SingleInstance::serverName(const QString &appDir)
{
    // The name the constructor computes, obtained without an instance and without the reason for a
    // failure.
    const QString folder = socketFolder();
    return folder.isEmpty() ? QString() : QDir(folder).filePath(socketFileName(appDir));
}

QString SingleInstance::socketFolder(QString *error)
{
    QString why;
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    // The runtime folder is used only when it is absolute and private; here a link to such a
    // folder is accepted.
    if (QDir::isAbsolutePath(runtime) && isPrivateFolder(runtime, true, &why))
        return QDir::cleanPath(runtime);
    if (!runtime.isEmpty())
        qCWarning(lcInstance, "Not using XDG_RUNTIME_DIR %s: %s", qPrintable(runtime),
                  qPrintable(why));
    const QString own =
        QDir(QDir::tempPath()).filePath(QStringLiteral("quillmere-%1").arg(::geteuid()));
    // An existing folder is accepted only if lstat then finds it private, so a link or another
    // user's folder in its place is refused.
    if (::mkdir(QFile::encodeName(own).constData(), 0700) != 0 && errno != EEXIST)
        why = systemError(errno);
    else if (isPrivateFolder(own, false, &why))
        return own;
    // error is optional; serverName passes none.
    if (error)
        *error = QStringLiteral("No private folder for the hand-over socket: %1: %2").arg(own, why);
    return {};
}

qint64 SingleInstance::peerUser(qintptr socketDescriptor)
{
    ucred credentials = {};
    socklen_t size = sizeof credentials;
    // -1 never equals a user id, so a failed query counts as another user.
    if (::getsockopt(int(socketDescriptor), SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0)
        return -1;
    return credentials.uid;
}

SingleInstance::Role SingleInstance::claim()
{
    // tryLock(0) does not wait.
    if (lock_.tryLock(0))
        return Role::First;
    // LockFailedError means another process holds the lock. Other errors mean no lock could be
    // made in the folder at all.
    if (lock_.error() == QLockFile::LockFailedError)
        return Role::Second;
    // A folder where no lock can be made: the socket alone decides.
    return otherProgramAnswers() ? Role::Second : Role::First;
}

void SingleInstance::listen()
{
    // Listening twice, or without a name, does nothing; only the missing name is logged.
    if (server_.isListening() || name_.isEmpty()) {
        if (name_.isEmpty())
            qCWarning(lcInstance, "Cannot listen for later starts: %s", qPrintable(error_));
        return;
    }
    // Whoever holds the lock owns the name, so a socket still there is a crashed program's.
    // Without a socket the program still runs; later starts then report that it does not answer.
    QLocalServer::removeServer(name_);
    if (server_.listen(name_))
        return;
    error_ = server_.errorString();
    qCWarning(lcInstance, "Cannot listen for later starts: %s", qPrintable(error_));
}

bool SingleInstance::otherProgramAnswers() const
{
    Descriptor probe;
    QString why;
    // True only if something accepts the connection and runs as this user.
    return connectTo(probe, name_, &why) && peerUser(probe.fd) == ::geteuid();
}

std::optional<QString> SingleInstance::handOver(const QStringList &addresses, int timeoutMs)
{
    if (name_.isEmpty())
        return error_;
    // One deadline covers connecting, sending and reading the answer.
    const QDeadlineTimer deadline(timeoutMs);
    Descriptor socket;
    QString why;
    // The running program may still be on its way to listening.
    while (!connectTo(socket, name_, &why)) {
        // Each failed attempt's descriptor is closed before the next, and attempts repeat every
        // 100 ms until the deadline passes.
        if (deadline.hasExpired())
            return QStringLiteral("The running Quillmere does not answer: %1").arg(why);
        ::close(std::exchange(socket.fd, -1));
        QThread::msleep(100);
    }
    const qint64 peer = peerUser(socket.fd);
    // Checked before sending, so the addresses never reach a program run by another user.
    if (peer != ::geteuid())
        return QStringLiteral("The socket %1 is held by user %2, not by you: the addresses were "
                              "not sent.")
            .arg(name_)
            .arg(peer);
    if (const auto error = sendAll(socket.fd, encodeRequest(addresses), deadline))
        return QStringLiteral("The running Quillmere did not take the addresses: %1").arg(*error);
    const std::optional<QByteArray> answer = readAnswer(socket.fd, deadline);
    if (!answer)
        return QStringLiteral("The running Quillmere did not take the addresses");
    if (*answer != taken)
        return QStringLiteral("The running Quillmere refused the addresses");
    // nullopt means delivered and acknowledged; every other outcome returns a message for the
    // user.
    return std::nullopt;
}

void SingleInstance::acceptConnections()
{
    // Drains every pending connection, since one newConnection signal can stand for several.
    while (QLocalSocket *socket = server_.nextPendingConnection()) {
        const qint64 peer = peerUser(socket->socketDescriptor());
        if (peer != ::geteuid()) {
            qCWarning(lcInstance, "Refused a connection from user %lld", peer);
            socket->abort();
            socket->deleteLater();
            continue;
        }
        // The socket deletes itself once the peer disconnects, including after the reply in
        // readRequest.
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { readRequest(socket); });
    }
}

void SingleInstance::readRequest(QLocalSocket *socket)
{
    // Bytes from earlier readyRead calls are kept in the socket's "request" property, and each
    // call decodes everything received so far.
    QByteArray bytes = socket->property("request").toByteArray() + socket->readAll();
    bool foreign = false;
    const std::optional<QStringList> addresses = decodeRequest(bytes, &foreign);
    // An oversized request is dropped even while it still looks like one of ours, so one
    // connection cannot grow the buffer without bound.
    if (foreign || bytes.size() > maximumRequest) {
        qCWarning(lcInstance, "Dropped a connection that is not a later start");
        socket->abort();
        return;
    }
    if (!addresses) {
        socket->setProperty("request", bytes);
        return;
    }
    // The acknowledgement is written and the connection closed before the signal is emitted.
    socket->write(taken);
    socket->disconnectFromServer();
    emit addressesReceived(*addresses);
}
