#pragma once

#include "organiser/Bookmarks.h"
#include "organiser/HistoryStore.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <functional>
#include <optional>

// Bookmarks and history of the browsers a user comes from, read from the profiles they keep in
// their standard Linux folders: Firefox and its relatives (places.sqlite), and the Chromium
// family (the Bookmarks file and the History database). The browser keeps its databases locked
// while it runs, so they are read from copies.
namespace BrowserImport {

enum class Family {
    Firefox,
    Chromium,
};

struct Profile
{
    Family family = Family::Firefox;
    QString browser; // "Firefox", "Google Chrome" ...
    QString name;    // the profile's own name: "default-release", "Default", "Work" ...
    QString path;    // its folder
    QString label() const { return browser + QStringLiteral(" - ") + name; }
};

// The profiles found under home, each browser's in the order of its folders, each with
// something to import.
QList<Profile> findProfiles(const QString &home);

struct Data
{
    Bookmarks::Folder bookmarks;
    QList<THistoryStore::Visit> visits; // oldest first
    Bookmarks::Skipped skipped;
};

// Called now and then with the work done and the whole; returns false to cancel.
using Progress = std::function<bool(qint64 done, qint64 total)>;

struct ReadResult
{
    Data data;
    std::optional<QString> error;
    bool cancelled = false;
};

// Reads a profile's bookmarks and history from copies of its files. Runs on any thread.
ReadResult read(const Profile &profile, const Progress &progress);

// The readers of single files; each adds to data. Errors name the file and the reason.
std::optional<QString> readFirefoxPlaces(const QString &placesPath, Data &data,
                                         const Progress &progress);
std::optional<QString> readChromiumBookmarks(const QByteArray &json, Data &data);
std::optional<QString> readChromiumHistory(const QString &historyPath, Data &data,
                                           const Progress &progress);

// Writes the bookmarks into the Favorites folder, each root folder of the browser as a folder
// of the same name there. When progress cancels, every file and folder made so far is removed
// again, so that nothing half-written stays; cancelled tells.
std::optional<QString> writeBookmarks(const Bookmarks::Folder &bookmarks, const QString &favorites,
                                      const Progress &progress, bool *cancelled);

// Pages in a browser's history that are worth a history entry here: web and file pages.
bool isHistoryAddress(const QString &address);

} // namespace BrowserImport
