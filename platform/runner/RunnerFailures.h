// The failures that stop a run, found by the runner itself: a bundle
// argument that names no bundle, a storage folder that cannot be made, and
// content the player stopped because its data is invalid. Each is a file
// and a reason, printed as one line; so is each warning about content that
// plays on.
#pragma once

#include <optional>
#include <string>

#include "player/runtime/StartupFailure.h"

class CorePlayer;

// None when the path is a folder holding the application descriptor.
std::optional<StartupFailure> checkBundleFolder(const std::string& path);

// Makes the folder (and its parents) when missing. False, with "PATH: why"
// in `error`, when it is not a folder and cannot be made one.
bool makeStorageFolder(const std::string& path, std::string& error);

// The file and reason of a player that stopped its content on invalid data:
// the content's file in the bundle (its "app:/" URL's), else the root
// content's, and the finding.
StartupFailure contentStopped(const CorePlayer& player, const std::string& bundlePath,
                              const std::string& rootContentPath);

// "tilerunner: FILE: REASON" on standard error.
void printFailure(const StartupFailure& failure);

// Each warning the player noticed about its content since the last call,
// as "tilerunner: FILE: warning: WHAT" (the file found as for a stop).
void printContentWarnings(CorePlayer& player, const std::string& bundlePath,
                          const std::string& rootContentPath);
