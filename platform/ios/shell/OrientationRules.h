// The stage's orientation rules: which interface orientations the root
// view controller allows, by aspect ratio, auto-orientation and the
// player's API version code.
//
// Interface orientations: 1 portrait, 2 upside down, 3 landscape left,
// 4 landscape right. Masks: 2 portrait, 4 upside down, 8 landscape right,
// 16 landscape left, 30 all. Aspect ratios: 1 portrait, 2 landscape, 3 any.
#pragma once

#include <cstdint>

namespace orientationrules {

constexpr int32_t kAspectPortrait = 1;
constexpr int32_t kAspectLandscape = 2;
constexpr int32_t kAspectAny = 3;

struct OrientationState {
    int32_t aspectRatio = kAspectAny;
    bool autoOrients = false;
    bool stageShown = false;
    bool isPad = false;
    bool willReorientStatusBar = false;
};

// The mask of the orientations the controller supports.
int32_t supportedInterfaceOrientations(const OrientationState& state);

// Whether the aspect ratio lets the stage turn to the orientation: always
// at API code 20 or lower; else portrait refuses the landscapes and
// landscape refuses the portraits.
bool shouldAutorotateAsPerAspectRatio(int32_t aspectRatio, int32_t apiVersionCode, int32_t orientation);

}  // namespace orientationrules
