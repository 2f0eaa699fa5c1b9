#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// index.htm of a page archive: a page a person reads in any browser (the list, its pages with
// their addresses, links to the saved copies) that also marks itself, and each page, so that
// the program knows its own archive when one arrives.
namespace PageArchiveIndex {

inline const QString FileName = QStringLiteral("index.htm");
// The meta tag that marks the index, and the version of its page attributes.
inline constexpr char MarkerName[] = "quillmere-page-archive";
inline constexpr char MarkerVersion[] = "1";

// Bounds of what a received index may hold: it comes from a stranger.
inline constexpr qint64 MaxBytes = 4 << 20;
inline constexpr int MaxPages = 5000;
inline constexpr int MaxText = 2000;

struct Page
{
    QString title;
    QString address;
    QString description;
    QString file;     // the saved copy in the archive, a bare ".mht" name
    QString shortcut; // its ".url" beside it
};

struct Index
{
    QString listName;
    QString description;
    QList<Page> pages;
};

QByteArray write(const Index &index);

struct ReadResult
{
    std::optional<Index> index;
    QString refusal;     // why there is no index, when there is none
    QStringList leftOut; // pages named but not acceptable, and why
};

// Any bytes: an index the program wrote comes back; anything else is refused with a reason
// the user can be shown. Pages whose file is not a bare saved-page name are left out.
ReadResult read(const QByteArray &bytes);

// Whether name may be a saved copy's name in an archive: one bare name ending in .mht or
// .mhtml, not hidden, nothing a folder could be climbed with.
bool isSavedPageName(const QString &name);
// The same for the shortcut beside it: a bare ".url" name.
bool isShortcutName(const QString &name);

} // namespace PageArchiveIndex
