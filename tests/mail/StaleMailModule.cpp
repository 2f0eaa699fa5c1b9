// A mail module from another build of the program, as a stale copy on the run path would be: it
// answers another interface number (or none at all), and its entry must never be called.
#include <QtGlobal>
#include <cstdlib>

#ifndef UNNUMBERED
extern "C" Q_DECL_EXPORT quint64 quillmereMailModuleInterface()
{
    return 1;
}
#endif

extern "C" Q_DECL_EXPORT const void *quillmereMailModule()
{
    std::abort();
}
