#pragma once

class QWebEngineProfile;

// Moves the engine's files of earlier versions, kept in a folder named like the program but in
// other letter case, to where the engine now looks; called once, before browserProfile().
void moveOldBrowserStorage();

// The one browsing profile every window shares, so cookies and log-ins carry across windows
// and runs.
QWebEngineProfile *browserProfile();
