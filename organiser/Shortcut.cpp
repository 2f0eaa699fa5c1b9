#include "organiser/Shortcut.h"

#include "app/CaseFold.h"
#include "app/Globals.h"
#include "app/TextFile.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringDecoder>

namespace {

// Longest file name, in bytes, that Linux file systems take.
constexpr qsizetype kNameMax = 255;
const QString kExtension = QStringLiteral(".Url");

// Blanks and control characters at both ends, as the old text files were trimmed.
QString trimControl(const QString &text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && text.at(start).unicode() <= u' ')
        ++start;
    while (end > start && text.at(end - 1).unicode() <= u' ')
        --end;
    return text.mid(start, end - start);
}

QString extensionOf(const QString &fileName)
{
    const QString name = QFileInfo(fileName).fileName();
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot < 0 ? QString() : name.mid(dot);
}

// Shortcuts saved by Windows in "Unicode" are UTF-16 with a byte order mark.
QString shortcutText(const QByteArray &bytes)
{
    if (bytes.startsWith("\xff\xfe") || bytes.startsWith("\xfe\xff")) {
        QStringDecoder utf16(QStringDecoder::Utf16);
        QString text = utf16.decode(bytes);
        if (text.startsWith(QChar(0xfeff)))
            text.remove(0, 1);
        return text;
    }
    return TextFile::decode(bytes);
}

// Windows reads a lone CR as a line end too.
QStringList shortcutLines(const QString &text)
{
    static const QRegularExpression lineEnd(QStringLiteral("\r\n|\r|\n"));
    return text.split(lineEnd);
}

bool isSection(const QString &line)
{
    return line.startsWith(u'[') && line.endsWith(u']');
}

// Files written before sections were read: the address on the fourth line, after the first "=".
QString fourthLineAddress(const QStringList &lines)
{
    const QString line = trimControl(lines.value(3));
    const qsizetype equals = line.indexOf(u'=');
    return equals < 0 ? line : line.mid(equals + 1);
}

// Drops whole characters from the end until name plus the extension fits in one file name.
QString fitNameMax(QString name)
{
    const qsizetype room = kNameMax - kExtension.toUtf8().size();
    while (name.toUtf8().size() > room) {
        name.chop(1);
        if (!name.isEmpty() && name.back().isHighSurrogate())
            name.chop(1);
    }
    return name;
}

} // namespace

QString ReadShortcutUrl(const QString &fileName, std::optional<QString> *error)
{
    if (CaseFold::upper(extensionOf(fileName)).trimmed() != QStringLiteral(".URL"))
        return {};
    const TextFile::BytesResult read = TextFile::readBytes(fileName, TextFile::ShortcutLimit);
    if (!read.exists || read.error) {
        if (error)
            *error = read.error ? *read.error
                                : QStringLiteral("Cannot open %1: the file does not exist")
                                      .arg(QDir::toNativeSeparators(fileName));
        return {};
    }
    const QString address = ShortcutAddress(read.bytes);
    if (address.isEmpty() && error)
        *error = QStringLiteral("The shortcut %1 holds no web page address.")
                     .arg(QDir::toNativeSeparators(fileName));
    return address;
}

QString ShortcutAddress(const QByteArray &bytes)
{
    const QStringList lines = shortcutLines(shortcutText(bytes));
    bool anySection = false;
    bool inShortcut = false;
    for (const QString &raw : lines) {
        const QString line = trimControl(raw);
        if (isSection(line)) {
            anySection = true;
            inShortcut = CaseFold::upper(line.mid(1, line.size() - 2).trimmed()) ==
                         QStringLiteral("INTERNETSHORTCUT");
            continue;
        }
        const qsizetype equals = line.indexOf(u'=');
        if (!inShortcut || equals < 0)
            continue;
        if (CaseFold::upper(line.left(equals).trimmed()) == QStringLiteral("URL")) {
            const QString address = trimControl(line.mid(equals + 1));
            return IsUsableAddress(address) ? address : QString();
        }
    }
    if (anySection)
        return {};
    const QString address = fourthLineAddress(lines);
    return IsUsableAddress(address) ? address : QString();
}

bool IsUsableAddress(const QString &address)
{
    // RFC 3986: a letter, then letters, digits, "+", "-" or ".", then the colon. A Windows path
    // ("C:\\...") has a one-letter "scheme" and is not an address either.
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]+:"));
    return scheme.match(address).hasMatch();
}

QStringList ShortcutLines(const QString &address)
{
    return {QStringLiteral("[Default]"), QStringLiteral("BASEURL=") + address,
            QStringLiteral("[InternetShortcut]"), QStringLiteral("URL=") + address};
}

QString ShortcutName(const QString &title, const QString &address)
{
    QString name = title;
    if (title == address) {
        // "http://" is seven characters; the last character of the address goes too.
        name = address.size() > 8 ? address.mid(7, address.size() - 8) : QString();
        const qsizetype slash = name.indexOf(u'/');
        if (slash >= 0)
            name.truncate(slash);
    }
    return SafeShortcutName(name);
}

QString SafeShortcutName(const QString &name)
{
    QString safe = name;
    safe.replace(u'/', u'_').replace(QChar(0), u'_');
    return fitNameMax(safe);
}

std::optional<QString> writeShortcutFile(const QString &path, const QString &address)
{
    return TextFile::writeLines(path, ShortcutLines(address));
}

bool WriteShortcut(const QString &folder)
{
    // A view without a file-system folder would otherwise put the shortcut at the root.
    if (folder.isEmpty())
        return false;
    const QString name = ShortcutName(Globals.CurrentTitle, Globals.CurrentUrl);
    QString path = folder;
    if (!path.endsWith(u'/'))
        path += u'/';
    return !writeShortcutFile(path + name + kExtension, Globals.CurrentUrl);
}
