// CameraMode: one capture mode a camera offers (a frame size at a rate),
// and the same record as a request of setMode, where favorArea says
// whether the size matters more than the rate.
//
// The mode choice: modeScore rates a mode against a request by one
// criterion (area or rate; lower is better), fitModeToAspect cuts a mode to
// the request's aspect ratio, and chooseCameraMode runs the four passes
// that narrow the modes down to one.
#pragma once

#include <cstdint>
#include <vector>

struct CameraMode {
    int32_t width = 0;
    int32_t height = 0;
    int32_t fps = 0;
    bool favorArea = false;
    // Scratch mark of the mode choice.
    bool excluded = false;
};

struct FittedModeSize {
    int32_t width;
    int32_t height;
    float area;
};

FittedModeSize fitModeToAspect(const CameraMode& mode, const CameraMode& request);
float modeScore(const CameraMode& mode, const CameraMode& request, bool areaCriterion);
// The index of the chosen mode; the modes' excluded marks are scratch.
// The list must not be empty.
size_t chooseCameraMode(std::vector<CameraMode>& modes, const CameraMode& request);
