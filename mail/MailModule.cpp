#include "mail/MailModule.h"

#include <dlfcn.h>

namespace {

// Found beside the program in the build folder and in the installed library folder: the
// program's run path names both, and dlopen called from the program itself follows it.
constexpr const char ModuleFile[] = "libquillmere_mail.so";
constexpr const char EntryName[] = "quillmereMailModule";

struct Loaded
{
    const MailModule *module = nullptr;
    QString error;
};

Loaded load()
{
    // Kept loaded for the rest of the run: its objects live until the program ends.
    void *handle = dlopen(ModuleFile, RTLD_NOW | RTLD_LOCAL);
    if (!handle)
        return {nullptr, QString::fromLocal8Bit(dlerror())};
    auto entry = reinterpret_cast<MailModuleEntry>(dlsym(handle, EntryName));
    if (!entry)
        return {nullptr, QString::fromLocal8Bit(dlerror())};
    return {entry(), {}};
}

const Loaded &loaded()
{
    static const Loaded once = load();
    return once;
}

} // namespace

const MailModule *MailModule::get()
{
    return loaded().module;
}

QString MailModule::loadError()
{
    const QString reason = loaded().error;
    return reason.isEmpty()
               ? QString()
               : QStringLiteral("The mail and archive part of Quillmere could not be loaded: %1")
                     .arg(reason);
}
