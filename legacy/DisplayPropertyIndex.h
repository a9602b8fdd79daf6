// The legacy indices of a display node's properties ("_x" is 0, "_y" 1 and
// so on), by which script reads and writes positions, scales, alpha,
// visibility, sizes, rotation and the mouse position.
#pragma once

#include <cstdint>

enum DisplayPropertyIndex : int32_t {
    kPropertyX = 0,
    kPropertyY = 1,
    kPropertyXScale = 2,
    kPropertyYScale = 3,
    kPropertyAlpha = 6,
    kPropertyVisible = 7,
    kPropertyWidth = 8,
    kPropertyHeight = 9,
    kPropertyRotation = 10,
    kPropertyHighQuality = 16,
    kPropertyFocusRect = 17,
    kPropertySoundBufferTime = 18,
    kPropertyXMouse = 20,
    kPropertyYMouse = 21,
    // The 3D extensions: a 2D node reads them as 0.
    kPropertyZ = 22,
    kPropertyRotationX = 23,
    kPropertyRotationY = 24,
    kPropertyRotationZ = 25,
    kPropertyZScale = 26,
};
