/*
 * Drives the Send as Archive command. send refuses a second archive while a writer is at work, and
 * refuses an empty page list. It then asks whether the archive is for mail or for a file, settles
 * the zip path and hands the pages to a new TPageArchiveWriter. The writer's finished signal comes
 * back to written, which drops the writer, reports an error or the pages left out, asks for a mail
 * attachment when the archive was for mail, and passes the outcome on. writer_ being set is what
 * makes isBusy true.
 */
#include "lists/PageArchiveSend.h"

#include "app/Ask.h"
#include "app/ProgramData.h"
#include "lists/PortableName.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <QWidget>

TPageArchiveSend::TPageArchiveSend(ProgramData &data, Ask &ask, QWebEngineProfile *profile,
                                   QWidget *window)
    : QObject(window), data_(data), ask_(ask), profile_(profile), window_(window)
{
}

QString TPageArchiveSend::mailArchivePath(const QString &appDir, const QString &listName)
{
    // Names already in the folder are compared without extension and case-folded: with "Trips.zip"
    // present, taken holds "trips", so the list "Trips" gets "Trips (2).zip".
    const QDir folder(QDir(appDir).filePath(QStringLiteral("Page Archives")));
    QSet<QString> taken;
    for (const QString &name : folder.entryList(QDir::AllEntries | QDir::Hidden))
        taken.insert(QFileInfo(name).completeBaseName().toCaseFolded());
    const QString stem =
        PortableName::unique(PortableName::stem(listName, QStringLiteral("Web Pages")), taken);
    return folder.filePath(stem + QStringLiteral(".zip"));
}

void TPageArchiveSend::send(const QString &listName, const QString &description,
                            const QList<TPageArchiveWriter::Page> &pages)
{
    if (isBusy()) {
        ask_.information(QStringLiteral("An archive is being made already. Wait until it is "
                                        "finished, or cancel it."));
        return;
    }
    if (pages.isEmpty()) {
        ask_.information(QStringLiteral("There are no web pages to send."));
        return;
    }
    // Yes means the archive goes to the mail folder. No means it goes to a file the user picks.
    const bool forMail = ask_.question(
        QStringLiteral("Send the %1 web pages of \"%2\" by EMail?\n\nYes attaches the archive to a "
                       "new message; No saves it to a file you choose.")
            .arg(pages.size())
            .arg(listName));
    QString zipPath;
    if (forMail) {
        zipPath = mailArchivePath(data_.appDir(), listName);
        if (!QDir().mkpath(QFileInfo(zipPath).absolutePath())) {
            ask_.error(QStringLiteral("The folder %1 could not be made.")
                           .arg(QDir::toNativeSeparators(QFileInfo(zipPath).absolutePath())));
            return;
        }
    } else {
        const QString proposed = QDir::home().filePath(
            PortableName::stem(listName, QStringLiteral("Web Pages")) + QStringLiteral(".zip"));
        zipPath = ask_.saveFile(QStringLiteral("Save Page Archive"), proposed,
                                {QStringLiteral("Zip Files (*.zip *.Zip)")});
        if (zipPath.isEmpty())
            return;
        // The suffix is compared regardless of case, so "notes.ZIP" stays as it is, "notes"
        // becomes "notes.zip" and "notes.txt" becomes "notes.txt.zip".
        if (QFileInfo(zipPath).suffix().compare(QLatin1String("zip"), Qt::CaseInsensitive) != 0)
            zipPath += QStringLiteral(".zip");
    }
    // Kept for written's messages. A send while busy returns early, so this still names the
    // running archive when written reads it.
    listName_ = listName;
    writer_ = new TPageArchiveWriter(profile_, window_, this);
    // The outcome counts only the packed pages, so the number asked for travels with the
    // connection for the partial-success message.
    const int asked = int(pages.size());
    connect(writer_, &TPageArchiveWriter::finished, this,
            [this, forMail, asked](const TPageArchiveWriter::Outcome &outcome) {
                written(outcome, forMail, asked);
            });
    // The connection is made before start, so an ending that start schedules at once is still
    // heard.
    writer_->start({listName, description, pages, zipPath});
}

void TPageArchiveSend::written(const TPageArchiveWriter::Outcome &outcome, bool forMail, int asked)
{
    // written runs inside the writer's own signal, so the writer is deleted later rather than now.
    // Clearing writer_ at once makes isBusy false for whoever handles finished.
    if (writer_)
        writer_->deleteLater();
    writer_.clear();
    // At most 20 names are listed: with 23 left out, the message shows 20 lines and then "... and
    // 3 more".
    const QString leftOut =
        outcome.leftOut.isEmpty()
            ? QString()
            : QStringLiteral("\n\nLeft out:\n") + outcome.leftOut.mid(0, 20).join(u'\n') +
                  (outcome.leftOut.size() > 20
                       ? QStringLiteral("\n... and %1 more").arg(outcome.leftOut.size() - 20)
                       : QString());
    if (outcome.cancelled) {
        // Nothing to report: the user asked for it.
    } else if (outcome.error) {
        ask_.error(QStringLiteral("The archive of \"%1\" could not be made.\n%2%3")
                       .arg(listName_, *outcome.error, leftOut));
    } else if (!outcome.leftOut.isEmpty()) {
        ask_.information(QStringLiteral("The archive %1 holds %2 of the %3 web pages.%4")
                             .arg(QDir::toNativeSeparators(outcome.zipPath))
                             .arg(outcome.packed)
                             .arg(asked)
                             .arg(leftOut));
    }
    // The writer's outcome carries a zipPath only when packing succeeded. A partial archive is
    // therefore still attached, but an error or a cancel attaches nothing.
    if (!outcome.zipPath.isEmpty() && forMail)
        emit attachRequested(outcome.zipPath, QStringLiteral("Web pages: %1").arg(listName_));
    emit finished(outcome);
}
