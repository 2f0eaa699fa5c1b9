#pragma once

#include "app/Globals.h"

#include <QString>
#include <QStringList>
#include <optional>

// The main window's rectangle as Options.INI keeps it (height before width).
struct MainWindowRect
{
    qint32 WindowLeft = 0;
    qint32 WindowTop = 0;
    qint32 WindowHeight = 0;
    qint32 WindowWidth = 0;
    // Kept on a line after the 27 only while it is set, so an ordinary file keeps its 27 lines
    // and a reader that stops at line 27 never notices it.
    bool Maximized = false;
};

// Options.INI: 27 lines, one value each, no keys; a 28th "TRUE" for a maximised main window.
namespace Options {

void SetDefaultOptions(TGlobals &g);
struct LoadResult
{
    // Read through line 27 without an error.
    bool complete = false;
    // Set when the file exists but could not be read at all (a folder, a device, too big):
    // writing the options in force over it would lose the user's file.
    std::optional<QString> readError;
    // The lines as read, to tell whether a save would change anything.
    QStringList lines;
};
LoadResult load(const QString &path, TGlobals &g, MainWindowRect &rect);
// True when the file was read through line 27 without an error; false when it is missing or
// reading stopped (what was read before stays).
bool LoadOptions(const QString &path, TGlobals &g, MainWindowRect &rect);
// The file's lines for the options in force.
QStringList fileLines(const TGlobals &g, const MainWindowRect &rect);
// Writes atomically; a failure leaves the old file whole and is reported to no one but the
// caller.
std::optional<QString> SaveOptions(const QString &path, const TGlobals &g,
                                   const MainWindowRect &rect);

} // namespace Options
