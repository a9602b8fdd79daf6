#include "platform/ios/player/StageOrientationNames.h"

#include <cstring>

const char* stageOrientationName(int32_t interfaceOrientation) {
    constexpr const char* kNames[] = {"unknown", "default", "upsideDown", "rotatedRight", "rotatedLeft"};
    return interfaceOrientation >= 0 && interfaceOrientation <= 4 ? kNames[interfaceOrientation] : "default";
}

const char* deviceOrientationName(int32_t deviceOrientation) {
    switch (deviceOrientation) {
        case 3:
            return "rotatedLeft";
        case 4:
            return "rotatedRight";
        default:
            return stageOrientationName(deviceOrientation);
    }
}

int32_t interfaceOrientationOf(const char* stageOrientation) {
    for (int32_t orientation = 1; orientation <= 4; orientation++) {
        if (std::strcmp(stageOrientation, stageOrientationName(orientation)) == 0)
            return orientation;
    }
    return 0;
}
