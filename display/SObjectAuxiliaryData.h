// SObjectAuxiliaryData: the display properties that most nodes never
// change (mask partner, colour transform, blend mode, scale-9 grid, clip
// depth, ratio, tab index, focus-rectangle state). A node reads the shared
// defaults until a setter really changes a value; only then does it get a
// record of its own (SObject::allocAuxiliaryData).
#pragma once

#include <cstdint>

#include "display/geometry/Rect.h"
#include "memory/GCMember.h"
#include "render/software/ColorTransform.h"

class SObject;
struct VideoFrameSource;

struct SObjectAuxiliaryData {
    // The values every node starts with. Its pointers stay null, so it
    // needs no collector.
    static const SObjectAuxiliaryData& defaults();

    // For a masked node its mask; for a mask the node it masks. Both links
    // are cleared together while both nodes live (SObject::setMask,
    // SObject::destroy), never from a finalizer.
    TXgc::GCMember<SObject> maskPartner;
    ColorTransform colorTransform;
    SRECT scale9Grid = SRECT::empty();
    int32_t tabIndex = -1;
    // Bit 0: focus rectangle on; bit 1: it follows the stage's setting;
    // bit 2 (kComposableByBacking): the stage canvas's GPU backing accepted
    // the node and its subtree.
    static constexpr int32_t kComposableByBacking = 4;
    int32_t optionBits = 2;
    uint16_t clipDepth = 0;
    uint16_t ratio = 0;
    uint8_t blendMode = 1;
    // A video node: the pixels it shows and their decoder (not owned), and
    // the number of the last embedded frame decoded into them (0xFFFF:
    // none).
    static constexpr uint16_t kNoVideoFrame = 0xFFFF;
    VideoFrameSource* videoSource = nullptr;
    uint16_t lastVideoFrame = kNoVideoFrame;
};
