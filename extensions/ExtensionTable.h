// ExtensionTable: the native extensions registered with the player, by id
// (compared as text), kept by the platform globals from the first
// registration until the process ends.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>

#include "extensions/NativeExtension.h"

class CTGlobals;
namespace PlayerScript {
class PlayerAvmCore;
}

class ExtensionTable {
public:
    // A new extension under its id; null when the id is taken.
    NativeExtension* add(NativeExtension::Description description);
    NativeExtension* find(const std::string& id) const;

private:
    std::unordered_map<std::string, std::unique_ptr<NativeExtension>> m_extensions;
};

// Registers an extension (state 0); null when one with the id exists.
NativeExtension* registerNativeExtension(CTGlobals& globals, NativeExtension::Description description);
// The extension registered under the id; null for none or no table.
NativeExtension* findNativeExtension(const CTGlobals& globals, const std::string& id);
NativeExtension* findNativeExtension(PlayerScript::PlayerAvmCore* core, const std::string& id);
