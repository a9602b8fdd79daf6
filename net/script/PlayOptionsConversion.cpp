#include "net/script/PlayOptionsConversion.h"

#include <string>
#include <utility>
#include <vector>

#include "legacy/ScriptAtom.h"
#include "legacy/ScriptObject.h"
#include "memory/GCPointerHashtable.h"
#include "player/CorePlayer.h"
#include "player/script/PlayerAvmCore.h"
#include "player/script/PlayerToplevel.h"
#include "player/script/system/ScriptAtomConversions.h"
#include "vm/core/AvmCore.h"
#include "vm/names/Namespace.h"
#include "vm/objects/ScriptInstance.h"
#include "vm/strings/StringText.h"
#include "vm/types/Binding.h"
#include "vm/types/Traits.h"
#include "vm/types/TraitsBindings.h"

namespace PlayerScript {

void playOptionsToScriptAtom(ScriptAtom* out, PlayerToplevel* toplevel, Nerith::TaggedValue options) {
    out->setUndefined();
    if (Nerith::isNull(options)) {
        out->setNull();
        return;
    }
    if (Nerith::kindOf(options) != Nerith::kTagObject)
        return;
    Nerith::AvmCore* core = toplevel->core();
    Nerith::ScriptInstance* object = Nerith::scriptObjectOf(options);
    // Names and values first: the legacy object is made with room for all.
    std::vector<std::pair<std::string, Nerith::TaggedValue>> members;
    for (Nerith::Traits* level = object->traits(); level != nullptr; level = level->base()) {
        Nerith::MultinameBindingTable* table = level->getTraitsBindings()->table();
        for (uint32_t entry = table->nextIndex(0); entry != 0; entry = table->nextIndex(entry)) {
            Nerith::Namespace* ns = table->namespaceAt(entry);
            Nerith::String* name = table->nameAt(entry);
            const Nerith::Binding binding = table->valueAt(entry);
            if (ns == nullptr || name == nullptr || !ns->isPublic() ||
                Nerith::bindingKind(binding) != Nerith::BindingKind::Variable)
                continue;
            members.emplace_back(Nerith::UTF8Text(name).c_str(),
                                 object->getSlotValue(Nerith::bindingId(binding)));
        }
    }
    for (uint32_t index = object->nextNameIndex(0); index != 0; index = object->nextNameIndex(index))
        members.emplace_back(Nerith::UTF8Text(core->valueToString(object->nextName(index))).c_str(),
                             object->nextValue(index));

    auto* player = static_cast<PlayerAvmCore*>(core)->player();
    ScriptObject* legacy = player->newScriptObject(uint32_t(members.size()));
    TXgc::GCPointerHashtable identities;
    identities.put(object, legacy);
    for (const auto& [name, value] : members) {
        ScriptAtom converted;
        atomToScriptAtom(&converted, toplevel, value, &identities);
        legacy->setMemberByName(name.c_str(), converted, 0);
    }
    *out = ScriptAtom::ofObject(legacy);
}

}  // namespace PlayerScript
