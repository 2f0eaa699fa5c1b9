#pragma once

#include <thread>

// Reads, on the second core, what the first windows need from the disk before they ask for it:
// the font list and the picture-format plug-ins. Qt reads each once per process behind its own
// lock, so whichever thread comes first does the work and the other waits for it; the
// interface thread meanwhile builds the splash and the main window instead of waiting on files.
class StartupWarmUp
{
public:
    // Needs the application object: the font list belongs to its platform.
    StartupWarmUp();
    // Waits for the reads, so that none outlives the application object.
    ~StartupWarmUp();

private:
    std::thread thread_;
};
