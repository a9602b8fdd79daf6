// The start-up's registering of the native extensions the application
// descriptor lists: each one's descriptor read from the bundle, its platform
// entry chosen, its script library loaded as a content of its own and the
// extension registered, in the order of the list. Every failure is silent
// and leaves that extension unregistered; an id that is not one path
// component is skipped before any path is made from it.
#pragma once

#include <string>
#include <vector>

class CTFileManager;
class NativeExtension;
struct ExtensionInfo;
namespace PlayerScript {
class PlayerToplevel;
}

// The folder that holds the extensions' folders inside the bundle.
std::string extensionsFolder(const std::string& bundlePath);

// Reads the descriptors of the listed extensions under the bundle and
// loads each usable one (loadExtensionLibrary); `files` makes the folders'
// file URLs.
void loadDescriptorExtensions(PlayerScript::PlayerToplevel* toplevel, CTFileManager& files,
                              const std::string& bundlePath, const std::vector<std::string>& ids);

// Loads the extension's library for its platform as a content of its own,
// at "app:/" and the id, into the domain of the toplevel's root content (the
// domain the start-up's own contents give new contents), so that its blocks
// are defined before the root content's code runs; then registers the
// extension. Null when the library cannot be read or the id is registered
// already (the duplicate's library is still loaded). The library's node
// leaves the stage at once: a library never shows anything. The
// extension's directory is the folder's URL when it is application-deployed,
// else its path.
NativeExtension* loadExtensionLibrary(PlayerScript::PlayerToplevel* toplevel, const ExtensionInfo& info,
                                      const std::string& directoryPath, const std::string& directoryUrl);
