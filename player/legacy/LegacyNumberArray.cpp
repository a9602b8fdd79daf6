#include "player/legacy/LegacyNumberArray.h"

#include "legacy/ScriptObject.h"
#include "player/CorePlayer.h"

bool readLegacyNumberArray(CorePlayer& player, ScriptAtom value, float* out, int32_t count) {
    ScriptObject* object = value.objectValue();
    if (object == nullptr)
        return false;
    const int32_t length = object->getArrayLength();
    for (int32_t i = 0; i < count; i++) {
        if (i < length) {
            ScriptAtom element;
            object->getElement(i, &element);
            out[i] = float(player.atomToNumber(element, 0));
        } else {
            out[i] = 0;
        }
    }
    return true;
}
