// The text settings of one display node, read from its character's
// CSMTextSettings record or set by script: anti-alias type, grid fitting,
// thickness and sharpness. The effective values also follow the movie's
// anti-alias override, the defining movie's version and the glyph engine's
// default grid fit.
#pragma once

#include <cstdint>

class SObject;

struct NodeTextSettings {
    enum AntiAlias : int32_t { kNormal = 0, kAdvanced = 1, kAntiAliasUnset = 3 };
    enum GridFit : int32_t { kGridNone = 0, kGridPixel = 1, kGridSubpixel = 2, kGridUnset = 7 };
    // The anti-alias override of a movie that has none.
    static constexpr int32_t kNoOverride = 999;

    int32_t antiAliasType = kNormal;
    int32_t gridFitType = kGridUnset;
    float thickness = 0;  // script range -200 .. 200
    float sharpness = 0;  // script range -400 .. 400
    SObject* node = nullptr;
    uint16_t characterId = 0;
    uint8_t flags = 0;
};

// The body of a CSMTextSettings tag after the text id: byte 0 bits 7..6
// anti-alias type, 5..3 grid fit, then thickness and sharpness as float32.
// Fields past the length read as 0; no body gives {normal, unset, 0, 0}.
NodeTextSettings parseCsmTextSettings(const uint8_t* body, int32_t length, SObject* node,
                                      uint16_t characterId);

// 0 normal, 1 advanced: the movie's override when set, else the node's,
// unset meaning advanced for a defining movie above SWF 7.
int32_t resolveAntiAliasType(const NodeTextSettings& settings, int32_t overrideType, int definingSwfVersion);
// The node's grid fit; unset takes the engine's default (999: pixel). A
// node drawn as advanced text always fits to nothing.
int32_t resolveGridFitType(const NodeTextSettings& settings, int32_t engineDefault, bool advancedTextNode);
