// The start-up's registering of the native extensions the application
// descriptor lists: each one's descriptor read from the bundle, its platform
// entry chosen, its script library loaded and the extension registered, in
// the order of the list. Every failure is silent and leaves that extension
// unregistered; an id that is not one path component is skipped before any
// path is made from it.
#pragma once

#include <string>
#include <vector>

struct ExtensionInfo;
namespace PlayerScript {
class PlayerToplevel;
}

// The folder that holds the extensions' folders inside the bundle.
std::string extensionsFolder(const std::string& bundlePath);

// Reads the descriptors of the listed extensions under the bundle and
// loads each usable one (loadExtensionLibrary).
void loadDescriptorExtensions(PlayerScript::PlayerToplevel* toplevel, const std::string& bundlePath,
                              const std::vector<std::string>& ids);

// Reads the extension's library for its platform; nothing is registered
// when it cannot be read. Loading the library as a content of
// its own (whose classes the root content's code resolves first) is not
// built yet: a readable library raises Error 1001, before the extension is
// registered.
void loadExtensionLibrary(PlayerScript::PlayerToplevel* toplevel, const ExtensionInfo& info,
                          const std::string& directoryPath);
