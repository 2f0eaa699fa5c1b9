/*
 * Runs a loopback HTTP/1.0 server for tests that answers one request per connection and then
 * closes it. It listens on a port the system picks, buffers each socket's bytes until the header
 * ends, records the request path and writes a reply. The reply is chosen from tables keyed by
 * exact path: the log-in check comes first, then whether the path exists, then whether it is a
 * download.
 */
#pragma once

#include <QByteArray>
#include <QHash>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>
#include <utility>

// A small HTTP server on 127.0.0.1 for tests: serves fixed pages, files to download and pages
// behind a log-in, and records each request path.
class FixtureServer : public QTcpServer
{
public:
    FixtureServer()
    {
        // One newConnection signal can stand for several waiting sockets, so the loop drains them
        // all.
        connect(this, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = nextPendingConnection())
                serve(socket);
        });
        // Port 0 lets the system choose a free port, which url reads back through serverPort.
        listen(QHostAddress::LocalHost, 0);
    }

    void setPage(const QString &path, const QByteArray &html) { pages_.insert(path, html); }
    // Served as an attachment named after the path's last part, which a browser downloads.
    void setDownload(const QString &path, const QByteArray &bytes)
    {
        pages_.insert(path, bytes);
        downloads_ << path;
    }
    // Asks for a Basic log-in in realm until a request carries user and password.
    void setLogin(const QString &path, const QByteArray &realm, const QByteArray &user,
                  const QByteArray &password)
    {
        // Stores the realm and the exact header value to expect; for example, user "a" with
        // password "b" expects "Basic YTpi".
        logins_.insert(path, {realm, "Basic " + (user + ':' + password).toBase64()});
    }
    QString url(const QString &path) const
    {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(serverPort()).arg(path);
    }
    QStringList requests;

private:
    void serve(QTcpSocket *socket)
    {
        connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
            buffer_[socket] += socket->readAll();
            // Only the end of the headers is awaited, so any request body is ignored.
            if (!buffer_[socket].contains("\r\n\r\n"))
                return;
            const QByteArray request = buffer_.take(socket);
            const QList<QByteArray> words = request.split(' ');
            // The path is the second space-separated word and keeps any query string, so "/p?x=1"
            // does not match a page set as "/p".
            const QString path = words.size() > 1 ? QString::fromLatin1(words[1]) : QString();
            requests << path;
            socket->write(answer(path, request));
            socket->disconnectFromHost();
        });
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }

    QByteArray answer(const QString &path, const QByteArray &request) const
    {
        const auto login = logins_.constFind(path);
        // The header must match exactly, including capitalisation and the preceding line break.
        if (login != logins_.cend() &&
            !request.contains("\r\nAuthorization: " + login->second + "\r\n"))
            return reply("401 Unauthorized", "text/html",
                         "WWW-Authenticate: Basic realm=\"" + login->first + "\"\r\n",
                         "<h1>Log in first</h1>");
        if (!pages_.contains(path))
            return reply("404 Not Found", "text/html", {}, "<h1>Not found</h1>");
        if (downloads_.contains(path))
            return reply("200 OK", "application/octet-stream",
                         "Content-Disposition: attachment; filename=\"" +
                             path.section(u'/', -1).toLatin1() + "\"\r\n",
                         pages_.value(path));
        return reply("200 OK", "text/html; charset=utf-8", {}, pages_.value(path));
    }
    static QByteArray reply(const QByteArray &status, const QByteArray &type,
                            const QByteArray &headers, const QByteArray &body)
    {
        return "HTTP/1.0 " + status + "\r\nContent-Type: " + type + "\r\n" + headers +
               "Content-Length: " + QByteArray::number(body.size()) +
               "\r\nConnection: close\r\n\r\n" + body;
    }

    QHash<QString, QByteArray> pages_;
    QStringList downloads_;
    QHash<QString, std::pair<QByteArray, QByteArray>> logins_;
    QHash<QTcpSocket *, QByteArray> buffer_;
};
