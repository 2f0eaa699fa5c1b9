#include "mail/ZipExtractor.h"

#include "mail/MailModule.h"

ZipExtractor::ZipExtractor() : limits_(Limits{}) {}

ZipExtractor::Result ZipExtractor::extract(const QString &zipPath, const QString &folder) const
{
    if (const MailModule *module = MailModule::get())
        return module->extractZip(limits_, zipPath, folder);
    Result result;
    result.error = MailModule::loadError();
    return result;
}
