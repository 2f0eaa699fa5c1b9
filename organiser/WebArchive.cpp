/*
 * Passes a web archive's bytes to the mail module when one is loaded; otherwise it warns and
 * returns no text.
 */
#include "organiser/WebArchive.h"

#include "app/Logging.h"
#include "mail/MailModule.h"

namespace WebArchive {

QString text(const QByteArray &bytes, QString *title)
{
    if (const MailModule *module = MailModule::get())
        return module->webArchiveText(bytes, title);
    MailModule::warnUnloaded(lcOffline(), "Saved web archives are found by their names only:");
    return {};
}

} // namespace WebArchive
