#include "shell/StartupWarmUp.h"

#include <QFontDatabase>
#include <QImageReader>

StartupWarmUp::StartupWarmUp()
    : thread_([] {
          // The splash needs the fonts first; the pictures come with the main window.
          QFontDatabase::families();
          QImageReader::supportedImageFormats();
      })
{
}

StartupWarmUp::~StartupWarmUp()
{
    thread_.join();
}
