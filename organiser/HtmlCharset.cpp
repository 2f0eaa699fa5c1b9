#include "organiser/HtmlCharset.h"

#include "app/TextFile.h"

#include <QRegularExpression>
#include <QStringDecoder>

namespace HtmlCharset {
namespace {

// Saved pages put their <meta> at the top, though some after a long comment or script.
constexpr qsizetype SniffBytes = 16 * 1024;

QByteArray bomCharset(QByteArrayView bytes)
{
    if (bytes.startsWith("\xef\xbb\xbf"))
        return "utf-8";
    if (bytes.startsWith("\xff\xfe"))
        return "utf-16le";
    if (bytes.startsWith("\xfe\xff"))
        return "utf-16be";
    return {};
}

QByteArray metaCharset(QByteArrayView bytes)
{
    static const QRegularExpression meta(
        QStringLiteral("<meta\\b[^>]*?charset\\s*=\\s*[\"']?\\s*([A-Za-z0-9_.:-]+)"),
        QRegularExpression::CaseInsensitiveOption);
    const QString head = QString::fromLatin1(bytes.first(qMin(bytes.size(), SniffBytes)));
    const QRegularExpressionMatch match = meta.match(head);
    if (!match.hasMatch())
        return {};
    const QByteArray name = match.captured(1).toLatin1().toLower();
    // A page whose bytes are read as ASCII cannot be UTF-16, whatever it says (HTML's rule).
    return name.startsWith("utf-16") ? QByteArray("utf-8") : name;
}

// Sets the line rule reads as well: UTF-8 lines are UTF-8, the rest Windows-1252, which is
// what browsers take ISO-8859-1 and US-ASCII to mean.
bool isPlain(const QByteArray &name)
{
    static const QByteArrayList plain{"utf-8",      "utf8",   "us-ascii",     "ascii",
                                      "iso-8859-1", "latin1", "windows-1252", "cp1252"};
    return name.isEmpty() || plain.contains(name);
}

} // namespace

QByteArray sniff(QByteArrayView bytes)
{
    const QByteArray bom = bomCharset(bytes);
    return bom.isEmpty() ? metaCharset(bytes) : bom;
}

QString decode(const QByteArray &bytes, const QByteArray &charset)
{
    const QByteArray bom = bomCharset(bytes);
    QByteArray name = bom.isEmpty() ? charset.trimmed().toLower() : bom;
    if (name.isEmpty())
        name = metaCharset(bytes);
    if (bom.startsWith("utf-16") || !isPlain(name)) {
        QStringDecoder decoder(name.constData());
        if (decoder.isValid()) {
            QString text = decoder.decode(bytes);
            if (text.startsWith(QChar(0xfeff)))
                text.remove(0, 1);
            return text;
        }
    }
    return TextFile::decode(bytes);
}

} // namespace HtmlCharset
