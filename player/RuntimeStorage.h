// The runtime's own storage folder: where the runtime keeps what outlasts a
// run that is not the application's (the player's settings file).
#pragma once

#include <string>

class CTFileManager;

// The application-support folder with "Korva" and "QOR" appended, a link
// there followed to its target (at most 30 links); empty when the file
// system has no application-support folder.
std::string runtimeStorageDirectory(CTFileManager* files);
// The settings file in that folder; empty without one.
std::string settingsFilePath(CTFileManager* files);
