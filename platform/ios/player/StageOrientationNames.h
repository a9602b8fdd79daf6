// The stage's names of the platform's orientations: interface orientations
// (1 portrait, 2 upside down, 3 landscape left, 4 landscape right, 0
// unknown) and the device's, whose landscapes are the other way round.
#pragma once

#include <cstdint>

// "default", "upsideDown", "rotatedRight", "rotatedLeft", "unknown" for 0;
// "default" for any other value.
const char* stageOrientationName(int32_t interfaceOrientation);
// The device turned to its left shows the interface turned to its right.
const char* deviceOrientationName(int32_t deviceOrientation);
// The interface orientation of a stage orientation's name; 0 for another.
int32_t interfaceOrientationOf(const char* stageOrientation);
