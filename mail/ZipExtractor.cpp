#include "mail/ZipExtractor.h"

#include "mail/MailModule.h"

#include <QCoreApplication>

namespace {

std::atomic<bool> programEnding{false};

// An unpacking still running when the application object goes stops: the threads are waited
// for, and the program would otherwise stay, windowless, until it ended.
void stopWhenTheProgramEnds()
{
    qAddPostRoutine(&ZipExtractor::stopAll);
}
Q_COREAPP_STARTUP_FUNCTION(stopWhenTheProgramEnds)

} // namespace

ZipExtractor::ZipExtractor() : limits_(Limits{}) {}

ZipExtractor::ZipExtractor(Limits limits, StopFlag stop)
    : limits_(std::move(limits)), stop_(std::move(stop))
{
}

void ZipExtractor::stopAll()
{
    programEnding = true;
}

ZipExtractor::Result ZipExtractor::extract(const QString &zipPath, const QString &folder) const
{
    const MailModule *module = MailModule::get();
    if (!module) {
        Result result;
        result.error = MailModule::loadError();
        return result;
    }
    Limits limits = limits_;
    limits.stopped = [stop = stop_, asked = limits_.stopped] {
        return programEnding.load() || (stop && stop->load()) || (asked && asked());
    };
    return module->extractZip(limits, zipPath, folder);
}
