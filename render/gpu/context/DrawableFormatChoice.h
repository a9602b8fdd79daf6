// Choosing the drawable format: the antialias level a stage quality asks
// for, the best format of the platform's table for every level and for the
// screen, and how the level is drawn (straight into the layer's drawable,
// or offscreen and resolved into it). The GL display context keeps one and
// configures its screen framebuffer as the applied choice says.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "render/gpu/context/RenderTargetFormat.h"

class GLPlatformContext;

constexpr int32_t kMaxAntialiasLevel = 2;

// What the wanted drawable must hold.
struct FormatWants {
    // 2: the gpu render mode (its levels keep depth and stencil for masks).
    int32_t renderKind = 0;
    bool depthAndStencil = false;
};

// How the applied level is drawn.
struct AppliedFormat {
    int32_t level = 0;
    bool offscreen = false;
    bool retainsContents = false;
    bool multisampled = false;
};

class DrawableFormatChoice {
public:
    // The level of a stage quality, limited to the platform's maximum.
    static int32_t levelForQuality(int32_t quality, int32_t maxLevel);

    // Stores the level for the quality; true when it changed.
    bool setLevelForQuality(int32_t quality, int32_t maxLevel);
    // Picks a format for every level up to the platform's maximum and for
    // the screen. False for an empty table, or without a screen format when
    // every frame is drawn offscreen.
    bool selectFormats(GLPlatformContext& platform, const FormatWants& wants, bool useOffscreen);
    // The best format of the table for the level (the screen's: level 0,
    // screen yes), or -1.
    static int32_t scoreFormats(const GLPlatformContext& platform, const FormatWants& wants,
                                const RenderTargetFormat* formats, int32_t count, int32_t level, bool screen);
    // Finds how the level is drawn and has the platform select that
    // drawable's format; false when the platform refuses it. Without a
    // chosen format set nothing happens and the answer is true.
    bool applyFormat(GLPlatformContext& platform, bool useOffscreen, AppliedFormat& applied);
    // Forgets the format set (the context released its GL objects).
    void forgetFormatSet() { m_formatSet = -1; }

    int32_t antialiasLevel() const { return m_antialiasLevel; }
    int32_t formatSet() const { return m_formatSet; }
    // Level 0..2, or kScreen.
    static constexpr int32_t kScreen = 3;
    int32_t chosenFormat(int32_t slot) const { return m_chosen[size_t(slot)]; }
    const RenderTargetFormat& chosenRecord(int32_t slot) const { return m_records[size_t(slot)]; }

private:
    int32_t m_antialiasLevel = 0;
    int32_t m_formatSet = -1;
    std::array<int32_t, 4> m_chosen{-1, -1, -1, -1};
    std::array<RenderTargetFormat, 4> m_records{};
};
