#pragma once

#include <QString>
#include <memory>
#include <optional>
#include <vmime/net/socket.hpp>

// How much a server may send during one step, and how long a line may run. The protocol
// readers keep what they receive until a line or a message ends, so a server (or anyone on a
// connection without security) that never ends one would grow the program without bound. Used
// on the mail thread only.
class MailReadLimit
{
public:
    // Past this, a line is no line: real mail keeps lines to a thousand characters. A header
    // of ten megabytes, as spam sometimes has, still lists; the step's count bounds the rest.
    static constexpr qint64 MaxLineBytes = qint64(16) * 1024 * 1024;

    // A new step may read bytes more.
    void begin(qint64 bytes);
    // The step may read bytes more than it has read so far.
    void allowMore(qint64 bytes);
    // Counts what arrived; throws a socket error once a limit is passed.
    void received(const char *data, size_t size);
    // Why the last step was stopped, when it was stopped here.
    std::optional<QString> exceeded() const { return exceeded_; }

private:
    qint64 allowed_ = 0;
    qint64 used_ = 0;
    qint64 lineBytes_ = 0;
    std::optional<QString> exceeded_;
};

// Makes the servers' sockets count what they receive against the limit. Below a TLS layer it
// sees the encrypted bytes: their count bounds the step all the same, and the plain-text line
// length is left to that count.
class MailLimitedSocketFactory : public vmime::net::socketFactory
{
public:
    explicit MailLimitedSocketFactory(std::shared_ptr<MailReadLimit> limit);

    std::shared_ptr<vmime::net::socket> create() override;
    std::shared_ptr<vmime::net::socket>
    create(std::shared_ptr<vmime::net::timeoutHandler> handler) override;

private:
    std::shared_ptr<vmime::net::socketFactory> platform_;
    std::shared_ptr<MailReadLimit> limit_;
};
