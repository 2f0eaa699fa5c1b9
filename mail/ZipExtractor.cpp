#include "mail/ZipExtractor.h"

#include "mail/MailModule.h"

#include <QCoreApplication>

namespace {

std::atomic<bool> programEnding{false};

// The thread pool is waited for when the application object goes, after its post routines: an
// unpacking must have stopped by then, or the program would stay, windowless, until it ended.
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
