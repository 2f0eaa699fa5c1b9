#pragma once

class QWebEngineProfile;

// Moves the engine's files from a folder named like the program but in other letter case, where
// a user's older copy of the program may have kept them, to where the engine looks; called
// once, before browserProfile().
void moveOldBrowserStorage();

// The one browsing profile every window shares, so cookies and log-ins carry across windows
// and runs.
QWebEngineProfile *browserProfile();
