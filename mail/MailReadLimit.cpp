/*
 * Counts every byte the mail sockets receive against a budget for each step and against the length
 * of the line still open, and throws a vmime socket error as soon as either limit is passed.
 * MailLimitedSocketFactory wraps each socket made by the platform's factory in a LimitedSocket,
 * and all of them share one MailReadLimit. The connection calls begin at the start of each step
 * and allowMore once it knows how much the step needs. After a failure it reads exceeded to say
 * why the socket broke.
 */
#include "mail/MailReadLimit.h"

#include <QCoreApplication>
#include <cstring>
#include <vmime/exception.hpp>
#include <vmime/platform.hpp>

namespace {

QString megabytes(qint64 bytes)
{
    // The size is rounded to whole megabytes for the message, so MaxLineBytes of 16 MiB shows as
    // "16".
    return QString::number(double(bytes) / (1024 * 1024), 'f', 0);
}

QString tr(const char *text)
{
    return QCoreApplication::translate("MailWorker", text);
}

// Passes everything to the platform's socket and counts what comes in.
class LimitedSocket : public vmime::net::socket
{
public:
    LimitedSocket(std::shared_ptr<vmime::net::socket> socket, std::shared_ptr<MailReadLimit> limit)
        : socket_(std::move(socket)), limit_(std::move(limit))
    {
    }

    void connect(const vmime::string &address, const vmime::port_t port) override
    {
        socket_->connect(address, port);
    }
    void disconnect() override { socket_->disconnect(); }
    bool isConnected() const override { return socket_->isConnected(); }
    bool waitForRead(const int msecs) override { return socket_->waitForRead(msecs); }
    bool waitForWrite(const int msecs) override { return socket_->waitForWrite(msecs); }
    void receive(vmime::string &buffer) override
    {
        // The bytes are counted after the platform read returns. If received throws, vmime gets a
        // socket error instead of data that went past the limit.
        socket_->receive(buffer);
        limit_->received(buffer.data(), buffer.size());
    }
    size_t receiveRaw(vmime::byte_t *buffer, const size_t count) override
    {
        const size_t n = socket_->receiveRaw(buffer, count);
        limit_->received(reinterpret_cast<const char *>(buffer), n);
        return n;
    }
    void send(const vmime::string &buffer) override { socket_->send(buffer); }
    void send(const char *str) override { socket_->send(str); }
    void sendRaw(const vmime::byte_t *buffer, const size_t count) override
    {
        socket_->sendRaw(buffer, count);
    }
    size_t sendRawNonBlocking(const vmime::byte_t *buffer, const size_t count) override
    {
        return socket_->sendRawNonBlocking(buffer, count);
    }
    size_t getBlockSize() const override { return socket_->getBlockSize(); }
    unsigned int getStatus() const override { return socket_->getStatus(); }
    const vmime::string getPeerName() const override { return socket_->getPeerName(); }
    const vmime::string getPeerAddress() const override { return socket_->getPeerAddress(); }
    std::shared_ptr<vmime::net::timeoutHandler> getTimeoutHandler() override
    {
        return socket_->getTimeoutHandler();
    }
    void setTracer(std::shared_ptr<vmime::net::tracer> tracer) override
    {
        socket_->setTracer(std::move(tracer));
    }
    std::shared_ptr<vmime::net::tracer> getTracer() override { return socket_->getTracer(); }

private:
    std::shared_ptr<vmime::net::socket> socket_;
    std::shared_ptr<MailReadLimit> limit_;
};

} // namespace

void MailReadLimit::begin(qint64 bytes)
{
    // The line count is reset as well, so a line left open by the last step does not count against
    // the next.
    used_ = 0;
    allowed_ = bytes;
    lineBytes_ = 0;
    exceeded_.reset();
}

void MailReadLimit::allowMore(qint64 bytes)
{
    // The new budget is measured from what has been read, not added to the old one. After begin(1
    // MB) and 200 KB read, allowMore(5 MB) lets the step end at 5.2 MB, and whatever was left of
    // the first budget is dropped.
    allowed_ = used_ + bytes;
}

void MailReadLimit::received(const char *data, size_t size)
{
    used_ += qint64(size);
    const void *lastBreak = nullptr;
    // Only the last newline in the block matters, because only the bytes after it belong to the
    // line still open.
    for (const char *p = data + size; p > data;) {
        --p;
        if (*p == '\n') {
            lastBreak = p;
            break;
        }
    }
    // With a newline, the open line is just the bytes after it: a 10-byte block with '\n' at index
    // 6 sets lineBytes_ to 3. Without a newline, the whole block lengthens the open line.
    lineBytes_ = lastBreak ? qint64(data + size - static_cast<const char *>(lastBreak) - 1)
                           : lineBytes_ + qint64(size);
    // The line limit is checked first, so its message wins when one block passes both limits.
    if (lineBytes_ > MaxLineBytes)
        exceeded_ = tr("The mail server sent a line longer than %1 MB; no mail server does that. "
                       "The connection was closed.")
                        .arg(megabytes(MaxLineBytes));
    else if (used_ > allowed_)
        exceeded_ = tr("The mail server sent more than the %1 MB this step needs; the "
                       "connection was closed.")
                        .arg(megabytes(allowed_));
    // exceeded_ stays set until the next begin, so every later read in the same step throws as
    // well.
    if (exceeded_)
        throw vmime::exceptions::socket_exception(exceeded_->toStdString());
}

// The platform's factory is taken once, here, so the platform handler must already be in place
// when this is built.
MailLimitedSocketFactory::MailLimitedSocketFactory(std::shared_ptr<MailReadLimit> limit)
    : platform_(vmime::platform::getHandler()->getSocketFactory()), limit_(std::move(limit))
{
}

std::shared_ptr<vmime::net::socket> MailLimitedSocketFactory::create()
{
    return std::make_shared<LimitedSocket>(platform_->create(), limit_);
}

std::shared_ptr<vmime::net::socket>
MailLimitedSocketFactory::create(std::shared_ptr<vmime::net::timeoutHandler> handler)
{
    return std::make_shared<LimitedSocket>(platform_->create(std::move(handler)), limit_);
}
