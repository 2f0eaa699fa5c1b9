/*
 * Reads and writes the colour scheme file, one signed decimal per line in the order FileOrder
 * gives, and fills TGlobals with the built-in scheme. Loading and saving both pass the path
 * through existingSpelling, so an existing file whose name differs only in letter case is the one
 * used. TextFile does the reading, writing and case lookup, and ValueReader parses the numbers.
 */
#include "app/Colors.h"

#include "app/TextFile.h"
#include "app/ValueReader.h"

#include <QFileInfo>

namespace Colors {

namespace {
constexpr qint32 SystemWindow = -16777211;     // desktop colour 5, window background
constexpr qint32 SystemWindowText = -16777208; // desktop colour 8, window text
constexpr qint32 System3DLight = -16777194;    // desktop colour 22
constexpr qint32 Grey = 0x808080;
constexpr qint32 Silver = 0xC0C0C0;
constexpr qint32 Black = 0;
constexpr qint32 White = 0xFFFFFF;
constexpr qint32 Olive = 0x008080; // red and green 128, blue 0, red in the low byte
constexpr qint32 Navy = 0x800000;  // blue 128

// Files made on a system that ignores letter case may spell the name differently.
QString existingSpelling(const QString &path)
{
    const QFileInfo info(path);
    return TextFile::resolveNoCase(info.path(), info.fileName());
}
} // namespace

void SetDefaultColors(TGlobals &g)
{
    g.MainBackColor = SystemWindow;
    g.MainEndColor = Grey;
    g.MainTextColor = SystemWindowText;
    g.ToolbarBackColor = System3DLight;
    g.ToolbarTextColor = SystemWindowText;
    g.ListBackColor = Silver;
    g.ListTextColor = Black;
    g.EntryBackColor = White;
    g.EntryTextColor = Black;
    g.DisplayBackColor = White;
    g.DisplayTextColor = Black;
    g.SelectBackColor = SystemWindow;
    g.SelectEndColor = Grey;
    g.SelectTextColor = SystemWindowText;
    g.TipsBackColor = Olive;
    g.TipsEndColor = Grey;
    g.TipsTextColor = Navy;
    g.ButtonBackColor = SystemWindow;
    g.ButtonEndColor = Grey;
    g.ButtonTextColor = Black;
}

bool LoadColors(const QString &path, TGlobals &g, std::optional<QString> *readError)
{
    const TextFile::ReadResult file =
        TextFile::readLines(existingSpelling(path), TextFile::SettingsLimit);
    // The error is copied out on every call, so a caller's readError is reset to empty when the
    // read worked.
    if (readError)
        *readError = file.error;
    if (!file.exists || file.error)
        return false;
    ValueReader in(file.lines);
    for (qint32 TGlobals::*field : FileOrder) {
        // Fields are filled one at a time: a bad fifth line leaves the first four colours changed
        // and the other seventeen as they were.
        if (!in.readInt(g.*field))
            return false;
    }
    return true;
}

std::optional<QString> SaveColors(const QString &path, const TGlobals &g)
{
    QStringList lines;
    // System colour references such as SystemWindow go out as negative decimals, kept as the
    // signed values the fields hold.
    for (qint32 TGlobals::*field : FileOrder)
        lines << QString::number(g.*field);
    return TextFile::writeLines(existingSpelling(path), lines);
}

} // namespace Colors
