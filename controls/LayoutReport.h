#pragma once

// For the whole-program checks at several scales and type sizes: with QUILLMERE_LAYOUT_REPORT
// set to a folder, each shown top-level window's controls are written there, one file a
// window, with their sizes against the sizes they ask for, whenever the window is laid out.
namespace LayoutReport {

void installFromEnvironment();

} // namespace LayoutReport
