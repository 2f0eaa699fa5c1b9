/*
 * Runs the POP3 client against a loopback server that answers in one of four scripted ways, and
 * checks that each sign-on, listing and download ends with the expected message. FakePop3 listens
 * on a port the kernel picks and serves connections on its own thread. There talk splits the
 * client's bytes into CRLF-ended commands and records each verb under a mutex, and answer replies
 * or floods. After the exchange the test reads the recorded verbs through commands() to see
 * whether RETR was ever sent. It also compares the process's peak resident size before and after.
 */
#include "mail/MailServerConnection.h"

#include <QTemporaryDir>
#include <QtTest>
#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <netinet/in.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

// A POP3 server on 127.0.0.1 that misbehaves on purpose. It serves a few connections, sends at
// most SendCap bytes of anything endless, and stops by itself after a minute.
class FakePop3
{
public:
    enum class Mode {
        GarbageGreeting, // random bytes, never a line end
        EndlessMessage,  // RETR sends lines forever, more than the size it listed
        HugeListedSize,  // LIST gives 200 MB
        Honest,          // a small message, as listed
    };
    // 512 MiB is the most flood sends on one connection. With the 64 KiB garbage block that is
    // 8192 blocks, so the flood ends even against a client that never stops reading.
    static constexpr qint64 SendCap = qint64(512) * 1024 * 1024;

    explicit FakePop3(Mode mode) : mode_(mode)
    {
        // The address is zeroed, so the port is 0 and bind lets the kernel choose a free one;
        // getsockname then reads the chosen port back into address.
        listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (::bind(listener_, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0 ||
            ::listen(listener_, 4) != 0 ||
            ::getsockname(listener_, reinterpret_cast<sockaddr *>(&address), &length) != 0)
            qFatal("the fake server cannot listen");
        port_ = ntohs(address.sin_port);
        // The thread starts last, after listener_ and port_ are set, because serve reads
        // listener_.
        thread_ = std::thread([this] { serve(); });
    }
    ~FakePop3()
    {
        // serve and talk poll with a 100 ms timeout and recheck stop_, so join waits about that
        // long once they sit in a poll. The listener is closed only after the thread that polls it
        // has ended.
        stop_ = true;
        thread_.join();
        ::close(listener_);
    }
    int port() const { return port_; }
    // The commands the client sent, in order.
    QStringList commands() const
    {
        // commands_ is appended on the server thread while the test thread may read it, so the
        // copy is made under the lock.
        std::lock_guard lock(mutex_);
        return commands_;
    }

private:
    // 200 << 20 is 209,715,200 bytes, the 200 MB named in the expected reason; every other mode
    // lists the real size of Message.
    qint64 listedSize() const { return mode_ == Mode::HugeListedSize ? 200 << 20 : Message.size(); }

    void serve()
    {
        const auto end = Clock::now() + std::chrono::seconds(60);
        // Ends after four accepted connections, when the destructor sets stop_, or at the
        // one-minute deadline. A poll timeout or a failed accept does not count as served.
        for (int served = 0; served < 4 && !stop_ && Clock::now() < end;) {
            pollfd p{listener_, POLLIN, 0};
            if (::poll(&p, 1, 100) <= 0)
                continue;
            const int client = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
            if (client < 0)
                continue;
            ++served;
            // Connections are handled one at a time on this thread, so a second client waits in
            // the backlog until talk returns.
            talk(client, end);
            ::close(client);
        }
    }

    bool send(int client, const std::string &text)
    {
        // MSG_NOSIGNAL turns a write to a closed socket into an error return instead of SIGPIPE. A
        // short write also counts as failure, which ends flood and the conversation.
        return ::send(client, text.data(), text.size(), MSG_NOSIGNAL) == ssize_t(text.size());
    }

    // Sends block after block until the client goes, the cap or the end.
    void flood(int client, const std::string &block, Clock::time_point end)
    {
        // sent counts whole blocks, so the total can pass SendCap by less than one block.
        for (qint64 sent = 0; sent < SendCap && !stop_ && Clock::now() < end;
             sent += qint64(block.size())) {
            if (!send(client, block))
                return;
        }
    }

    void talk(int client, Clock::time_point end)
    {
        if (mode_ == Mode::GarbageGreeting) {
            std::string block(64 * 1024, '\0');
            // Each byte is 0x20 plus a value below 90, so it is never CR or LF and the client can
            // never find a line end in the greeting.
            for (size_t i = 0; i < block.size(); ++i)
                block[i] = char(0x20 + (i * 7919) % 90);
            flood(client, block, end);
            return;
        }
        send(client, "+OK fake ready\r\n");
        std::string pending;
        char buffer[4096];
        while (!stop_ && Clock::now() < end) {
            pollfd p{client, POLLIN, 0};
            if (::poll(&p, 1, 100) <= 0)
                continue;
            const ssize_t n = ::recv(client, buffer, sizeof buffer, 0);
            if (n <= 0)
                return;
            pending.append(buffer, size_t(n));
            // Handles every complete line already buffered; a partial line stays in pending until
            // a later recv completes it.
            for (size_t at; (at = pending.find("\r\n")) != std::string::npos;) {
                const std::string command = pending.substr(0, at);
                pending.erase(0, at + 2);
                {
                    std::lock_guard lock(mutex_);
                    // Only the first word is kept, so PASS is recorded without the password that
                    // follows it.
                    commands_ << QString::fromStdString(command).section(u' ', 0, 0);
                }
                if (!answer(client, command, end))
                    return;
            }
        }
    }

    bool answer(int client, const std::string &command, Clock::time_point end)
    {
        const std::string verb = command.substr(0, command.find(' '));
        const std::string size = std::to_string(listedSize());
        if (verb == "QUIT") {
            send(client, "+OK bye\r\n");
            return false;
        }
        if (verb == "USER" || verb == "PASS" || verb == "NOOP" || verb == "RSET")
            return send(client, "+OK\r\n");
        if (verb == "STAT")
            return send(client, "+OK 1 " + size + "\r\n");
        if (verb == "LIST")
            return send(client, command.size() > 4 ? "+OK 1 " + size + "\r\n"
                                                   : "+OK\r\n1 " + size + "\r\n.\r\n");
        if (verb == "UIDL")
            return send(client, command.size() > 4 ? "+OK 1 uid-1\r\n" : "+OK\r\n1 uid-1\r\n.\r\n");
        if (verb == "TOP")
            return send(client, "+OK\r\n" + Header + "\r\n.\r\n");
        if (verb == "RETR") {
            if (mode_ != Mode::EndlessMessage)
                return send(client, "+OK\r\n" + Message + ".\r\n");
            // The endless message starts like the honest one, then sends 1002-byte lines until the
            // cap, the deadline or a failed send. Returning false then closes the connection.
            send(client, "+OK\r\n" + Header);
            flood(client, std::string(1000, 'y') + "\r\n", end);
            return false;
        }
        return send(client, "-ERR not here\r\n");
    }

    static inline const std::string Header =
        "From: Fake <fake@quillmere.test>\r\nSubject: from the fake server\r\n";
    static inline const std::string Message = Header + "\r\nA short text.\r\n";

    Mode mode_;
    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::thread thread_;
    mutable std::mutex mutex_;
    QStringList commands_;
};

// ru_maxrss is the peak resident size in kilobytes on Linux, so dividing by 1024 gives megabytes.
// Being a peak, it never falls between two calls.
qint64 peakMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024;
}

// Plain POP3 without encryption on the fake server's port; the password goes to signOn separately.
MailAccount accountFor(int port)
{
    MailAccount account;
    account.incoming = MailAccount::Incoming::Pop3;
    account.incomingHost = QStringLiteral("127.0.0.1");
    account.incomingPort = port;
    account.incomingSecurity = MailAccount::Security::None;
    account.userName = QStringLiteral("user");
    return account;
}

} // namespace

// What a broken or hostile mail server can send: each step ends with its reason, the
// connection is dropped, and the memory the program takes stays bounded.
class MailLimitsTest : public QObject
{
    Q_OBJECT
private slots:
    void hostileServers_data();
    void hostileServers();

private:
    // Holds the download target mail/1; the directory is removed when the test object is
    // destroyed.
    QTemporaryDir tmp_;
};

// Each row gives the server mode, whether sign-on should succeed, the exact failure message of the
// last step run (empty when nothing fails) and whether RETR should reach the server.
void MailLimitsTest::hostileServers_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("signsOn");
    QTest::addColumn<QString>("reason");
    QTest::addColumn<bool>("retrieved");
    QTest::newRow("garbage without a line end")
        << int(FakePop3::Mode::GarbageGreeting) << false
        << "The mail server sent a line longer than 16 MB; no mail server does that. The "
           "connection was closed."
        << false;
    QTest::newRow("a message that never ends")
        << int(FakePop3::Mode::EndlessMessage) << true
        << "The mail server sent more than the 1 MB this step needs; the connection was closed."
        << true;
    QTest::newRow("a message listed larger than the limit")
        << int(FakePop3::Mode::HugeListedSize) << true
        << "The message is 200 MB, more than the 64 MB that are downloaded. It stays on the "
           "server; you can delete it."
        << false;
    QTest::newRow("an honest server") << int(FakePop3::Mode::Honest) << true << QString() << true;
}

void MailLimitsTest::hostileServers()
{
    QFETCH(int, mode);
    QFETCH(bool, signsOn);
    QFETCH(QString, reason);
    QFETCH(bool, retrieved);
    FakePop3 server{FakePop3::Mode(mode)};
    auto control = std::make_shared<MailControl>();
    control->limitMs = 10000;
    MailServerConnection connection(control, [](const QString &) { return false; });
    const qint64 peakBefore = peakMegabytes();

    // signOn returns an empty optional on success, so has_value means it failed; only the garbage
    // row expects that.
    const auto signOn = connection.signOn(accountFor(server.port()), QStringLiteral("secret"));
    QCOMPARE(!signOn.has_value(), signsOn);
    // The sign-on result is kept so the garbage row's failure reaches the message check even
    // though no later step runs.
    std::optional<MailFailure> failure = signOn;
    if (signsOn) {
        QList<MailMessageInfo> list;
        QCOMPARE(connection.fetch(list), std::nullopt);
        QCOMPARE(list.size(), 1);
        QCOMPARE(list.first().subject, QString("from the fake server"));
        MailMessageInfo info;
        // In the endless row this download is the step that fails. In the oversized row it fails
        // without RETR ever being sent, as the last column shows.
        failure = connection.download(list.first().uid, tmp_.filePath("mail/1"), info);
        if (!failure)
            QCOMPARE(info.noteText.trimmed(), QString("A short text."));
    }
    // An empty QString stands for no failure, matching the honest row's empty reason.
    QCOMPARE(failure ? failure->message : QString(), reason);
    QCOMPARE(server.commands().contains("RETR"), retrieved);
    // The old readers kept gigabytes of an endless answer; a few MB remain.
    QVERIFY2(peakMegabytes() - peakBefore < 100,
             qPrintable(QStringLiteral("peak grew by %1 MB").arg(peakMegabytes() - peakBefore)));
}

QTEST_GUILESS_MAIN(MailLimitsTest)
#include "MailLimitsTest.moc"
