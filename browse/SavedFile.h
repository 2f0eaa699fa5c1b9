#pragma once

#include <QDateTime>
#include <QString>
#include <optional>

// What the engine left where it was asked to save. It reports a page save as done even when
// it wrote nothing (a full disk, a folder it cannot create the file in), and keeps a failed
// download's partial file for a resume nobody asks for: the file itself decides.
class SavedFile
{
public:
    // Taken just before the engine is asked, so that a file it never touched is not taken
    // for its work.
    explicit SavedFile(const QString &path);

    // After the engine said the save ended well: the reason when the file is not what was
    // asked for. An empty file the save left is removed.
    std::optional<QString> checkWritten() const;

    // After the engine gave up: removes the empty file and the partial download it left.
    void removeLeftovers() const;

    QString path() const { return path_; }

private:
    QString path_;
    bool existed_ = false;
    qint64 size_ = 0;
    QDateTime modified_;
};
