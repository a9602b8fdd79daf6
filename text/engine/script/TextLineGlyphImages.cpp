#include "text/engine/script/TextLineGlyphImages.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "content/ContentFonts.h"
#include "content/FontCharacter.h"
#include "content/ScriptPlayer.h"
#include "display/edges/ShapeEdges.h"
#include "display/geometry/Matrix.h"
#include "render/software/Rasterizer.h"
#include "render/software/SpanPixel.h"
#include "render/software/TransformRecord.h"
#include "text/engine/FontEngineContext.h"
#include "text/engine/font/FontSource.h"
#include "text/engine/font/NotdefFont.h"
#include "text/engine/font/SfntFont.h"
#include "text/engine/layout/DeviceFonts.h"
#include "text/field/device/DeviceFont.h"
#include "text/field/device/GlyphImageFill.h"
#include "text/field/glyph/DeviceGlyphRuns.h"
#include "text/field/glyph/FontHash.h"
#include "text/field/glyph/GlyphEngine.h"
#include "text/field/glyph/GlyphRunImages.h"

namespace PlayerScript {

namespace {

constexpr uint8_t kRenderingNormal = 1;
constexpr uint8_t kHintingHorizontalStem = 1;
constexpr double kLayoutUnit = 2048;  // a pixel in the line's coordinates
constexpr double kTwipsPerPixel = 20;
constexpr double kSyntheticSlant = 0.2;

LineRunCounts& counts() {
    static LineRunCounts all;
    return all;
}

bool isDeviceFont(const SfntFont* font) {
    return font != nullptr && fontSourceKind(font) == kFontSourceSystem;
}

// The quarter turns of a run in the node's coordinates (y down), as the
// outlines turn them: the em's x and y axes.
void turnedAxes(uint32_t rotation, double out[4]) {
    static constexpr double kTurns[4][4] = {{1, 0, 0, 1}, {0, -1, 1, 0}, {-1, 0, 0, -1}, {0, 1, -1, 0}};
    std::copy(kTurns[rotation & 3], kTurns[rotation & 3] + 4, out);
}

// The movie's record of the engine's built-in font, made on first use; null
// when the engine cannot open the font. The record is the movie's, not the
// font's user data: the font lives with the process, the record is
// collected with the movie.
FontCharacter* builtInFontRecord(ScriptPlayer* movie) {
    if (movie == nullptr)
        return nullptr;
    ContentFonts& fonts = movie->fonts();
    FontCharacter* record = fonts.builtInFontRecord();
    if (record == nullptr) {
        record = FontCharacter::create(movie, 0, FontCharacter::kDefineFont4);
        // A record that failed stays, so that no drawing tries again.
        if (record->initForBuiltInFont(getFontEngineContext()))
            record->setFontHash(superFastHash(notdefFontData(), notdefFontLength()));
        fonts.setBuiltInFontRecord(record);
    }
    return record->fontEngineFont() != nullptr ? record : nullptr;
}

}  // namespace

const LineRunCounts& lineRunCounts() {
    return counts();
}

void countLineRun(LineRunDrawing drawing) {
    switch (drawing) {
        case LineRunDrawing::kOutlines:
            counts().outlines++;
            break;
        case LineRunDrawing::kDeviceText:
            counts().deviceText++;
            break;
        case LineRunDrawing::kGlyphImages:
            counts().glyphImages++;
            break;
    }
}

bool isDeviceTextRun(const GlyphRunAttributes& run, const LineGlyphDrawing& drawing) {
    return !drawing.outlineAllGlyphs && isDeviceFont(run.font);
}

LineRunDrawing chooseRunDrawing(const GlyphRunAttributes& run, const MATRIX& matrix, int32_t aa,
                                bool clipLayer, const LineGlyphDrawing& drawing) {
    if (clipLayer || run.renderingMode == kRenderingNormal || aa <= 0)
        return LineRunDrawing::kOutlines;
    if (isDeviceTextRun(run, drawing))
        return LineRunDrawing::kDeviceText;
    // The scales of the matrix in device pixels a twip.
    const double toPixels = kTwipsPerPixel / aa;
    const double scaleX = std::hypot(matrix.getA(), matrix.getB()) * toPixels;
    const double scaleY = std::hypot(matrix.getC(), matrix.getD()) * toPixels;
    const double pixels = run.size / kLayoutUnit;
    if (drawing.deviceSizeGlyphs) {
        // One 16.16 unit is the least scale a glyph can be rasterised at;
        // a skewed em would not be the glyph the image is.
        constexpr double kLeastScale = 1.0 / 65536;
        const double skew = matrix.getA() * matrix.getC() + matrix.getB() * matrix.getD();
        const bool skews = std::fabs(skew) > 1e-6 * std::hypot(matrix.getA(), matrix.getB()) *
                                                 std::hypot(matrix.getC(), matrix.getD());
        const bool degenerate = !(scaleX >= kLeastScale && scaleY >= kLeastScale);
        return skews || degenerate || pixels * scaleY > kLargestImageGlyph ? LineRunDrawing::kOutlines
                                                                          : LineRunDrawing::kGlyphImages;
    }
    const double devicePixels = pixels * std::max(scaleX, scaleY);
    return devicePixels > 0 && devicePixels <= kLargestImageGlyph ? LineRunDrawing::kGlyphImages
                                                                  : LineRunDrawing::kOutlines;
}

LineImageDrawer::LineImageDrawer(CorePlayer& player, ScriptPlayer* movie, NodeEdges& edges,
                                 const TransformRecord& state, const SRECT& ink)
    : m_player(player),
      m_movie(movie),
      m_engine(*GlyphEngine::get(&player)),
      m_edges(edges),
      m_state(state),
      m_ink(ink),
      m_aa(edges.renderTarget != nullptr ? std::max(edges.renderTarget->aa(), 1) : 1) {}

void LineImageDrawer::emToDevice(const GlyphRunAttributes& run, double out[4]) const {
    const MATRIX& m = m_state.matrix;
    const double scale = run.size / kLayoutUnit * kTwipsPerPixel / m_aa;
    const double linear[4] = {m.getA() * scale, m.getB() * scale, m.getC() * scale, m.getD() * scale};
    double turn[4];
    turnedAxes(run.rotation, turn);
    out[0] = linear[0] * turn[0] + linear[2] * turn[1];
    out[1] = linear[1] * turn[0] + linear[3] * turn[1];
    out[2] = linear[0] * turn[2] + linear[2] * turn[3];
    out[3] = linear[1] * turn[2] + linear[3] * turn[3];
    // A font asked for italic that has no italic face leans by a fifth of
    // the em: the em's upward axis (y down) moves right.
    if (run.font != nullptr && fontSyntheticItalic(run.font)) {
        out[2] -= kSyntheticSlant * out[0];
        out[3] -= kSyntheticSlant * out[1];
    }
}

uint32_t LineImageDrawer::straightColour(uint32_t argb) const {
    if (!m_state.colorTransform.hasTerms())
        return argb;
    SpanPixel pixel = SpanPixel::fromArgb(argb);
    m_state.colorTransform.applyToChannels(pixel.lane, 1);
    return pixel.toArgb();
}

bool LineImageDrawer::drawDeviceRun(const LineGlyphRun& run) {
    const std::shared_ptr<DeviceFont> face = m_engine.deviceFonts().font(deviceFontName(run.run.font), 0, 0);
    if (face == nullptr)
        return false;
    double em[4];
    emToDevice(run.run, em);
    // The face renders at the em's height in pixels; the linear part
    // carries the rest.
    const double size = std::hypot(em[2], em[3]);
    if (!(size > 0) || !std::isfinite(size))
        return false;
    const float linear[4] = {float(em[0] / size), float(em[1] / size), float(em[2] / size),
                             float(em[3] / size)};
    const uint32_t shade = premultipliedTextColour(straightColour(run.run.colour));
    const MATRIX& m = m_state.matrix;
    bool drawn = false;
    for (const GlyphRecord& glyph : run.records) {
        const double x = glyph.x / kLayoutUnit * kTwipsPerPixel;
        const double y = -glyph.y / kLayoutUnit * kTwipsPerPixel;
        const double atX = m.getA() * x + m.getC() * y + m.tx;
        const double atY = m.getB() * x + m.getD() * y + m.ty;
        if (!std::isfinite(atX) || !std::isfinite(atY) || std::fabs(atX) > 1e12 || std::fabs(atY) > 1e12)
            continue;
        drawn |= GlyphImageFill::drawDeviceGlyph(m_player, m_edges, m_aa, *face, glyph.glyph, float(size),
                                                 linear, std::llround(atX), std::llround(atY), shade);
    }
    return drawn;
}

bool LineImageDrawer::drawEmbeddedRun(const LineGlyphRun& run) {
    FontCharacter* record = FontCharacter::ofTextEngineFont(run.run.font);
    if (record == nullptr && getFontEngineContext()->isBuiltInFont(run.run.font))
        record = builtInFontRecord(m_movie);
    if (record == nullptr)
        return false;
    if (!m_glyphFillReady) {
        SRECT bounds;
        m_state.matrix.transformRect(m_ink, bounds);
        m_subpixel = prepareEngineGlyphItem(m_engine, m_edges, bounds, false);
        m_glyphFillReady = true;
    }
    double em[4];
    emToDevice(run.run, em);
    const float position[4] = {float(em[0]), float(em[1]), float(em[2]), float(em[3])};
    // Pens in the node's pixels (y down, 16.16) to the device's pixels.
    const MATRIX& m = m_state.matrix;
    const double toDevice = kTwipsPerPixel / m_aa;
    MATRIX pens;
    pens.setIdentity(MatrixForm::Float);
    const auto fixed = [&](int32_t subPixels) {
        return int32_t(std::clamp(std::round(double(subPixels) * 65536 / m_aa), -2147483648.0, 2147483647.0));
    };
    pens.setValues(m.getA() * toDevice, m.getB() * toDevice, m.getC() * toDevice, m.getD() * toDevice,
                   fixed(m.tx), fixed(m.ty));
    std::vector<DeviceGlyph> glyphs;
    glyphs.reserve(run.records.size());
    for (const GlyphRecord& glyph : run.records) {
        if (glyph.glyph <= 0xFFFF)
            glyphs.push_back({glyph.x, -glyph.y, uint16_t(glyph.glyph)});
    }
    const int32_t queued = drawDeviceGlyphRun(
        m_engine, m_edges, *record, glyphs.data(), int32_t(glyphs.size()), pens, position,
        straightColour(run.run.colour), run.run.cffHinting == kHintingHorizontalStem, m_subpixel);
    return queued > 0 || glyphs.empty();
}

}  // namespace PlayerScript
