#include "platform/ios/shell/OrientationRules.h"

namespace orientationrules {

namespace {

constexpr int32_t kMaskPortraits = 6;    // portrait and upside down
constexpr int32_t kMaskLandscapes = 24;  // both landscapes
constexpr int32_t kMaskAll = 30;
constexpr int32_t kMaskPortrait = 2;
constexpr int32_t kMaskLandscapeRight = 8;

}  // namespace

int32_t supportedInterfaceOrientations(const OrientationState& state) {
    if (state.willReorientStatusBar)
        return 0;
    if (!state.stageShown && state.isPad) {
        switch (state.aspectRatio) {
            case kAspectLandscape:
                return kMaskLandscapes;
            case kAspectPortrait:
                return kMaskPortraits;
            case kAspectAny:
                return state.autoOrients ? kMaskAll : kMaskPortrait;
            default:
                return 0;
        }
    }
    switch (state.aspectRatio) {
        case kAspectAny:
            return state.autoOrients ? kMaskAll : kMaskPortrait;
        case kAspectPortrait:
            return state.autoOrients ? kMaskPortraits : kMaskPortrait;
        case kAspectLandscape:
            return state.autoOrients ? kMaskLandscapes : kMaskLandscapeRight;
        default:
            return 0;
    }
}

bool shouldAutorotateAsPerAspectRatio(int32_t aspectRatio, int32_t apiVersionCode, int32_t orientation) {
    if (apiVersionCode <= 20)
        return true;
    const bool landscape = orientation == 3 || orientation == 4;
    const bool portrait = orientation == 1 || orientation == 2;
    if (aspectRatio == kAspectPortrait)
        return !landscape;
    if (aspectRatio == kAspectLandscape)
        return !portrait;
    return true;
}

}  // namespace orientationrules
