// ECharFormat: the character format of a run of text in a classic text
// field: face, height, style bits, colour, link and the metrics of the face
// at that height, cached for the drawing device that measured them. A value
// type: copies are deep and keep the cached metrics.
//
// A height is stored negated, in twips (-240 is 12 points); readers take
// its magnitude.
#pragma once

#include <cstdint>

#include "player/util/ZarvoString.h"
#include "text/field/device/EFont.h"

class EDevice;

class ECharFormat {
public:
    enum Style : uint32_t {
        kBold = 0x1,
        kItalic = 0x2,
        kUnderline = 0x8,
        // The run's embedded font is Shift-JIS encoded.
        kShiftJisFont = 0x40,
        kKerning = 0x100,
        // ascent, descent and tabUnit hold the current device's values.
        // Internal: no comparison looks at it.
        kMetricsValid = 0x4000,
    };
    static constexpr int32_t kTargetSize = 32;
    // A link of content of SWF 7 and older keeps at most this many bytes.
    static constexpr int32_t kLegacyUrlLength = 128;

    // No face, height -1, opaque black, no link, metrics unknown.
    ECharFormat();

    const EFont& font() const { return m_font; }
    const char* target() const { return m_target; }
    const ZarvoString& url() const { return m_url; }
    const ZarvoString& imageMarkup() const { return m_imageMarkup; }

    // All three cached metrics -1, kMetricsValid clear.
    void invalidateMetrics();
    // SWF 7 and older content passes keepLong false: the link is cut.
    void setUrl(const char* text, bool keepLong);
    // At most 31 bytes are kept.
    void setTarget(const char* text);
    void setFaceName(const char* name, int swfVersion);
    void setImageMarkup(const char* text) { m_imageMarkup.assign(text); }
    // The face, height, whole style word and colour; no link, no target, no
    // image; metrics unknown. Letter spacing stays.
    void set(const char* face, int32_t height, uint32_t flags, uint32_t color, int swfVersion);

    // Face names, target (ASCII case ignored), link, image, height, style
    // bits, colour and letter spacing.
    bool equals(const ECharFormat& other) const;
    // Face names, height, style bits, colour and letter spacing.
    bool sameAppearance(const ECharFormat& other) const;
    // Equal formats hash alike.
    uint32_t hash() const;

    // Asks the device for the metrics unless they are cached.
    void ensureMetrics(EDevice& device, int swfVersion);

    uint32_t flags = 0;
    uint32_t color = 0xFF000000;  // ARGB
    int32_t height = -1;
    int32_t letterSpacing = 0;  // twips
    int32_t ascent = -1;
    int32_t descent = -1;
    // Default tab stops fall at multiples of four times this.
    int32_t tabUnit = -1;

private:
    EFont m_font;
    char m_target[kTargetSize] = {};
    ZarvoString m_url;
    ZarvoString m_imageMarkup;
};
