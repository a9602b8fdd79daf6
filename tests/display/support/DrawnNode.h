// A display node drawn into a BitmapData as script's `draw` draws it (no
// matrix, no colour transform, the whole bitmap as clip), read back as an
// image.
#pragma once

#include <cstdint>

#include "display/DisplayList.h"
#include "display/SObject.h"
#include "display/bitmapdata/BitmapDataDraw.h"
#include "display/bitmapdata/BitmapDataImpl.h"
#include "render/software/RenderHost.h"
#include "tests/render/software/support/PngFile.h"

namespace display_testing {

// Into an opaque bitmap of `fill` (0xAARRGGBB) the given size.
inline RgbaImage drawnNode(CorePlayer& player, DisplayList& list, SObject& node, int32_t width, int32_t height,
                           uint32_t fill) {
    auto* bitmap = new BitmapDataImpl(&player, width, height, false, fill, false);
    PlayerScript::DrawRequest request;
    request.nodeSource = &node;
    request.description.matrix.setIdentity(list.renderHost().matrixForm());
    request.clip = {0, width, 0, height};
    PlayerScript::drawDisplayObject(*bitmap, node, request);
    RgbaImage image{width, height, {}};
    for (int32_t y = 0; y < height; y++) {
        const uint32_t* row = bitmap->row(y);
        for (int32_t x = 0; x < width; x++) {
            const uint32_t pixel = row[x];
            image.pixels.insert(image.pixels.end(), {uint8_t(pixel >> 16), uint8_t(pixel >> 8), uint8_t(pixel),
                                                      uint8_t(pixel >> 24)});
        }
    }
    bitmap->release(nullptr);
    return image;
}

}  // namespace display_testing
