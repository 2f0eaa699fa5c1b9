/*
 * Turns a raw message into the fields the mail list shows: the envelope (first sender, first
 * recipient, subject, date) and, when a message is read whole, its note text and its attachments
 * written to a folder. readContent first asks MessageShape for a refusal; a refused message has
 * only its header parsed, up to the first empty line, so that it stays listed. Otherwise vmime
 * parses the whole message. The first text part gives the note text, nameless text parts are
 * folded into it, and every other attachment is stored under a file name that is safe and unique
 * within the message.
 */
#include "mail/MailMessageReader.h"

#include "app/HtmlDocument.h"
#include "app/TextFile.h"
#include "mail/HtmlMailText.h"
#include "mail/MessageShape.h"
#include "mail/SafeFileName.h"

#include <QDir>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QSaveFile>
#include <QStringDecoder>
#include <sstream>
#include <vmime/vmime.hpp>

namespace {

bool hasHighBytes(const std::string &bytes)
{
    // char may be signed, so each byte is cast to uchar before the test; any byte at or above 0x80
    // lies outside ASCII.
    return std::any_of(bytes.begin(), bytes.end(), [](char c) { return uchar(c) >= 0x80; });
}

// A word without an encoded-word charset that holds 8-bit bytes was written raw by its sender
// (older mail programs do): UTF-8 when it is that, else Windows-1252, as the text files are read.
QString decodeWord(const vmime::word &word)
{
    const std::string &bytes = word.getBuffer();
    const QByteArray name = QByteArray::fromStdString(word.getCharset().getName()).toLower();
    // These labels name no 8-bit set of their own. A word labelled us-ascii that holds the byte
    // 0xE9 therefore goes to TextFile::decodeLine rather than to a vmime conversion that would
    // mangle it.
    const bool raw = name.isEmpty() || name == "us-ascii" || name == "ansi_x3.4-1968" ||
                     name == "utf-8" || name == "utf8";
    if (raw && hasHighBytes(bytes))
        return TextFile::decodeLine(QByteArrayView(bytes.data(), qsizetype(bytes.size())));
    // The conversion can throw, for instance on a charset vmime does not know; the bytes are then
    // decoded as raw ones.
    try {
        return QString::fromStdString(word.getConvertedText(vmime::charsets::UTF_8));
    } catch (const std::exception &) {
        return TextFile::decodeLine(QByteArrayView(bytes.data(), qsizetype(bytes.size())));
    }
}

QString utf8(const vmime::text &text)
{
    QString out;
    // The words are joined exactly as decoded, with no separator added here; only the whitespace
    // at both ends is trimmed.
    for (size_t i = 0; i < text.getWordCount(); ++i)
        out += decodeWord(*text.getWordAt(i));
    return out.trimmed();
}

QDateTime toQt(const vmime::datetime &d)
{
    const QDate date(d.getYear(), d.getMonth(), d.getDay());
    const QTime time(d.getHour(), d.getMinute(), d.getSecond());
    // The zone is multiplied by 60 to give an offset in seconds: a zone of 120 gives 7200. An
    // impossible date or time yields a null QDateTime, not an invalid moment.
    const QDateTime moment(date, time, Qt::OffsetFromUTC, d.getZone() * 60);
    return moment.isValid() ? moment.toLocalTime() : QDateTime();
}

std::shared_ptr<const vmime::mailbox> firstMailbox(const vmime::header &header,
                                                   const std::string &field)
{
    // A field may parse as a single mailbox or as an address list, which can hold groups; from a
    // list, its first mailbox is taken. Returns nullptr when neither form holds one.
    if (auto box = header.findFieldValue<vmime::mailbox>(field))
        return box;
    if (auto list = header.findFieldValue<vmime::addressList>(field)) {
        auto boxes = list->toMailboxList();
        if (boxes && boxes->getMailboxCount() > 0)
            return boxes->getMailboxAt(0);
    }
    return nullptr;
}

QDateTime receivedDate(const vmime::header &header)
{
    if (header.hasField(vmime::fields::RECEIVED)) {
        // findAllFields is not const, hence the cast. Only the first Received field is read.
        const auto fields =
            const_cast<vmime::header &>(header).findAllFields(vmime::fields::RECEIVED);
        if (!fields.empty()) {
            if (auto relay = fields.front()->getValue<vmime::relay>()) {
                const QDateTime when = toQt(relay->getDate());
                // A date in 1970 or earlier is taken as missing, so the Date field is used
                // instead; with no usable Date either, the result is a null QDateTime.
                if (when.isValid() && when.date().year() > 1970)
                    return when;
            }
        }
    }
    if (auto date = header.findFieldValue<vmime::datetime>(vmime::fields::DATE))
        return toQt(*date);
    return {};
}

QString decodeText(const std::string &bytes, const vmime::charset &charset)
{
    QStringDecoder decoder(charset.getName().c_str());
    // A charset name QStringDecoder does not know falls back to UTF-8.
    if (!decoder.isValid())
        decoder = QStringDecoder(QStringDecoder::Utf8);
    return decoder.decode(QByteArray::fromStdString(bytes));
}

std::string extract(const std::shared_ptr<const vmime::contentHandler> &content)
{
    std::ostringstream out;
    vmime::utility::outputStreamAdapter adapter(out);
    // The content handler writes its data into the string stream through the adapter; the
    // collected bytes are returned whole.
    content->extract(adapter);
    return out.str();
}

// The plain text where the sender gave one; a message in HTML only is shown as the text a
// reader would see, never as its source.
QString noteText(const vmime::messageParser &parser)
{
    // Only the first text part is read, since every branch returns; a message with no text part
    // gives an empty string.
    for (const auto &part : parser.getTextPartList()) {
        if (auto html = vmime::dynamicCast<const vmime::htmlTextPart>(part)) {
            if (html->getPlainText() && !html->getPlainText()->isEmpty())
                return decodeText(extract(html->getPlainText()), html->getCharset());
            return HtmlMailText::toText(decodeText(extract(html->getText()), html->getCharset()));
        }
        return decodeText(extract(part->getText()), part->getCharset());
    }
    return {};
}

QString typeName(const vmime::mediaType &type)
{
    // Lowercased so that comparisons ignore case: "Text" and "HTML" give "text/html".
    return QString::fromStdString(type.getType() + '/' + type.getSubType()).toLower();
}

// A part its sender gave no file name, named after what it holds.
QString nameFromType(const QString &type)
{
    if (type == u"application/pgp-signature")
        return QStringLiteral("signature.asc");
    if (type == u"application/pkcs7-signature" || type == u"application/x-pkcs7-signature")
        return QStringLiteral("smime.p7s");
    if (type == u"message/rfc822")
        return QStringLiteral("forwarded message.eml");
    // For example, "image/png" gives "attachment.png"; a type with no known suffix gives plain
    // "attachment".
    const QString suffix = QMimeDatabase().mimeTypeForName(type).preferredSuffix();
    return suffix.isEmpty() ? QStringLiteral("attachment") : QStringLiteral("attachment.") + suffix;
}

// A nameless text part is one more body of the message, not a file: plain text joins the
// message's text, and an HTML one stands in for a text that is missing.
bool isBody(const vmime::attachment &attachment)
{
    // A named text part is kept as a file.
    if (!attachment.getName().getBuffer().empty())
        return false;
    const QString type = typeName(attachment.getType());
    return type == u"text/plain" || type == u"text/html";
}

void addBody(const vmime::attachment &attachment, QString &text)
{
    QString body = TextFile::decode(QByteArray::fromStdString(extract(attachment.getData())));
    if (typeName(attachment.getType()) == u"text/html") {
        // An HTML body is used only when no visible text has been gathered yet.
        if (!text.trimmed().isEmpty())
            return;
        body = THtmlDocument::visibleText(body);
    }
    // The join leaves one blank line between bodies: text "Hi" and body "Bye" become "Hi\n", then
    // "Hi\n\nBye". When the text is empty, the body stands alone.
    if (!text.isEmpty() && !text.endsWith(u'\n'))
        text += u'\n';
    text += text.isEmpty() ? body : u'\n' + body;
}

std::optional<QString> store(const vmime::attachment &attachment, const QString &folder,
                             QStringList &paths)
{
    QString name = decodeWord(attachment.getName());
    if (name.isEmpty())
        name = nameFromType(typeName(attachment.getType()));
    name = SafeFileName::make(name);
    // A name counts as taken only when an earlier attachment of this call stored it, compared
    // without case, so "a.pdf" and "A.PDF" get different names; files already in the folder are
    // not checked.
    name = SafeFileName::numbered(name, [&](const QString &n) {
        return paths.contains(folder + u'/' + n, Qt::CaseInsensitive);
    });
    const QString path = folder + u'/' + name;
    // QSaveFile writes to a temporary file and puts it at path only on commit, so a short write or
    // a failed commit leaves no partial file. In that case the error text is returned and the path
    // is not appended.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return QStringLiteral("Cannot store the attachment %1: %2").arg(path, file.errorString());
    const std::string data = extract(attachment.getData());
    if (file.write(data.data(), qint64(data.size())) != qint64(data.size()) || !file.commit())
        return QStringLiteral("Cannot store the attachment %1: %2").arg(path, file.errorString());
    paths.append(path);
    return std::nullopt;
}

// Where the header ends: after the first empty line.
size_t headerEnd(const std::string &raw)
{
    // Lines end in LF, optionally with CR before it. For "A: b\r\n\r\nbody" the second line starts
    // at 6 and its LF is at 7, so 8 is returned. With no empty line, the whole string counts as
    // header.
    for (size_t pos = 0; pos < raw.size();) {
        const size_t end = raw.find('\n', pos);
        if (end == std::string::npos)
            return raw.size();
        if (end == pos || (end == pos + 1 && raw[pos] == '\r'))
            return end + 1;
        pos = end + 1;
    }
    return raw.size();
}

} // namespace

namespace MailMessageReader {

void readEnvelope(const vmime::header &header, MailMessageInfo &info)
{
    if (auto from = firstMailbox(header, vmime::fields::FROM)) {
        // A missing display name falls back to the address, for the sender and for the recipient
        // alike.
        info.origDisplayName = utf8(from->getName());
        info.origAddress = QString::fromStdString(from->getEmail().toString());
        if (info.origDisplayName.isEmpty())
            info.origDisplayName = info.origAddress;
    }
    if (auto to = firstMailbox(header, vmime::fields::TO)) {
        info.recipAddress = QString::fromStdString(to->getEmail().toString());
        info.recipDisplayName = utf8(to->getName());
        if (info.recipDisplayName.isEmpty())
            info.recipDisplayName = info.recipAddress;
    }
    if (auto subject = header.findFieldValue<vmime::text>(vmime::fields::SUBJECT))
        info.subject = utf8(*subject);
    info.dateReceived = receivedDate(header);
}

std::optional<QString> readContent(const std::string &raw, const QString &folder,
                                   MailMessageInfo &info)
{
    // Cleared first, so a refused message ends with no text and no attachments, and a stale result
    // never survives a re-read.
    info.attachmentPaths.clear();
    info.noteText.clear();
    info.refusal.clear();
    if (auto refusal = MessageShape::refusal(raw)) {
        // Its header alone is safe to read: the message stays listed under its sender.
        vmime::header header;
        // Only the bytes up to the first empty line are given to vmime.
        header.parse(raw.substr(0, headerEnd(raw)));
        readEnvelope(header, info);
        info.refusal = *refusal;
        // A refused message counts as downloaded; refusal says why nothing more was read.
        info.downloaded = true;
        return std::nullopt;
    }
    auto message = std::make_shared<vmime::message>();
    message->parse(raw);
    readEnvelope(*message->getHeader(), info);
    const vmime::messageParser parser(message);
    info.noteText = noteText(parser);
    std::vector<std::shared_ptr<const vmime::attachment>> files;
    for (const auto &attachment : parser.getAttachmentList()) {
        if (isBody(*attachment))
            addBody(*attachment, info.noteText);
        else
            files.push_back(attachment);
    }
    // The folder is created only when there is a file to put in it.
    if (!files.empty() && !QDir().mkpath(folder))
        return QStringLiteral("Cannot create the folder %1.").arg(folder);
    for (const auto &attachment : files) {
        // The first failure stops the loop: the files stored before it stay in attachmentPaths,
        // and info.downloaded is not set on that path.
        if (auto error = store(*attachment, folder, info.attachmentPaths))
            return error;
    }
    info.downloaded = true;
    return std::nullopt;
}

} // namespace MailMessageReader
