#pragma once

#include <QString>
#include <QStringList>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>

// Unpacks a received archive into one folder and nowhere else. Archives come from strangers:
// members that would land outside the folder or are not plain files are refused, and the
// total size, member count and folder depth are bounded so that a small archive cannot fill
// the disk or keep the program busy. Runs off the user interface thread; it can be stopped,
// and it stops by itself when the program ends.
class ZipExtractor
{
public:
    struct Limits
    {
        qint64 maxTotalBytes = qint64(512) * 1024 * 1024;
        int maxMembers = 10000;
        // Folders in a member's name; deeper ones are left out.
        int maxDepth = 64;
        // Asked between members and between blocks of a member: true stops the unpacking.
        std::function<bool()> stopped;
    };

    struct Result
    {
        QStringList extracted;        // relative paths written under the folder, archive order
        QStringList refused;          // member names that were not extracted, and why
        QStringList renamed;          // members written under another name than theirs, and which
        std::optional<QString> error; // set when extraction stopped; then nothing of it is left
    };

    // Set to stop an unpacking that is running.
    using StopFlag = std::shared_ptr<std::atomic<bool>>;

    ZipExtractor();
    explicit ZipExtractor(Limits limits, StopFlag stop = {});

    // Creates folder when missing (one level) and extracts every acceptable member into it.
    Result extract(const QString &zipPath, const QString &folder) const;

    // Stops every unpacking, now and later: the program is ending.
    static void stopAll();

private:
    Limits limits_;
    StopFlag stop_;
};
