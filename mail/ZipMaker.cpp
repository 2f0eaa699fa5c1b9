/*
 * Names a new archive after the first file and leaves the making of it to the mail module.
 */
#include "mail/ZipMaker.h"

#include "mail/MailModule.h"

namespace ZipMaker {

QString deriveZipName(const QString &firstFile)
{
    const int slash = firstFile.lastIndexOf(u'/');
    const QString folder = firstFile.left(slash + 1);
    const QString name = firstFile.mid(slash + 1);
    int start = 0;
    // Leading dots are skipped, so "/tmp/.notes.txt" gives "/tmp/.notes.Zip" and
    // "report.final.pdf" gives "report.Zip".
    while (start < name.size() && name.at(start) == u'.')
        ++start;
    const int dot = name.indexOf(u'.', start);
    return folder + (dot < 0 ? name : name.left(dot)) + QStringLiteral(".Zip");
}

std::optional<QString> MakeZipFile(const QStringList &files, const QString &zipPath)
{
    if (const MailModule *module = MailModule::get())
        return module->makeZip(files, zipPath);
    return MailModule::loadError();
}

} // namespace ZipMaker
