/*
 * Carries out the MailConnection steps with vmime. It keeps one session, one incoming store whose
 * inbox folder is opened on first use, and an outgoing transport that connects only when something
 * is sent. Each public step runs its work inside attempt, which turns any std::exception into a
 * MailFailure; failure then chooses which connections to drop. Each step first calls
 * limit_->begin, so the read budget is per step. The timeout factory, socket factory and
 * certificate verifier are built once in the constructor and given to both the store and the
 * transport. signOn must succeed first; until then inbox and connectTransport throw not_connected.
 */
#include "mail/MailServerConnection.h"

#include "mail/MailMessageReader.h"
#include "mail/MailMessageWriter.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <sstream>
#include <vmime/vmime.hpp>

namespace {

using Security = MailAccount::Security;

vmime::utility::url serviceUrl(const QString &protocol, Security security, const QString &host,
                               int port)
{
    // Implicit TLS adds an "s" to the scheme, so imap becomes imaps, pop3 becomes pop3s and smtp
    // becomes smtps. StartTls and no security keep the plain scheme, and applySecurity handles
    // them.
    const QString scheme = security == Security::Tls ? protocol + u's' : protocol;
    return vmime::utility::url(scheme.toStdString(), host.trimmed().toStdString(), port);
}

void applySecurity(vmime::net::service &service, Security security)
{
    // Both properties follow StartTls only. With implicit TLS the scheme already encrypts, and
    // with no security both are false.
    service.setProperty("connection.tls", security == Security::StartTls);
    // A STARTTLS that the server (or someone between) does not offer must not fall back
    // quietly to sending the password in the clear.
    service.setProperty("connection.tls.required", security == Security::StartTls);
}

void applyLogin(vmime::net::service &service, const MailAccount &account, const QString &password,
                bool needed)
{
    // The incoming store always passes true here; the SMTP transport passes smtpNeedsLogin.
    service.setProperty("options.need-authentication", needed);
    service.setProperty("auth.username", account.userName.trimmed().toStdString());
    service.setProperty("auth.password", password.toStdString());
}

QString serverAnswer(const std::exception &e)
{
    std::string answer;
    // Only these four vmime exception types carry the server's response. For any other type the
    // answer stays empty and describeFailure adds nothing.
    if (auto *c = dynamic_cast<const vmime::exceptions::command_error *>(&e))
        answer = c->response();
    else if (auto *a = dynamic_cast<const vmime::exceptions::authentication_error *>(&e))
        answer = a->response();
    else if (auto *g = dynamic_cast<const vmime::exceptions::connection_greeting_error *>(&e))
        answer = g->response();
    else if (auto *r = dynamic_cast<const vmime::exceptions::invalid_response *>(&e))
        answer = r->response();
    return QString::fromStdString(answer).trimmed();
}

bool breaksConnection(const std::exception &e)
{
    // After these errors the connection cannot take another command, so failure drops it. A
    // refused command, such as a message that is no longer there, is not on this list.
    return dynamic_cast<const vmime::exceptions::socket_exception *>(&e) ||
           dynamic_cast<const vmime::exceptions::operation_timed_out *>(&e) ||
           dynamic_cast<const vmime::exceptions::not_connected *>(&e) ||
           dynamic_cast<const vmime::exceptions::invalid_response *>(&e) ||
           dynamic_cast<const vmime::exceptions::connection_greeting_error *>(&e) ||
           dynamic_cast<const vmime::security::cert::certificateException *>(&e);
}

bool refusesLogin(const std::exception &e)
{
    return dynamic_cast<const vmime::exceptions::authentication_error *>(&e) ||
           dynamic_cast<const vmime::exceptions::authentication_exception *>(&e);
}

std::string extractWithPeek(vmime::net::message &message)
{
    std::ostringstream out;
    vmime::utility::outputStreamAdapter adapter(out);
    // Peek: reading a message must not mark it as read on the server.
    message.extract(adapter, nullptr, 0, size_t(-1), true);
    return out.str();
}

QString tr(const char *text)
{
    return QCoreApplication::translate("MailWorker", text);
}

// The header of a maildir message, read once and cut at MaxHeaderBytes: the file of uid in the
// inbox's new or cur folder, where vmime finds it (the inbox folder, or the root itself).
constexpr qint64 MaxHeaderBytes = 1024 * 1024;

QByteArray headerBytes(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // At most 1 MiB is read. The header ends at the first empty line, LF or CRLF, and that empty
    // line is kept. For "From: a\r\n\r\nbody", the second '\n' is at 10 with '\r' at pos 9, so the
    // first 11 bytes are returned. A longer header is returned cut, and its last field may be
    // partial.
    const QByteArray start = file.read(MaxHeaderBytes);
    for (qsizetype pos = 0; pos < start.size();) {
        const qsizetype end = start.indexOf('\n', pos);
        if (end < 0)
            break;
        if (end == pos || (end == pos + 1 && start.at(pos) == '\r'))
            return start.left(end + 1);
        pos = end + 1;
    }
    return start;
}

QString maildirFile(const QString &root, const QString &uid)
{
    // The inbox subfolder is tried before the root, and in each of them new is tried before cur.
    for (const QString &inbox : {root + QStringLiteral("/inbox"), root}) {
        for (const QString &sub : {QStringLiteral("/new"), QStringLiteral("/cur")}) {
            const QDir dir(inbox + sub);
            if (dir.exists(uid))
                return dir.filePath(uid);
            // In cur a maildir file name carries ':' and flags after the unique name, so the
            // pattern uid:* finds it when the plain name does not exist.
            const QStringList found =
                dir.entryList({uid + QStringLiteral(":*")}, QDir::Files | QDir::Hidden);
            if (!found.isEmpty())
                return dir.filePath(found.first());
        }
    }
    // If nothing is found the result is empty. maildirHeader then parses nothing and returns an
    // empty header.
    return {};
}

} // namespace

// The limit is shared with the socket factory. Every socket made for the store or the transport
// counts against the same budget, which each step resets.
MailServerConnection::MailServerConnection(std::shared_ptr<MailControl> control,
                                           MailModule::CertificateQuestion ask)
    : control_(std::move(control)), timeouts_(std::make_shared<MailTimeoutFactory>(control_)),
      verifier_(std::make_shared<MailCertificateVerifier>(std::move(ask))),
      limit_(std::make_shared<MailReadLimit>()),
      sockets_(std::make_shared<MailLimitedSocketFactory>(limit_))
{
}

MailServerConnection::~MailServerConnection()
{
    // Destruction closes the folder, store and transport. dropConnections swallows their errors,
    // so none can escape the destructor.
    dropConnections();
}

template <typename Work>
std::optional<MailFailure> MailServerConnection::attempt(MailOperation operation, Work work,
                                                         const QString &context)
{
    // Any std::exception becomes a MailFailure, including the runtime_error for an oversized
    // message and the socket error from the read limit.
    try {
        work();
        return std::nullopt;
    } catch (const std::exception &e) {
        return failure(operation, e, context);
    }
}

MailFailure MailServerConnection::failure(MailOperation operation, const std::exception &e,
                                          const QString &context)
{
    MailFailure f;
    f.message = context + describeFailure(e);
    // A failed sign-on leaves nothing half open, so the next signOn starts from scratch.
    // passwordRefused is set only for vmime's two authentication exception types.
    if (operation == MailOperation::SignOn) {
        dropConnections();
        f.passwordRefused = refusesLogin(e);
    } else if (operation == MailOperation::Send) {
        // A refused recipient leaves the transaction half done: the next send starts afresh.
        // The incoming connection is another one and stays.
        dropTransport();
    } else if (breaksConnection(e) || control_->cancelled() || limit_->exceeded()) {
        dropConnections();
        f.connectionLost = true;
    }
    return f;
}

QString MailServerConnection::describeFailure(const std::exception &e) const
{
    // The order matters: a cancel or a passed limit breaks the socket, and the socket error's own
    // text would hide the real reason. So those two are reported first.
    if (control_->cancelled())
        return tr("Cancelled.");
    if (const auto exceeded = limit_->exceeded())
        return *exceeded;
    if (dynamic_cast<const vmime::exceptions::operation_timed_out *>(&e))
        return tr("The mail server did not answer within %1 seconds.")
            .arg(control_->limitMs.load() / 1000.0);
    if (refusesLogin(e)) {
        const QString answer = serverAnswer(e);
        return answer.isEmpty()
                   ? tr("The mail server refused the user name or password.")
                   : tr("The mail server refused the user name or password: %1").arg(answer);
    }
    QString text = QString::fromUtf8(e.what());
    const QString answer = serverAnswer(e);
    if (!answer.isEmpty())
        text += tr(". The server answered: %1").arg(answer);
    if (auto *v = dynamic_cast<const vmime::exception *>(&e)) {
        // vmime chains the causes of an exception through other(). Each cause's text is appended
        // in parentheses after the main text.
        for (const vmime::exception *o = v->other(); o; o = o->other())
            text += QStringLiteral(" (%1)").arg(QString::fromUtf8(o->what()));
    }
    return text;
}

void MailServerConnection::dropConnections()
{
    // Closing politely may fail on a broken or cancelled connection; it is closed all the same.
    try {
        // close(false) closes the folder without expunging.
        if (folder_ && folder_->isOpen())
            folder_->close(false);
    } catch (const std::exception &) {
    }
    try {
        if (store_ && store_->isConnected())
            store_->disconnect();
    } catch (const std::exception &) {
    }
    // The transport is dropped as well, so a later send connects again with the account and
    // password of the next signOn.
    dropTransport();
    folder_.reset();
    store_.reset();
}

void MailServerConnection::dropTransport()
{
    try {
        if (transport_ && transport_->isConnected())
            transport_->disconnect();
    } catch (const std::exception &) {
    }
    transport_.reset();
}

std::optional<MailFailure> MailServerConnection::signOn(const MailAccount &account,
                                                        const QString &password)
{
    return attempt(MailOperation::SignOn, [&] {
        // The budget is set before any connection is made, so the greeting and the login replies
        // are counted.
        limit_->begin(StepBytes);
        dropConnections();
        account_ = account;
        password_ = password;
        session_ = vmime::net::session::create();
        // A maildir store is a local folder: it needs no host, security or login, only the root
        // path in the file system's encoding.
        if (account.incoming == MailAccount::Incoming::Maildir) {
            store_ = session_->getStore(vmime::utility::url("maildir", ""));
            store_->setProperty("server.rootpath",
                                QFile::encodeName(account.maildirPath).toStdString());
        } else {
            const QString protocol = account.incoming == MailAccount::Incoming::Imap
                                         ? QStringLiteral("imap")
                                         : QStringLiteral("pop3");
            store_ = session_->getStore(serviceUrl(protocol, account.incomingSecurity,
                                                   account.incomingHost, account.incomingPort));
            applySecurity(*store_, account.incomingSecurity);
            applyLogin(*store_, account, password, true);
        }
        // These are set before connect, because connect opens the sockets and checks the
        // certificates.
        store_->setTimeoutHandlerFactory(timeouts_);
        store_->setSocketFactory(sockets_);
        store_->setCertificateVerifier(verifier_);
        store_->connect();
    });
}

vmime::header MailServerConnection::maildirHeader(const QString &uid) const
{
    vmime::header header;
    const QString path = maildirFile(account_.maildirPath, uid);
    // A file that is not found gives an empty header rather than an error, so fetch still lists
    // the message, with empty fields.
    if (!path.isEmpty())
        header.parse(headerBytes(path).toStdString());
    return header;
}

void MailServerConnection::signOff()
{
    // The session and password are cleared too, so connectTransport throws not_connected until the
    // next signOn.
    dropConnections();
    session_.reset();
    password_.clear();
}

std::shared_ptr<vmime::net::folder> MailServerConnection::inbox()
{
    if (!store_ || !store_->isConnected())
        throw vmime::exceptions::not_connected();
    // The inbox is opened once per connection and reused. dropConnections resets folder_, so a new
    // connection opens it afresh, read-write for marking read and deleting.
    if (!folder_) {
        folder_ = store_->getDefaultFolder();
        folder_->open(vmime::net::folder::MODE_READ_WRITE);
    }
    return folder_;
}

vmime::net::messageSet MailServerConnection::messageByUid(const QString &uid)
{
    auto folder = inbox();
    const std::string id = uid.toStdString();
    // An IMAP UID does not change while other messages come and go, so the message is asked for by
    // UID directly.
    if (account_.incoming == MailAccount::Incoming::Imap)
        return vmime::net::messageSet::byUID(id);
    // Other stores number their messages afresh after a deletion: look the number up.
    const size_t count = folder->getMessageCount();
    if (count == 0)
        throw vmime::exceptions::message_not_found();
    // Finding one number means fetching the UID of every message. This cost grows with the
    // mailbox, and markRead and remove run it under the step's first budget, with no allowMore
    // before it.
    auto all = folder->getMessages(vmime::net::messageSet::byNumber(1, count));
    folder->fetchMessages(all, vmime::net::fetchAttributes::UID);
    for (const auto &m : all) {
        if (m->getUID() == id)
            return vmime::net::messageSet::byNumber(m->getNumber());
    }
    // A message deleted since the last fetch ends here. message_not_found is not counted as a
    // broken connection.
    throw vmime::exceptions::message_not_found();
}

std::optional<MailFailure> MailServerConnection::fetch(QList<MailMessageInfo> &list)
{
    return attempt(MailOperation::Fetch, [&] {
        limit_->begin(StepBytes);
        auto folder = inbox();
        size_t count = 0, unseen = 0;
        // The count the folder keeps goes stale after an expunge until the status is asked.
        folder->status(count, unseen);
        count = folder->getMessageCount();
        // The budget grows with the mailbox: a fixed part plus a share for each message, counted
        // from what has been read so far in the step.
        limit_->allowMore(FetchBytes + qint64(count) * FetchBytesPerMessage);
        list.clear();
        if (count > 0) {
            auto messages = folder->getMessages(vmime::net::messageSet::byNumber(1, count));
            // The whole header brings the Received: lines; asked for by name, vmime's IMAP
            // would fetch them without PEEK and mark every message read.
            // A maildir's header is read here: vmime looks for its end afresh after every
            // block it reads, which for a header of ten megabytes takes minutes.
            const bool maildir = account_.incoming == MailAccount::Incoming::Maildir;
            vmime::net::fetchAttributes attributes(vmime::net::fetchAttributes::UID);
            if (!maildir) {
                attributes.add(vmime::net::fetchAttributes::ENVELOPE);
                attributes.add(vmime::net::fetchAttributes::FULL_HEADER);
            }
            const bool flags = folder->getFetchCapabilities() & vmime::net::fetchAttributes::FLAGS;
            if (flags)
                attributes.add(vmime::net::fetchAttributes::FLAGS);
            // One fetch request covers all the messages, not one per message.
            folder->fetchMessages(messages, attributes);
            for (const auto &message : messages) {
                MailMessageInfo info;
                info.uid = QString::fromStdString(message->getUID());
                if (maildir)
                    MailMessageReader::readEnvelope(maildirHeader(info.uid), info);
                else
                    MailMessageReader::readEnvelope(*message->getHeader(), info);
                // When the store cannot report flags, every message is listed as unread.
                info.unread = !flags || !(message->getFlags() & vmime::net::message::FLAG_SEEN);
                list.append(info);
            }
        }
    });
}

std::optional<MailFailure> MailServerConnection::download(const QString &uid, const QString &folder,
                                                          MailMessageInfo &info)
{
    return attempt(MailOperation::Download, [&] {
        limit_->begin(StepBytes);
        auto box = inbox();
        auto messages = box->getMessages(messageByUid(uid));
        if (messages.empty())
            throw vmime::exceptions::message_not_found();
        // listedSize returns 0 when the store cannot report a size. That passes the check below,
        // and the step may then read only 1 MB more. A listed 3 MB message may read 4 MB beyond
        // what the step has used so far.
        const size_t size = listedSize(*box, messages.front());
        if (qint64(size) > MaxMessageBytes)
            throw std::runtime_error(
                tr("The message is %1 MB, more than the %2 MB that are downloaded. It stays on "
                   "the server; you can delete it.")
                    .arg(QString::number(double(size) / (1024 * 1024), 'f', 0))
                    .arg(MaxMessageBytes / (1024 * 1024))
                    .toStdString());
        // A server that sends more than the size it listed is stopped soon after.
        limit_->allowMore(qint64(size) + 1024 * 1024);
        // info is reset only after the size check, so a refused message leaves the caller's info
        // untouched. The uid is put back because readContent fills in the rest.
        info = MailMessageInfo();
        info.uid = uid;
        const std::string raw = extractWithPeek(*messages.front());
        // readContent stores the attachments under folder. Its error text becomes the failure
        // message through the runtime_error.
        if (auto error = MailMessageReader::readContent(raw, folder, info))
            throw std::runtime_error(error->toStdString());
    });
}

size_t MailServerConnection::listedSize(vmime::net::folder &folder,
                                        const std::shared_ptr<vmime::net::message> &message)
{
    // Only stores that report sizes are asked. For the others 0 is returned, meaning the size is
    // not known.
    if (folder.getFetchCapabilities() & vmime::net::fetchAttributes::SIZE) {
        folder.fetchMessage(message, vmime::net::fetchAttributes::SIZE);
        return message->getSize();
    }
    return 0;
}

std::optional<MailFailure> MailServerConnection::markRead(const QString &uid)
{
    return attempt(MailOperation::MarkRead, [&] {
        limit_->begin(StepBytes);
        // FLAG_MODE_ADD adds the Seen flag and leaves the other flags as they are.
        inbox()->setMessageFlags(messageByUid(uid), vmime::net::message::FLAG_SEEN,
                                 vmime::net::message::FLAG_MODE_ADD);
    });
}

std::optional<MailFailure> MailServerConnection::remove(const QString &uid)
{
    return attempt(MailOperation::Delete, [&] {
        limit_->begin(StepBytes);
        auto folder = inbox();
        folder->deleteMessages(messageByUid(uid));
        try {
            // Where the store supports expunge, the deletion takes effect at once. Message numbers
            // then shift, and messageByUid looks them up afresh each time.
            folder->expunge();
        } catch (const vmime::exceptions::operation_not_supported &) {
            // POP3 removes deleted messages when the session ends.
        }
    });
}

void MailServerConnection::connectTransport()
{
    // A connected transport is reused from one send to the next. failure drops it after any failed
    // send, so the next send connects again.
    if (transport_ && transport_->isConnected())
        return;
    if (!session_)
        throw vmime::exceptions::not_connected();
    if (account_.outgoing == MailAccount::Outgoing::Sendmail) {
        // The sendmail transport runs the local program at sendmailPath, with no host and no
        // login.
        transport_ = session_->getTransport(vmime::utility::url("sendmail", ""));
        transport_->setProperty("binpath", QFile::encodeName(account_.sendmailPath).toStdString());
    } else {
        transport_ = session_->getTransport(serviceUrl(
            QStringLiteral("smtp"), account_.smtpSecurity, account_.smtpHost, account_.smtpPort));
        applySecurity(*transport_, account_.smtpSecurity);
        applyLogin(*transport_, account_, password_, account_.smtpNeedsLogin);
    }
    transport_->setTimeoutHandlerFactory(timeouts_);
    transport_->setSocketFactory(sockets_);
    transport_->setCertificateVerifier(verifier_);
    transport_->connect();
}

std::optional<MailFailure> MailServerConnection::send(const MailOutgoing &outgoing)
{
    // The context comes before the reason. A failed send to bob reads "The message to bob was not
    // sent. " followed by describeFailure's text.
    return attempt(
        MailOperation::Send,
        [&] {
            limit_->begin(StepBytes);
            // The message is built before connecting, so a message that fails to build never opens
            // a connection.
            auto message = MailMessageWriter::build(outgoing);
            connectTransport();
            transport_->send(message);
        },
        tr("The message to %1 was not sent. ").arg(outgoing.recipAddress));
}
