#include "extensions/ExtensionTable.h"

#include "platform/ios/player/CTGlobals.h"
#include "player/CorePlayer.h"
#include "player/script/PlayerAvmCore.h"

namespace {

void deleteExtensionTable(ExtensionTable* table) {
    delete table;
}

}  // namespace

NativeExtension* ExtensionTable::add(NativeExtension::Description description) {
    auto [entry, added] = m_extensions.try_emplace(description.id);
    if (!added)
        return nullptr;
    entry->second = std::make_unique<NativeExtension>(std::move(description));
    return entry->second.get();
}

NativeExtension* ExtensionTable::find(const std::string& id) const {
    const auto entry = m_extensions.find(id);
    return entry == m_extensions.end() ? nullptr : entry->second.get();
}

NativeExtension* registerNativeExtension(CTGlobals& globals, NativeExtension::Description description) {
    if (!globals.extensionTable)
        globals.extensionTable = {new ExtensionTable, &deleteExtensionTable};
    return globals.extensionTable->add(std::move(description));
}

NativeExtension* findNativeExtension(const CTGlobals& globals, const std::string& id) {
    return globals.extensionTable ? globals.extensionTable->find(id) : nullptr;
}

NativeExtension* findNativeExtension(PlayerScript::PlayerAvmCore* core, const std::string& id) {
    return findNativeExtension(*core->player()->globals(), id);
}
