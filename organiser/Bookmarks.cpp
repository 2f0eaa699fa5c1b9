#include "organiser/Bookmarks.h"

#include "app/CaseFold.h"
#include "app/HtmlDocument.h"
#include "app/TextFile.h"
#include "organiser/Shortcut.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

namespace Bookmarks {
namespace {

// Deeper folders than this are not followed: a guard against loops, not a real limit.
constexpr int kMaxDepth = 64;

QString escape(const QString &text)
{
    return text.toHtmlEscaped();
}

// The folders being filled while reading; a list level without its own heading (the
// outermost one) adds to the folder around it.
class Builder
{
public:
    Builder() { frames_.push_back({Folder{}, true}); }

    void heading(const QString &name)
    {
        flushHeading();
        pending_ = name;
    }
    void openList()
    {
        frames_.push_back({Folder{pending_.value_or(QString()), {}, {}}, pending_.has_value()});
        pending_.reset();
    }
    void closeList()
    {
        flushHeading();
        if (frames_.size() > 1)
            pop();
    }
    void link(Link link)
    {
        flushHeading();
        frames_.back().folder.links.push_back(std::move(link));
    }
    Folder finish()
    {
        flushHeading();
        while (frames_.size() > 1)
            pop();
        return std::move(frames_.front().folder);
    }

private:
    struct Frame
    {
        Folder folder;
        bool real = false;
    };

    // A heading with no list after it is still a folder, an empty one.
    void flushHeading()
    {
        if (pending_)
            frames_.back().folder.folders.push_back(Folder{*pending_, {}, {}});
        pending_.reset();
    }
    void pop()
    {
        Frame top = std::move(frames_.back());
        frames_.pop_back();
        Folder &parent = frames_.back().folder;
        if (top.real) {
            parent.folders.push_back(std::move(top.folder));
            return;
        }
        for (Link &l : top.folder.links)
            parent.links.push_back(std::move(l));
        for (Folder &f : top.folder.folders)
            parent.folders.push_back(std::move(f));
    }

    std::vector<Frame> frames_;
    std::optional<QString> pending_;
};

// Firefox's generated queries ("Most Visited" ...) only mean something inside Firefox.
bool isQuery(const QString &address)
{
    return address.startsWith(QStringLiteral("place:"), Qt::CaseInsensitive);
}

// A bookmarklet runs its code in whatever page is open; an imported file must not bring that.
bool isScript(const QString &address)
{
    return address.startsWith(QStringLiteral("javascript:"), Qt::CaseInsensitive);
}

void renderFolder(const Folder &folder, int depth, QStringList &lines)
{
    const QString indent(4 * depth, u' ');
    for (const Folder &sub : folder.folders) {
        lines << indent + QStringLiteral("<DT><H3>") + escape(sub.name) + QStringLiteral("</H3>");
        lines << indent + QStringLiteral("<DL><p>");
        renderFolder(sub, depth + 1, lines);
        lines << indent + QStringLiteral("</DL><p>");
    }
    for (const Link &link : folder.links)
        lines << indent + QStringLiteral("<DT><A HREF=\"") + escape(link.address) +
                     QStringLiteral("\">") + escape(link.title) + QStringLiteral("</A>");
}

Folder readFolderAt(const QString &dir, const QString &name, int depth, int &noAddress)
{
    Folder folder{name, {}, {}};
    if (depth > kMaxDepth)
        return folder;
    const QDir here(dir);
    const auto order = QDir::Name | QDir::IgnoreCase;
    // Linked folders are not followed: a link back up would never end.
    for (const QFileInfo &sub : here.entryInfoList(
             QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::NoSymLinks, order))
        folder.folders.push_back(
            readFolderAt(sub.filePath(), sub.fileName(), depth + 1, noAddress));
    for (const QFileInfo &file : here.entryInfoList(QDir::Files | QDir::Hidden, order)) {
        std::optional<QString> error;
        const QString address = ReadShortcutUrl(file.filePath(), &error);
        if (!address.isEmpty())
            folder.links.push_back(
                {file.fileName().left(file.fileName().lastIndexOf(u'.')), address});
        else if (error)
            ++noAddress;
    }
    return folder;
}

QString linkName(const Link &link)
{
    QString name = link.title;
    if (name.isEmpty())
        name = QUrl(link.address).host();
    if (name.isEmpty())
        name = QStringLiteral("Bookmark");
    return SafeShortcutName(name);
}

QString folderName(const QString &name)
{
    const QString safe = SafeShortcutName(name);
    if (safe.isEmpty() || safe == QStringLiteral(".") || safe == QStringLiteral(".."))
        return QStringLiteral("_") + safe;
    return safe;
}

// name with " (n)" at its end, shortened first when the whole would be too long.
QString numbered(const QString &name, int n)
{
    if (n < 2)
        return name;
    const QString suffix = QStringLiteral(" (%1)").arg(n);
    QString candidate = SafeShortcutName(name + suffix);
    if (candidate.endsWith(suffix))
        return candidate;
    QString base = name.chopped(qMin(name.size(), suffix.size()));
    if (!base.isEmpty() && base.back().isHighSurrogate())
        base.chop(1);
    return SafeShortcutName(base + suffix);
}

std::optional<QString> writeLink(const Link &link, const QDir &dir, WriteLog &log)
{
    const QString base = linkName(link);
    for (int n = 1; n < 10000; ++n) {
        const QString path = dir.filePath(numbered(base, n) + QStringLiteral(".Url"));
        const QFileInfo info(path);
        if (!info.exists()) {
            auto error = writeShortcutFile(path, link.address);
            if (!error)
                log.files << path;
            return error;
        }
        if (info.isFile() && ReadShortcutUrl(path) == link.address)
            return std::nullopt;
    }
    return QStringLiteral("Cannot find a free name for %1 in %2")
        .arg(base, QDir::toNativeSeparators(dir.path()));
}

std::optional<QString> makeFolder(const QString &name, const QDir &dir, QString &made,
                                  WriteLog &log)
{
    for (int n = 1; n < 10000; ++n) {
        made = dir.filePath(numbered(folderName(name), n));
        const QFileInfo info(made);
        if (info.isDir())
            return std::nullopt;
        if (!info.exists()) {
            if (!QDir().mkdir(made))
                return QStringLiteral("Cannot create the folder %1")
                    .arg(QDir::toNativeSeparators(made));
            log.folders << made;
            return std::nullopt;
        }
    }
    return QStringLiteral("Cannot find a free name for the folder %1").arg(name);
}

} // namespace

Folder parse(const QString &html, Skipped *skipped)
{
    Builder builder;
    Skipped counts;
    const THtmlDocument document(html);
    const auto enter = [&](const GumboNode *node) {
        if (THtmlDocument::isElement(node, GUMBO_TAG_H3)) {
            builder.heading(THtmlDocument::textOf(node).simplified());
            return false;
        }
        if (THtmlDocument::isElement(node, GUMBO_TAG_DL)) {
            builder.openList();
        } else if (THtmlDocument::isElement(node, GUMBO_TAG_A)) {
            const QString address = THtmlDocument::attribute(node, "href").trimmed();
            if (isScript(address))
                ++counts.scripts;
            else if (isQuery(address))
                ++counts.queries;
            else if (!address.isEmpty())
                builder.link({THtmlDocument::textOf(node).simplified(), address});
            return false;
        }
        return true;
    };
    const auto leave = [&](const GumboNode *node) {
        if (THtmlDocument::isElement(node, GUMBO_TAG_DL))
            builder.closeList();
    };
    document.walk(enter, leave);
    if (skipped)
        *skipped = counts;
    return builder.finish();
}

QStringList render(const Folder &root)
{
    QStringList lines = {
        QStringLiteral("<!DOCTYPE NETSCAPE-Bookmark-file-1>"),
        QStringLiteral("<!-- This is an automatically generated file."),
        QStringLiteral("     It will be read and overwritten."),
        QStringLiteral("     DO NOT EDIT! -->"),
        QStringLiteral("<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=UTF-8\">"),
        QStringLiteral("<TITLE>Bookmarks</TITLE>"),
        QStringLiteral("<H1>Bookmarks</H1>"),
        QStringLiteral("<DL><p>")};
    renderFolder(root, 1, lines);
    lines << QStringLiteral("</DL><p>");
    return lines;
}

Folder readFolder(const QString &dir, int *noAddress)
{
    int count = 0;
    Folder root = readFolderAt(dir, QString(), 0, count);
    if (noAddress)
        *noAddress = count;
    return root;
}

std::optional<QString> writeFolder(const Folder &folder, const QString &dir)
{
    WriteLog log;
    return writeFolder(folder, dir, log, [] { return true; });
}

std::optional<QString> writeFolder(const Folder &folder, const QString &dir, WriteLog &log,
                                   const std::function<bool()> &keepGoing)
{
    std::optional<QString> first;
    const QDir here(dir);
    for (const Link &link : folder.links) {
        if (log.cancelled || !keepGoing()) {
            log.cancelled = true;
            return first;
        }
        const auto error = writeLink(link, here, log);
        if (error && !first)
            first = error;
    }
    for (const Folder &sub : folder.folders) {
        if (log.cancelled)
            return first;
        QString made;
        auto error = makeFolder(sub.name, here, made, log);
        if (!error)
            error = writeFolder(sub, made, log, keepGoing);
        if (error && !first)
            first = error;
    }
    return first;
}

void undo(const WriteLog &log)
{
    for (const QString &file : log.files)
        QFile::remove(file);
    for (auto folder = log.folders.crbegin(); folder != log.folders.crend(); ++folder)
        QDir().rmdir(*folder);
}

qsizetype linkCount(const Folder &folder)
{
    qsizetype count = qsizetype(folder.links.size());
    for (const Folder &sub : folder.folders)
        count += linkCount(sub);
    return count;
}

std::optional<QString> importFile(const QString &htmlPath, const QString &dir, Skipped *skipped)
{
    const TextFile::ReadResult read = TextFile::readLines(htmlPath);
    if (!read.exists)
        return QStringLiteral("Cannot open %1: the file does not exist")
            .arg(QDir::toNativeSeparators(htmlPath));
    if (read.error)
        return read.error;
    return writeFolder(parse(read.lines.join(u'\n'), skipped), dir);
}

std::optional<QString> exportFile(const QString &dir, const QString &htmlPath, int *noAddress)
{
    return TextFile::writeLines(htmlPath, render(readFolder(dir, noAddress)));
}

QString skippedMessage(const Skipped &skipped)
{
    QStringList lines;
    if (skipped.scripts > 0)
        lines << QStringLiteral("%1 bookmark(s) that would run code in a page (javascript:) were "
                                "not imported.")
                     .arg(skipped.scripts);
    if (skipped.queries > 0)
        lines << QStringLiteral("%1 bookmark(s) that are searches of the browser that made the "
                                "file (place:), such as \"Most Visited\", were not imported: "
                                "they hold no page address.")
                     .arg(skipped.queries);
    return lines.join(u'\n');
}

QString noAddressMessage(int noAddress)
{
    if (noAddress <= 0)
        return {};
    return QStringLiteral("%1 shortcut(s) were left out of the export because they hold no web "
                          "page address.")
        .arg(noAddress);
}

} // namespace Bookmarks
