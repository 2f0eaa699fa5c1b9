/*
 * Maps the options in TGlobals and the main window rectangle to and from the keyless lines of
 * Options.INI. load reads the file through TextFile and hands the lines to readValues, which takes
 * them in a fixed order; fileLines writes the same order, so the two must change together.
 * LoadOptions keeps only the completeness flag, while load's other results let a caller refuse to
 * write over an unreadable file and skip a write that changes nothing.
 */
#include "app/Options.h"

#include "app/TextFile.h"
#include "app/ValueReader.h"

namespace Options {

void SetDefaultOptions(TGlobals &g)
{
    g.BoldText = false;
    g.GridLines = false;
    g.MaximizeWindows = false;
    g.StartTips = false;
    g.HelpLeft = 450;
    g.HelpTop = 100;
    g.HelpHeight = 400;
    g.HelpWidth = 600;
    // All ten mail addresses are emptied, not just the first.
    for (QString &address : g.ToAddresses)
        address.clear();
    g.SearchPage = QString::fromLatin1(Defaults::SearchPage);
}

bool LoadOptions(const QString &path, TGlobals &g, MainWindowRect &rect)
{
    return load(path, g, rect).complete;
}

namespace {

bool readValues(const QStringList &lines, TGlobals &g, MainWindowRect &rect)
{
    ValueReader in(lines);
    in.readText(g.StartPage);
    in.readText(g.LastPage);
    in.readText(g.SearchPage);
    in.readText(g.MainPicture);
    in.readInt(rect.WindowLeft);
    in.readInt(rect.WindowTop);
    in.readInt(rect.WindowHeight);
    in.readInt(rect.WindowWidth);
    in.readInt(g.HelpLeft);
    in.readInt(g.HelpTop);
    in.readInt(g.HelpHeight);
    in.readInt(g.HelpWidth);
    in.readText(g.FromAddress);
    for (QString &address : g.ToAddresses)
        in.readText(address);
    // A failure in any of the 23 text and number lines returns here, before any flag is touched.
    if (in.failed())
        return false;
    // These three flags are reset to false before their lines are read; MaximizeWindows is not
    // among them.
    g.BoldText = false;
    g.GridLines = false;
    g.StartTips = false;
    in.readFlag(g.BoldText);
    in.readFlag(g.GridLines);
    in.readFlag(g.MaximizeWindows);
    in.readFlag(g.StartTips);
    rect.Maximized = false;
    const bool complete = in.ok();
    in.readFlag(rect.Maximized);
    return complete;
}

} // namespace

LoadResult load(const QString &path, TGlobals &g, MainWindowRect &rect)
{
    // Cleared before the read, so a missing or unreadable file leaves LastPage empty rather than
    // holding an earlier value.
    g.LastPage.clear();
    TextFile::ReadResult file = TextFile::readLines(path, TextFile::SettingsLimit);
    LoadResult result;
    result.readError = std::move(file.error);
    if (!file.exists || result.readError)
        return result;
    result.complete = readValues(file.lines, g, rect);
    result.lines = std::move(file.lines);
    return result;
}

QStringList fileLines(const TGlobals &g, const MainWindowRect &rect)
{
    auto flag = [](bool on) { return on ? QStringLiteral("TRUE") : QStringLiteral("FALSE"); };
    QStringList lines{g.StartPage, g.LastPage, g.SearchPage, g.MainPicture};
    for (qint32 value : {rect.WindowLeft, rect.WindowTop, rect.WindowHeight, rect.WindowWidth,
                         g.HelpLeft, g.HelpTop, g.HelpHeight, g.HelpWidth})
        lines << QString::number(value);
    lines << g.FromAddress;
    for (const QString &address : g.ToAddresses)
        lines << address;
    lines << flag(g.BoldText) << flag(g.GridLines) << flag(g.MaximizeWindows) << flag(g.StartTips);
    if (rect.Maximized)
        lines << flag(true);
    return lines;
}

std::optional<QString> SaveOptions(const QString &path, const TGlobals &g,
                                   const MainWindowRect &rect)
{
    return TextFile::writeLines(path, fileLines(g, rect));
}

} // namespace Options
