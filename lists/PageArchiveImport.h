#pragma once

#include <QString>
#include <QStringList>
#include <optional>

class TListStore;
class TOfflineStore;

// A received page archive, already unpacked into a folder, taken in: its saved copies go to
// the saved-pages folder as offline pages, and its list becomes a new web page list whose
// pages open those copies.
namespace PageArchiveImport {

// The index of an unpacked archive, or why the folder holds none the program can take.
struct Check
{
    bool ok = false;
    QString refusal;
};
Check check(const QString &folder);

struct Result
{
    std::optional<QString> error;     // nothing was taken in
    QString listName;                 // the list made, under the name it got
    QStringList pages;                // the saved copies, in the list's order
    QStringList leftOut;              // pages of the index not taken in, and why
    std::optional<QString> saveError; // the list is shown but its files could not be written
};

// A list name from an index made fit for the list files and told apart from the lists there
// are: "Name", else "Name (2)" ...
QString freeListName(const QString &wanted, const TListStore &lists);

Result take(const QString &folder, TListStore &lists, TOfflineStore &offline);

} // namespace PageArchiveImport
