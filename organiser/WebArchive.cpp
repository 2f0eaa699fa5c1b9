#include "organiser/WebArchive.h"

#include "mail/MailModule.h"

namespace WebArchive {

QString text(const QByteArray &bytes, QString *title)
{
    // Without the module the archive is still found by its file name.
    if (const MailModule *module = MailModule::get())
        return module->webArchiveText(bytes, title);
    return {};
}

} // namespace WebArchive
