/*
 * Keeps the sent-files log as a string-list model and moves it to and from EMail.Log in the
 * application folder, with the file name matched regardless of case. A failed read is remembered,
 * and while it stands, saving refuses instead of overwriting the file with an incomplete list.
 */
#include "mail/EMailLog.h"

#include "app/LocaleFormat.h"
#include "app/TextFile.h"

EMailLog::EMailLog(const QString &appDir) : appDir_(appDir) {}

QString EMailLog::path() const
{
    return TextFile::resolveNoCase(appDir_, QStringLiteral("EMail.Log"));
}

std::optional<QString> EMailLog::GetEMailLog()
{
    const TextFile::ReadResult read = TextFile::readLines(path());
    // Stored on every read, so a later successful read lifts the refusal.
    readError_ = read.error;
    if (read.error)
        return read.error;
    model_.setStringList(read.lines);
    return std::nullopt;
}

std::optional<QString> EMailLog::BuildEMailLog() const
{
    if (readError_)
        return TextFile::unreadRefusal(*readError_);
    return TextFile::writeLines(path(), entries());
}

void EMailLog::addSent(const QStringList &files, const QStringList &addresses,
                       const QLocale &locale)
{
    QStringList lines = entries();
    for (const QString &file : files) {
        for (const QString &address : addresses)
            lines.append(line(file, address, QDateTime::currentDateTime(), locale));
    }
    model_.setStringList(lines);
}

void EMailLog::remove(int row)
{
    model_.removeRows(row, 1);
}

QString EMailLog::line(const QString &file, const QString &address, const QDateTime &when,
                       const QLocale &locale)
{
    return file + QStringLiteral(" - ") + address + QStringLiteral(" - ") +
           LocaleFormat::dateTime(when, locale);
}
