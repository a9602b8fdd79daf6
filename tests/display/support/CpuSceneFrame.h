// A display list's stage laid out for a scene test, and its frame drawn by
// the cpu mode's pass into a canvas of its own, as an image.
#pragma once

#include <cstdint>

#include "display/DisplayList.h"
#include "display/StageCamera.h"
#include "player/view/View.h"
#include "tests/display/support/HeadlessViewClient.h"
#include "tests/render/software/support/PngFile.h"

namespace display_testing {

// A white stage of width × height pixels, shown whole at 4× anti-aliasing.
inline void setWhiteStage(DisplayList& list, int32_t width, int32_t height) {
    list.setBackgroundColor(0xFFFFFF, -1);
    list.setStageRect({0, width * 20, 0, height * 20});
    list.setCamera({0, width * 20, 0, height * 20}, {0, width, 0, height}, 2, StageCamera::kShowAll);
}

// The whole stage drawn once, as a fresh view draws it.
inline RgbaImage cpuFrameOf(DisplayList& list, int32_t width, int32_t height) {
    HeadlessViewClient client(width, height);
    coreplayer::View view(&list, &client);
    list.render();
    list.clearPresentRects();
    return imageOfCanvas(client.lastContext->pixels());
}

}  // namespace display_testing
