#include "mail/VCard.h"

#include "app/TextFile.h"

#include <QByteArrayList>
#include <QStringDecoder>
#include <cctype>

namespace {

// One property of a card, its value still as the file holds it.
struct Property
{
    QByteArray name;     // upper case, without its group ("item1.EMAIL" -> "EMAIL")
    QByteArray encoding; // "QUOTED-PRINTABLE", "BASE64" or empty
    QByteArray charset;
    QByteArray value;
};

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

// Position of the first c in bytes outside double quotes (parameter values may hold ":" and
// ";" when quoted), or -1.
qsizetype indexOutsideQuotes(QByteArrayView bytes, char c, qsizetype from = 0)
{
    bool quoted = false;
    for (qsizetype i = from; i < bytes.size(); ++i) {
        if (bytes[i] == '"')
            quoted = !quoted;
        else if (bytes[i] == c && !quoted)
            return i;
    }
    return -1;
}

QByteArrayList splitOutsideQuotes(const QByteArray &bytes, char c)
{
    QByteArrayList parts;
    qsizetype start = 0;
    for (qsizetype at = indexOutsideQuotes(bytes, c); at >= 0;
         at = indexOutsideQuotes(bytes, c, start)) {
        parts << bytes.mid(start, at - start);
        start = at + 1;
    }
    parts << bytes.mid(start);
    return parts;
}

QByteArray unquote(QByteArray value)
{
    value = value.trimmed();
    if (value.size() >= 2 && value.startsWith('"') && value.endsWith('"'))
        value = value.mid(1, value.size() - 2);
    return value;
}

std::optional<Property> parseProperty(const QByteArray &line)
{
    const qsizetype colon = indexOutsideQuotes(line, ':');
    if (colon < 0)
        return std::nullopt;
    const QByteArrayList head = splitOutsideQuotes(line.left(colon), ';');
    Property property;
    property.name = head.first().trimmed().toUpper();
    property.name = property.name.mid(property.name.lastIndexOf('.') + 1);
    property.value = line.mid(colon + 1);
    for (qsizetype i = 1; i < head.size(); ++i) {
        const QByteArray parameter = head.at(i).trimmed();
        const qsizetype equals = parameter.indexOf('=');
        const QByteArray key =
            equals < 0 ? QByteArray() : parameter.left(equals).trimmed().toUpper();
        const QByteArray value =
            unquote(equals < 0 ? parameter : parameter.mid(equals + 1)).toUpper();
        // vCard 2.1 allows the bare value: "EMAIL;INTERNET;QUOTED-PRINTABLE:".
        if (key == "ENCODING" || key.isEmpty()) {
            if (value == "QUOTED-PRINTABLE" || value == "Q")
                property.encoding = "QUOTED-PRINTABLE";
            else if (value == "BASE64" || value == "B")
                property.encoding = "BASE64";
        } else if (key == "CHARSET") {
            property.charset = value;
        }
    }
    return property;
}

bool isQuotedPrintable(const QByteArray &line)
{
    const std::optional<Property> property = parseProperty(line);
    return property && property->encoding == "QUOTED-PRINTABLE";
}

bool isEndOfCard(const QByteArray &line)
{
    return line.trimmed().toUpper() == "END:VCARD";
}

// The file's lines with folds and quoted-printable soft breaks joined. vCard 3.0 and 4.0 fold
// a line by a line end and one blank; 2.1 keeps the blank. A quoted-printable value that ends
// in "=" goes on at the next line, whatever it starts with, though never across the card's end
// (a stray "=" at a card's last value must not swallow the card).
QByteArrayList logicalLines(const QByteArrayList &physical)
{
    QByteArrayList logical;
    bool version21 = false;
    for (qsizetype i = 0; i < physical.size(); ++i) {
        QByteArray line = physical.at(i);
        if (!line.isEmpty() && isBlank(line.front()) && !logical.isEmpty()) {
            logical.last() += version21 ? line : line.mid(1);
            continue;
        }
        if (line.trimmed().toUpper() == "VERSION:2.1")
            version21 = true;
        else if (line.trimmed().toUpper().startsWith("VERSION:"))
            version21 = false;
        if (isQuotedPrintable(line)) {
            while (line.endsWith('=') && i + 1 < physical.size() &&
                   !isEndOfCard(physical.at(i + 1))) {
                line.chop(1);
                line += physical.at(++i);
            }
        }
        logical << line;
    }
    return logical;
}

QByteArray fromQuotedPrintable(const QByteArray &value)
{
    QByteArray bytes;
    bytes.reserve(value.size());
    for (qsizetype i = 0; i < value.size(); ++i) {
        const char c = value.at(i);
        if (c == '=' && i + 2 < value.size() && isxdigit(uchar(value.at(i + 1))) &&
            isxdigit(uchar(value.at(i + 2)))) {
            bytes += char(value.mid(i + 1, 2).toInt(nullptr, 16));
            i += 2;
            continue;
        }
        if (c == '=' && i + 1 == value.size()) {
            continue; // a soft break with nothing after it
        }
        bytes += c;
    }
    return bytes;
}

QString inCharset(const QByteArray &bytes, const QByteArray &charset)
{
    if (!charset.isEmpty() && charset != "UTF-8") {
        QStringDecoder decoder(charset.constData());
        if (decoder.isValid())
            return decoder.decode(bytes);
    }
    return TextFile::decodeLine(bytes);
}

// The value's text: transfer encoding undone, then the character set.
QString text(const Property &property)
{
    QByteArray bytes = property.value;
    if (property.encoding == "QUOTED-PRINTABLE")
        bytes = fromQuotedPrintable(bytes);
    else if (property.encoding == "BASE64")
        bytes = QByteArray::fromBase64(bytes);
    return inCharset(bytes, property.charset);
}

// Backslash escapes of 3.0 and 4.0 ("\,", "\;", "\\", "\n"); a line break becomes a blank,
// since an address book entry is one line.
QString unescape(const QString &value)
{
    QString out;
    out.reserve(value.size());
    for (qsizetype i = 0; i < value.size(); ++i) {
        QChar c = value.at(i);
        if (c == u'\\' && i + 1 < value.size()) {
            c = value.at(++i);
            if (c == u'n' || c == u'N')
                c = u' ';
        }
        out.append(c);
    }
    return out.simplified();
}

// Splits a structured value at the semicolons that are not escaped.
QStringList components(const QString &value)
{
    QStringList parts{QString()};
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value.at(i);
        if (c == u'\\' && i + 1 < value.size()) {
            parts.last() += c;
            parts.last() += value.at(++i);
        } else if (c == u';') {
            parts << QString();
        } else {
            parts.last() += c;
        }
    }
    return parts;
}

// "Doe;Jane;;;" -> "Jane Doe", for cards without a formatted name.
QString nameFromParts(const QString &value)
{
    const QStringList parts = components(value);
    QStringList words;
    if (parts.size() > 1)
        words << unescape(parts.at(1));
    words << unescape(parts.at(0));
    words.removeAll(QString());
    return words.join(u' ');
}

QString emailAddress(const QString &value)
{
    QString address = unescape(value);
    if (address.startsWith(QStringLiteral("mailto:"), Qt::CaseInsensitive))
        address.remove(0, 7);
    return address.trimmed();
}

class CardReader
{
public:
    void take(const QByteArray &line)
    {
        const QByteArray upper = line.trimmed().toUpper();
        if (upper == "BEGIN:VCARD") {
            card_ = {};
            structuredName_.clear();
            inCard_ = true;
        } else if (upper == "END:VCARD" && inCard_) {
            finish();
        } else if (inCard_) {
            takeProperty(line);
        }
    }
    VCard::Cards cards() const { return cards_; }

private:
    void takeProperty(const QByteArray &line)
    {
        const std::optional<Property> property = parseProperty(line);
        if (!property)
            return;
        // Pictures and sounds are large and never text; they are not even decoded.
        if (property->name == "FN")
            card_.name = unescape(text(*property));
        else if (property->name == "N")
            structuredName_ = nameFromParts(text(*property));
        else if (property->name == "EMAIL")
            if (const QString address = emailAddress(text(*property)); !address.isEmpty())
                card_.addresses.append(address);
    }
    void finish()
    {
        if (card_.name.isEmpty())
            card_.name = structuredName_;
        if (card_.addresses.isEmpty())
            ++cards_.withoutAddress;
        else
            cards_.contacts.append(card_);
        inCard_ = false;
    }

    VCard::Cards cards_;
    VCard::Contact card_;
    QString structuredName_;
    bool inCard_ = false;
};

// Address books saved as "Unicode" on Windows are UTF-16; every other file is read as bytes.
QByteArray asBytes(const QByteArray &bytes)
{
    if (bytes.startsWith("\xff\xfe") || bytes.startsWith("\xfe\xff"))
        return QString(QStringDecoder(QStringDecoder::Utf16).decode(bytes)).toUtf8();
    return bytes;
}

} // namespace

namespace VCard {

Cards parse(const QByteArray &bytes)
{
    QByteArrayList physical;
    TextFile::forEachLine(asBytes(bytes),
                          [&physical](QByteArrayView line) { physical << line.toByteArray(); });
    CardReader reader;
    for (const QByteArray &line : logicalLines(physical))
        reader.take(line);
    return reader.cards();
}

ReadResult read(const QString &path)
{
    // Address book exports are small; a bound keeps a wrong pick from filling memory, and the
    // shared reader refuses a pipe or device that would never end.
    constexpr qint64 MaxBytes = 64 * 1024 * 1024;
    const TextFile::BytesResult file = TextFile::readBytes(path, MaxBytes);
    if (file.error)
        return {{}, *file.error};
    if (!file.exists)
        return {{}, QStringLiteral("Cannot read %1: the file does not exist.").arg(path)};
    return {parse(file.bytes), std::nullopt};
}

} // namespace VCard
