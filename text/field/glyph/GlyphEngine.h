// GlyphEngine: the context of a player's advanced glyph rendering (at most
// one per player, made on first use, deleted with the player). It owns the
// outline cache and the image cache (made on first use), the built-in
// anti-aliasing tables and the player-wide display settings, and stamps
// cache entries with the frame clock so that glyphs unused for 30 seconds
// leave both caches.
#pragma once

#include <cstdint>
#include <memory>

#include "player/PlayerGlyphEngine.h"
#include "render/software/GlyphRunList.h"
#include "text/field/device/DeviceFontCache.h"
#include "text/field/glyph/CsmTables.h"

class CorePlayer;
class GlyphCache;

class GlyphEngine final : public PlayerGlyphEngine, public GlyphRunRenderer {
public:
    static constexpr uint32_t kOutlineBudget = 3145728;
    static constexpr uint32_t kImageBudget = 10480000;
    static constexpr uint32_t kMaxEntries = 13631488;
    static constexpr uint32_t kOutlineKeyWords = 3;
    static constexpr uint32_t kImageKeyWords = 11;
    static constexpr uint32_t kLog2Buckets = 13;
    // How long an unused glyph stays.
    static constexpr uint32_t kUnusedLifetimeMs = 30000;
    enum DisplayMode : int32_t { kCrt = 0, kLcd = 1 };
    // The default grid fit that means pixel fitting.
    static constexpr int32_t kGridFitPixelDefault = 999;

    // The player's engine, made under its lock with the root movie's
    // version on first use.
    static GlyphEngine* get(CorePlayer* player);
    static bool hasEngine(const CorePlayer* player);
    static void destroy(CorePlayer* player);
    ~GlyphEngine() override;

    // Drops from both caches, oldest first, every entry last used at or
    // before the stamp, under the player's lock.
    void purge(uint32_t stamp);
    // The frame clock, then the purge of what is 30 seconds old; the
    // focused field's caret blinks on the same clock.
    void frameAdvanced(uint32_t frameMs) override;

    // The image of a queued glyph run, built when painting meets it (under
    // the player's glyph spin lock).
    void renderGlyphRun(GlyphRun& run, const GlyphAaKey& key) override;

    // Made on first use; null when memory runs out.
    GlyphCache* outlineCache();
    GlyphCache* imageCache();

    // The root content's glyph quality level; only 3, 4 and 7 are stored,
    // and a change draws the stage again.
    int32_t maxLevel() const;
    void setMaxLevel(int32_t level);

    // The player's most recently used device fonts.
    DeviceFontCache& deviceFonts() { return m_deviceFonts; }

    uint32_t clock() const { return m_clock; }
    int32_t rootSwfVersion() const { return m_rootSwfVersion; }
    const CsmTableList& builtinTables() const { return m_builtinTables; }
    int32_t displayMode() const { return m_displayMode; }
    // The display is CRT from construction; only tests show LCD text.
    void setDisplayMode(DisplayMode mode) { m_displayMode = mode; }
    int32_t defaultGridFit() const { return m_defaultGridFit; }
    // The font-analysis switch: off from construction; only tests turn it on.
    bool fontAnalysis() const { return m_fontAnalysis != 0; }
    void setFontAnalysis(bool on) { m_fontAnalysis = on ? 1 : 0; }

private:
    GlyphEngine(CorePlayer* player, int32_t rootSwfVersion);

    CorePlayer* m_player;
    std::unique_ptr<GlyphCache> m_outlineCache;
    std::unique_ptr<GlyphCache> m_imageCache;
    int32_t m_rootSwfVersion;
    CsmTableList m_builtinTables;
    int32_t m_displayMode = kCrt;
    int32_t m_defaultGridFit = kGridFitPixelDefault;
    uint8_t m_fontAnalysis = 0;
    uint32_t m_clock = 0;
    DeviceFontCache m_deviceFonts;
};
