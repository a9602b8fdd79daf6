// The scene of every filter kind on shapes, with a cached mask and a
// scroll rectangle: row one a square per filter kind, each in a sprite of
// its own; row two a cached sprite cut by a cached translucent mask, and a
// scrolled sprite with a shadow. 176 × 96 stage pixels.
#pragma once

#include <cstdint>

#include "display/DisplayList.h"
#include "display/filters/DisplayFilter.h"
#include "display/filters/FilterList.h"
#include "tests/display/support/FilterSceneFilters.h"
#include "tests/display/support/TileScene.h"

namespace display_testing {

constexpr int32_t kFilterSceneWidth = 176;
constexpr int32_t kFilterSceneHeight = 96;
// The square of filter kind k lies at x = 8 + 21 k, y = 10 pixels.
constexpr int32_t kFilterSceneStep = 21;

inline void buildFilterScene(SceneContent& content, DisplayList& list) {
    const uint32_t colours[] = {0xFFE04040, 0xFF40A040, 0xFF4060E0, 0xFFE0A020};
    for (int32_t kind = 0; kind <= DisplayFilter::kGradientBevel; kind++) {
        SObject* sprite = content.place(list, list.root(), content.sprite(uint16_t(100 + kind)), 10 + kind,
                                        (8 + kind * kFilterSceneStep) * 20, 10 * 20);
        content.place(list, sprite,
                      content.rect(uint16_t(1 + kind), 0, 0, 12 * 20, 12 * 20, colours[kind % 4]), 1);
        FilterList filters;
        addFilterOfKind(kind, filters);
        sprite->setFilters(&filters);
    }
    SObject* masked = content.place(list, list.root(), content.sprite(120), 30, 8 * 20, 40 * 20);
    content.place(list, masked, content.rect(21, 0, 0, 24 * 20, 24 * 20, 0xFF2080C0), 1);
    content.place(list, masked, content.rect(22, 6 * 20, 6 * 20, 12 * 20, 12 * 20, 0xFFF0F000), 2);
    masked->setCacheAsBitmap(true);
    SObject* mask = content.place(list, list.root(), content.sprite(121), 31, 14 * 20, 34 * 20);
    content.place(list, mask, content.rect(23, 0, 0, 12 * 20, 30 * 20, 0x80000000), 1);
    content.place(list, mask, content.rect(24, 12 * 20, 10 * 20, 6 * 20, 6 * 20, 0xFF000000), 2);
    mask->setCacheAsBitmap(true);
    masked->setMask(mask);

    SObject* scrolled = content.place(list, list.root(), content.sprite(122), 32, 44 * 20, 40 * 20);
    content.place(list, scrolled, content.rect(25, 0, 0, 30 * 20, 30 * 20, 0xFF30B080), 1);
    content.place(list, scrolled, content.rect(26, 10 * 20, 10 * 20, 8 * 20, 8 * 20, 0xFFB03080), 2);
    const SRECT window{6 * 20, 22 * 20, 6 * 20, 22 * 20};
    scrolled->setScrollRect(&window);
    FilterList shadow;
    addFilterOfKind(DisplayFilter::kDropShadow, shadow);
    scrolled->setFilters(&shadow);
}

}  // namespace display_testing
