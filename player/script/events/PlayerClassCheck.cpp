#include "player/script/events/PlayerClassCheck.h"

#include "player/script/PlayerAvmCore.h"
#include "vm/abc/PoolObject.h"
#include "vm/objects/ScriptInstance.h"
#include "vm/types/Traits.h"

namespace PlayerScript {

bool isPlayerClassInstance(PlayerAvmCore* core, Nerith::TaggedValue value, uint32_t classId) {
    Nerith::Traits* type = core->playerLibraryPool()->classTraits(classId)->instanceTraits();
    return core->isOfType(value, type);
}

bool isPlayerClassInstance(PlayerAvmCore* core, const Nerith::ScriptInstance* object, uint32_t classId) {
    return object != nullptr && isPlayerClassInstance(core, object->toValue(), classId);
}

}  // namespace PlayerScript
