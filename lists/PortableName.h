#pragma once

#include <QSet>
#include <QString>

// File names that every system takes, for files that leave this computer (a page archive
// opened on Windows, a phone, a Mac): no character Windows refuses, no device name, no
// trailing dot or blank, no two names that differ only in letter case.
namespace PortableName {

// The longest stem given, in characters; with the extension the name stays far below what
// any file system or archive reader takes.
inline constexpr int MaxStem = 80;

// title made into a file name stem: <>:"/\|?* and control characters become "_", leading and
// trailing blanks and dots go, a device name (CON, NUL, COM1, LPT1 ..., also before a dot)
// gets a "_" in front, and it is cut to MaxStem whole characters. Empty becomes fallback.
QString stem(const QString &title, const QString &fallback = QStringLiteral("Page"));

// Whether stem, up to its first dot, is one of the device names Windows reserves.
bool isReserved(const QString &stem);

// The first of stem, "stem (2)", "stem (3)" ... whose letter-case folded form is not in
// taken (kept folded), which receives it.
QString unique(const QString &stem, QSet<QString> &taken);

} // namespace PortableName
