// Color (class 700): the older tint of the clip named by the object's
// "target" member, as integer multipliers (percent in script) and offsets.
#include <algorithm>
#include <cmath>
#include <string>

#include "content/ScriptPlayer.h"
#include "content/ScriptThread.h"
#include "display/SObject.h"
#include "display/SObjectAuxiliaryData.h"
#include "legacy/natives/NativeConventions.h"
#include "legacy/natives/NativeDispatchers.h"
#include "legacy/natives/NativeTextSupport.h"
#include "net/SecurityContext.h"
#include "player/CorePlayer.h"
#include "render/software/ColorTransform.h"

namespace {

enum ColorMethod : intptr_t {
    kColorSetRgb = 0,
    kColorSetTransform = 1,
    kColorGetRgb = 2,
    kColorGetTransform = 3
};

constexpr double kPercent = 100;
constexpr double kFixedUnit = 256;

// The node of the clip the color object's "target" names, when the running
// code may change it.
SObject* targetNode(NativeCallInfo* call, ScriptObject* self) {
    CorePlayer* player = call->player;
    ScriptAtom target;
    if (player->getMemberByName(self, "target", &target, 0, nullptr) == 0 || target.isUndefined())
        return nullptr;
    ScriptThread* from = call->timeline != nullptr ? call->timeline : player->rootPlayer();
    const std::string path = eightBitText(call, target);
    SecurityContext* current = player->currentSecurityContext();
    ScriptThread* clip =
        player->findAccessibleClip(from != nullptr ? from->rootNode() : nullptr, path.c_str(), 0, current);
    if (clip == nullptr || clip->rootNode() == nullptr)
        return nullptr;
    // The application's own clips are not for other contexts to tint.
    const SecurityContext* owner = player->clipObjectOf(clip)->securityContext();
    if (owner != nullptr && owner->isApplicationContext() && current != nullptr && current != owner)
        return nullptr;
    return clip->rootNode();
}

int16_t fixedTerm(double value) {
    if (std::isnan(value))
        return 0;
    return int16_t(std::clamp(std::trunc(value), double(INT16_MIN), double(INT16_MAX)));
}

void setRgb(NativeCallInfo* call, ColorTransform& transform) {
    const uint32_t rgb = uint32_t(call->player->atomToInt(call->argv[0]));
    transform.redMultiplier = transform.greenMultiplier = transform.blueMultiplier = 0;
    transform.redOffset = int16_t((rgb >> 16) & 0xFF);
    transform.greenOffset = int16_t((rgb >> 8) & 0xFF);
    transform.blueOffset = int16_t(rgb & 0xFF);
}

void setTransform(NativeCallInfo* call, ColorTransform& transform, ScriptObject* terms) {
    CorePlayer* player = call->player;
    struct Channel {
        const char* multiplierName;
        const char* offsetName;
        int16_t ColorTransform::*multiplier;
        int16_t ColorTransform::*offset;
    };
    const Channel channels[] = {
        {"ra", "rb", &ColorTransform::redMultiplier, &ColorTransform::redOffset},
        {"ga", "gb", &ColorTransform::greenMultiplier, &ColorTransform::greenOffset},
        {"ba", "bb", &ColorTransform::blueMultiplier, &ColorTransform::blueOffset},
        {"aa", "ab", &ColorTransform::alphaMultiplier, &ColorTransform::alphaOffset},
    };
    for (const Channel& channel : channels) {
        ScriptAtom value;
        if (player->getMemberByName(terms, channel.multiplierName, &value, 0, nullptr) != 0)
            transform.*channel.multiplier = fixedTerm(player->atomToNumber(value, 0) * kFixedUnit / kPercent);
        if (player->getMemberByName(terms, channel.offsetName, &value, 0, nullptr) != 0)
            transform.*channel.offset = int16_t(player->atomToInt(value));
    }
}

void answerColorTerms(NativeCallInfo* call, const ColorTransform& transform) {
    CorePlayer* player = call->player;
    ScriptObject* result = player->newScriptObject(0);
    if (result == nullptr)
        return;
    call->result.setObject(result);
    result->setNumberMember("ra", transform.redMultiplier * kPercent / kFixedUnit);
    result->setNumberMember("rb", transform.redOffset);
    result->setNumberMember("ga", transform.greenMultiplier * kPercent / kFixedUnit);
    result->setNumberMember("gb", transform.greenOffset);
    result->setNumberMember("ba", transform.blueMultiplier * kPercent / kFixedUnit);
    result->setNumberMember("bb", transform.blueOffset);
    result->setNumberMember("aa", transform.alphaMultiplier * kPercent / kFixedUnit);
    result->setNumberMember("ab", transform.alphaOffset);
}

}  // namespace

void ColorNatives::dispatch(NativeCallInfo* call) {
    ScriptObject* self = call->thisAtom.isObject() ? call->thisAtom.objectValue() : nullptr;
    SObject* node = self != nullptr ? targetNode(call, self) : nullptr;
    if (node == nullptr)
        return;
    ColorTransform transform = node->aux().colorTransform;
    switch (call->methodIndex) {
        case kColorSetRgb:
            if (!hasArguments(call, 1))
                return;
            setRgb(call, transform);
            break;
        case kColorSetTransform: {
            ScriptObject* terms = hasArguments(call, 1) ? call->player->atomToObject(call->argv[0]) : nullptr;
            if (terms == nullptr)
                return;
            setTransform(call, transform, terms);
            break;
        }
        case kColorGetRgb:
            call->result.setInt(call->player, int32_t(uint32_t(uint16_t(transform.redOffset)) << 16 |
                                                      uint32_t(uint16_t(transform.greenOffset)) << 8 |
                                                      uint32_t(uint16_t(transform.blueOffset))));
            return;
        case kColorGetTransform:
            answerColorTerms(call, transform);
            return;
        default:
            return;
    }
    transform.classify();
    node->setColorTransform(transform);
    node->setDirty(SObject::kNeedsRedraw);
    node->setFlag(SObject::kScriptControlled, true);
}
