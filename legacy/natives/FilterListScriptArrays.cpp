// A display object's filter list as legacy script sees it: an array of
// legacy filter objects, each with its own copy of a filter.
#include "display/filters/DisplayFilter.h"
#include "display/filters/FilterList.h"
#include "legacy/AuxiliaryData.h"
#include "legacy/ScriptObject.h"
#include "legacy/natives/FilterNativeSupport.h"
#include "legacy/natives/GeometryArguments.h"
#include "player/CorePlayer.h"

ScriptAtom FilterList::toScriptArray(CorePlayer* player, ScriptThread* timeline) const {
    ScriptAtom result;
    result.setNewArray(player);
    ScriptObject* array = result.objectValue();
    for (const DisplayFilter* filter = m_head; filter != nullptr; filter = filter->nextFilter()) {
        ScriptAtom element = constructByClassPath(player, timeline, filter->scriptClassName(), nullptr, 0);
        ScriptObject* object = element.isObject() ? element.objectValue() : nullptr;
        if (object != nullptr && isLegacyFilterKind(object->kind())) {
            delete static_cast<DisplayFilter*>(object->auxiliaryData()->nativeData());
            attachLegacyFilter(object, filter->clone());
        } else {
            element.setNull();
        }
        array->pushElement(element, 0);
    }
    return result;
}

void FilterList::fromScriptArray(ScriptAtom value) {
    clear();
    ScriptObject* array = value.isObject() ? value.objectValue() : nullptr;
    if (array == nullptr)
        return;
    const int32_t length = array->getArrayLength();
    for (int32_t index = 0; index < length; index++) {
        ScriptAtom element = ScriptAtom::undefined();
        array->getElement(index, &element);
        if (const DisplayFilter* filter = legacyFilterOf(element))
            append(filter->clone());
    }
}
