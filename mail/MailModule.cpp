#include "mail/MailModule.h"

#include "mail/MailModuleInterface.h"

#include <QFile>
#include <QLoggingCategory>
#include <QMutex>
#include <QSet>
#include <dlfcn.h>

namespace {

// Found beside the program in the build folder and in the installed library folder: the
// program's run path names both, and dlopen called from the program itself follows it.
constexpr const char ModuleFile[] = "libquillmere_mail.so";
constexpr const char InterfaceName[] = "quillmereMailModuleInterface";
constexpr const char EntryName[] = "quillmereMailModule";

QString moduleFile()
{
    const QString chosen = qEnvironmentVariable("QUILLMERE_MAIL_MODULE");
    return chosen.isEmpty() ? QString::fromLatin1(ModuleFile) : chosen;
}

QString lastLoaderError()
{
    const char *error = dlerror();
    return error ? QString::fromLocal8Bit(error) : QStringLiteral("unknown loader error");
}

// A module built from other headers would be called through another layout.
std::optional<QString> interfaceMismatch(void *handle, const QString &file)
{
    auto number = reinterpret_cast<MailModuleInterfaceEntry>(dlsym(handle, InterfaceName));
    if (!number)
        return QStringLiteral("%1 does not say which interface it was built with; it belongs to "
                              "another version of Quillmere.")
            .arg(file);
    const quint64 found = number();
    if (found == MailModuleInterface)
        return std::nullopt;
    return QStringLiteral("%1 was built for another version of Quillmere (interface %2, this "
                          "program needs %3).")
        .arg(file, QString::number(found, 16), QString::number(MailModuleInterface, 16));
}

const MailModule::Loaded &loaded()
{
    static const MailModule::Loaded once = MailModule::load(moduleFile());
    return once;
}

} // namespace

MailModule::Loaded MailModule::load(const QString &file)
{
    // Kept loaded for the rest of the run: its objects live until the program ends.
    void *handle = dlopen(QFile::encodeName(file).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!handle)
        return {nullptr, lastLoaderError()};
    if (const auto mismatch = interfaceMismatch(handle, file)) {
        dlclose(handle);
        return {nullptr, *mismatch};
    }
    auto entry = reinterpret_cast<MailModuleEntry>(dlsym(handle, EntryName));
    if (!entry) {
        const QString error = lastLoaderError();
        dlclose(handle);
        return {nullptr, error};
    }
    return {entry(), {}};
}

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

void MailModule::warnUnloaded(const QLoggingCategory &category, const char *consequence)
{
    static QMutex mutex;
    static QSet<QByteArray> told;
    {
        const QMutexLocker lock(&mutex);
        if (told.contains(consequence))
            return;
        told.insert(consequence);
    }
    qCWarning(category, "%s %s", consequence, qPrintable(loadError()));
}
