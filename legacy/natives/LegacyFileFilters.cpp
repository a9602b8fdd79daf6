#include "legacy/natives/LegacyFileFilters.h"

#include "legacy/ScriptMember.h"
#include "legacy/ScriptObject.h"
#include "memory/SystemMalloc.h"
#include "player/CorePlayer.h"

namespace {

constexpr int32_t kMostFilters = 1023;

// The member's value as text; nothing when the object has no such member.
std::optional<std::string> filterMemberText(CorePlayer* player, ScriptObject* filter, const char* name) {
    const ScriptMember* member = filter->findMemberByName(name);
    if (member == nullptr)
        return std::nullopt;
    char* text = player->atomToCString(member->value.atom());
    std::string result = text != nullptr ? text : "";
    TXgc::systemFree(text);
    return result;
}

}  // namespace

std::optional<std::vector<std::string>> parseLegacyFileFilters(CorePlayer* player, ScriptObject* array) {
    if (array == nullptr)
        return std::nullopt;
    const int32_t count = array->getArrayLength();
    if (count < 1 || count > kMostFilters)
        return std::nullopt;
    std::vector<std::string> texts(size_t(count) * 3 + 4);
    bool withMacTypes = false;
    for (int32_t i = 0; i < count; i++) {
        ScriptAtom element;
        array->getElement(i, &element);
        ScriptObject* filter = element.isObject() ? element.objectValue() : nullptr;
        if (filter == nullptr)
            return std::nullopt;
        std::optional<std::string> description = filterMemberText(player, filter, "description");
        std::optional<std::string> extension = filterMemberText(player, filter, "extension");
        if (!description.has_value() || description->empty() || !extension.has_value() || extension->empty())
            return std::nullopt;
        std::optional<std::string> macType = filterMemberText(player, filter, "macType");
        if (i == 0)
            withMacTypes = macType.has_value();
        if (macType.has_value() != withMacTypes || (withMacTypes && macType->empty()))
            return std::nullopt;
        texts[size_t(i) * 3] = std::move(*description);
        texts[size_t(i) * 3 + 1] = std::move(*extension);
        texts[size_t(i) * 3 + 2] = macType.value_or("");
    }
    return texts;
}
