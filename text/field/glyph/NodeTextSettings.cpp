#include "text/field/glyph/NodeTextSettings.h"

#include <cstring>

namespace {

float floatAt(const uint8_t* body, int32_t length, int32_t offset) {
    if (offset + 4 > length)
        return 0;
    const uint32_t bits = uint32_t(body[offset]) | uint32_t(body[offset + 1]) << 8 |
                          uint32_t(body[offset + 2]) << 16 | uint32_t(body[offset + 3]) << 24;
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

}  // namespace

NodeTextSettings parseCsmTextSettings(const uint8_t* body, int32_t length, SObject* node,
                                      uint16_t characterId) {
    NodeTextSettings settings;
    settings.node = node;
    settings.characterId = characterId;
    if (body == nullptr || length <= 0)
        return settings;
    settings.antiAliasType = body[0] >> 6;
    settings.gridFitType = (body[0] >> 3) & 7;
    settings.thickness = floatAt(body, length, 1);
    settings.sharpness = floatAt(body, length, 5);
    return settings;
}

int32_t resolveAntiAliasType(const NodeTextSettings& settings, int32_t overrideType, int definingSwfVersion) {
    if (overrideType != NodeTextSettings::kNoOverride)
        return overrideType;
    if (settings.antiAliasType == NodeTextSettings::kAntiAliasUnset)
        return definingSwfVersion > 7 ? NodeTextSettings::kAdvanced : NodeTextSettings::kNormal;
    return settings.antiAliasType;
}

int32_t resolveGridFitType(const NodeTextSettings& settings, int32_t engineDefault, bool advancedTextNode) {
    if (advancedTextNode)
        return NodeTextSettings::kGridNone;
    if (settings.gridFitType != NodeTextSettings::kGridUnset)
        return settings.gridFitType;
    return engineDefault == NodeTextSettings::kNoOverride ? int32_t(NodeTextSettings::kGridPixel)
                                                          : engineDefault;
}
