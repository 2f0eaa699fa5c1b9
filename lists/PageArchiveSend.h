#pragma once

#include "lists/PageArchiveWriter.h"

#include <QObject>
#include <QPointer>

class Ask;
class ProgramData;
class QWebEngineProfile;
class QWidget;

// "Send as Archive...": asks whether the archive goes by mail or into a file, has the pages
// saved and packed, tells what was left out, and hands an archive for mail on to the mail
// window. One archive at a time.
class TPageArchiveSend : public QObject
{
    Q_OBJECT
public:
    TPageArchiveSend(ProgramData &data, Ask &ask, QWebEngineProfile *profile, QWidget *window);

    bool isBusy() const { return !writer_.isNull(); }
    // The writer at work, while there is one.
    TPageArchiveWriter *writer() const { return writer_; }
    void send(const QString &listName, const QString &description,
              const QList<TPageArchiveWriter::Page> &pages);

    // Where an archive for mail is written: a name of its own in AppDir/Page Archives.
    static QString mailArchivePath(const QString &appDir, const QString &listName);

signals:
    // A finished archive for a new message.
    void attachRequested(const QString &zipPath, const QString &subject);
    void finished(const TPageArchiveWriter::Outcome &outcome);

private:
    void written(const TPageArchiveWriter::Outcome &outcome, bool forMail, int asked);

    ProgramData &data_;
    Ask &ask_;
    QWebEngineProfile *profile_;
    QPointer<QWidget> window_;
    QString listName_;
    QPointer<TPageArchiveWriter> writer_;
};
