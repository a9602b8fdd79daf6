// A display object's filter list as legacy script sees it: an array of
// legacy filter objects, each with its own copy of a filter.
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "display/filters/DisplayFilter.h"
#include "display/filters/FilterList.h"
#include "legacy/AuxiliaryData.h"
#include "legacy/ScriptMember.h"
#include "legacy/ScriptObject.h"
#include "legacy/natives/FilterNativeSupport.h"
#include "legacy/natives/GeometryArguments.h"
#include "player/CorePlayer.h"
#include "player/util/StringRep16.h"

namespace {

// The index an element's name stands for; -1 for other names ("01" and
// "+1" read as 1 but name no element).
int32_t elementIndexOf(StringRep16* name) {
    if (name == nullptr || !name->hasArrayIndex() || name->arrayIndex() < 0)
        return -1;
    const std::string digits = std::to_string(name->arrayIndex());
    if (name->length() != int32_t(digits.size()))
        return -1;
    const char16_t* units = name->getUTF16();
    for (size_t i = 0; i < digits.size(); i++) {
        if (units[i] != char16_t(digits[i]))
            return -1;
    }
    return name->arrayIndex();
}

}  // namespace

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
    // Script may give an array any length: the walk goes over the elements
    // the array holds, in index order, never over the length's indices.
    const int32_t length = array->getArrayLength();
    std::vector<std::pair<int32_t, const DisplayFilter*>> held;
    ScriptMemberIterator members(array, false);
    while (ScriptMember* member = members.next()) {
        const int32_t index = elementIndexOf(member->nameRecord());
        if (index < 0 || index >= length)
            continue;
        if (const DisplayFilter* filter = legacyFilterOf(member->value.atom()))
            held.emplace_back(index, filter);
    }
    std::sort(held.begin(), held.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& element : held)
        append(element.second->clone());
}
