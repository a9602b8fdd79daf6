#include "text/engine/script/TextLineObject.h"
#include "text/engine/script/FontResolution.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

#include "PlayerLibraryConstants.h"
#include "display/SObject.h"
#include "display/geom/ScriptGeometry.h"
#include "legacy/DisplayPropertyIndex.h"
#include "platform/ios/player/CTGlobals.h"
#include "player/CorePlayer.h"
#include "player/script/ContentScripts.h"
#include "player/script/PlayerAvmCore.h"
#include "player/script/PlayerToplevel.h"
#include "text/engine/font/SfntFont.h"
#include "text/engine/layout/GlyphRun.h"
#include "text/engine/lineoutput/LineOutput.h"
#include "text/engine/script/ContentElementObject.h"
#include "text/engine/script/EnumerationCodes.h"
#include "text/engine/script/LineBitmap.h"
#include "text/engine/script/TextBlockObject.h"
#include "text/engine/script/TextDumpWriter.h"
#include "text/engine/script/TextElementObject.h"
#include "text/engine/script/TextEngineSupport.h"
#include "vm/core/AvmCore.h"
#include "vm/errors/ErrorIds.h"
#include "vm/library/NativeClassCreation.h"

namespace PlayerScript {

namespace {

constexpr double kUnit = 1.0 / 2048;
constexpr int32_t kNoBounds = 0x7ffffff;

int32_t floorDiv(int64_t value, int64_t by) {
    return int32_t(value >= 0 ? value / by : -((-value + by - 1) / by));
}
int32_t ceilDiv(int64_t value, int64_t by) {
    return -floorDiv(-value, by);
}

// A box (left, bottom, right, top in the run's coordinates, y up) turned by
// a run's rotation and moved to (ox, oy): as xmin, ymin, xmax, ymax.
void placeBox(int32_t ox, int32_t oy, uint32_t rotation, int32_t left, int32_t bottom, int32_t right, int32_t top,
              int32_t out[4]) {
    int32_t x1, y1, x2, y2;
    moveToEnclosing(ox, oy, rotation, left, bottom, &x1, &y1);
    moveToEnclosing(ox, oy, rotation, right, top, &x2, &y2);
    out[0] = std::min(x1, x2);
    out[1] = std::min(y1, y2);
    out[2] = std::max(x1, x2);
    out[3] = std::max(y1, y2);
}

}  // namespace

TextLineClass::TextLineClass(Nerith::DispatchTable* classTable)
    : EngineOnlyClass(classTable, Nerith::createNativeInstance<TextLineObject>) {}

Nerith::ClassClosure* TextLineClass::createClassClosure(Nerith::DispatchTable* classTable) {
    return Nerith::createNativeClassObject<TextLineClass>(classTable);
}

TextLineObject::TextLineObject(Nerith::DispatchTable* vtable, Nerith::ScriptInstance* delegate)
    : ContainerObject(vtable, delegate), m_graphics(gc(), 0), m_fonts(gc(), 0) {}

TextLineObject::~TextLineObject() {
    if (m_engineLine != nullptr)
        releaseDrawStream(m_engineLine);
}

bool TextLineObject::traceExact(TXgc::GCBase* gc, size_t cursor) {
    const bool more = ContainerObject::traceExact(gc, cursor);
    if (cursor == 0) {
        gc->markReachable(m_textBlock.value());
        gc->markReachable(m_nextLine.value());
        gc->markReachable(m_previousLine.value());
        gc->markReachable(m_mirrorRegions.value());
        m_graphics.traceExact(gc);
        m_fonts.traceExact(gc);
        gc->markTaggedValue(m_userData.value());
    }
    return more;
}

// A line's node as the line renderer counts it: its record alone, since it
// keeps no bitmap, fill or edges of its own.
constexpr size_t kLineNodeSize = 200;

size_t TextLineObject::memorySize() const {
    const size_t bitmap = m_ownBitmap != nullptr ? m_ownBitmap->byteSize() : 0;
    return ContainerObject::memorySize() + (node() != nullptr ? kLineNodeSize : 0) + bitmap;
}

void TextLineObject::setGlyphDrawing(bool deviceSizeGlyphs, bool outlineAllGlyphs) {
    m_deviceSizeGlyphs = deviceSizeGlyphs;
    m_outlineAllGlyphs = outlineAllGlyphs;
    if (SObject* own = node()) {
        own->freeRenderCache();
        own->setDirty(SObject::kNeedsRedraw);
    }
}

LineBitmap& TextLineObject::ownBitmap() {
    if (m_ownBitmap == nullptr)
        m_ownBitmap = std::make_unique<LineBitmap>();
    return *m_ownBitmap;
}

TextLineObject* TextLineObject::create(TextBlockObject* block) {
    PlayerToplevel* toplevel = PlayerToplevel::of(block);
    auto* core = static_cast<PlayerAvmCore*>(block->core());
    Nerith::ClassClosure* cls = toplevel->playerClass(PlayerLibraryAbc::TextLine::kClassId);
    Nerith::TaggedValue argv[] = {cls->toValue()};
    auto* line = static_cast<TextLineObject*>(
        Nerith::scriptObjectOf(cls->constructWithCreator(cls->instanceCreator(), 0, argv)));
    if (SObject* node = createDisplayNode(core, line, nullptr, nullptr, toplevel))
        node->setFlag(SObject::kTextLine, true);
    return line;
}

// ---- Validity ----------------------------------------------------------------------

void TextLineObject::setValidityInternal(Validity value, bool notify) {
    m_validity = value;
    if (value == kStatic) {
        m_textBlock.set(this, nullptr);
        placeInlineGraphics();
    }
    if (notify && m_textBlock.value() != nullptr)
        m_textBlock.value()->resetFirstInvalidLine();
}

Nerith::String* TextLineObject::get_validity() {
    return textengine::enumerationName(core(), m_validity, textengine::kLineValidityNames);
}

void TextLineObject::set_validity(Nerith::String* value) {
    if (value == nullptr)
        toplevel()->throwTypeErrorName(Nerith::kErrorNullParameter, "validity");
    const int32_t code = textengine::enumerationCode(value, textengine::kLineValidityNames);
    if (code == m_validity)
        return;
    const bool allowed = (code == kInvalid && (m_validity == kValid || m_validity == kPossiblyInvalid)) ||
                         (code == kStatic && m_validity != kStatic);
    if (!allowed)
        toplevel()->throwArgumentErrorName(Nerith::kErrorParameterNotAcceptedValue, "validity");
    TextBlockObject* owner = m_textBlock.value();
    if (code == kStatic) {
        // Detached first: the block is not told of a line it no longer has.
        setValidityInternal(kStatic, false);
        return;
    }
    setValidityInternal(Validity(code), false);
    if (owner != nullptr)
        owner->resetFirstInvalidLine();
}

Nerith::ScriptInstance* TextLineObject::get_textBlock() {
    return m_textBlock.value();
}

// ---- Metrics -----------------------------------------------------------------------

double TextLineObject::get_ascent() {
    return m_baselines[kLineAscent] * kUnit;
}

double TextLineObject::get_descent() {
    return -m_baselines[kLineDescent] * kUnit;
}

double TextLineObject::get_totalAscent() {
    return std::max(get_ascent(), m_inlineAscent * kUnit);
}

double TextLineObject::get_totalDescent() {
    return std::max(get_descent(), -m_inlineDescent * kUnit);
}

bool TextLineObject::get_hasGraphicElement() {
    return m_graphics.length() > 0;
}

double TextLineObject::getBaselinePosition(Nerith::String* baseline) {
    if (baseline == nullptr)
        toplevel()->throwTypeErrorName(Nerith::kErrorNullParameter, "baseline");
    const int32_t code = textengine::enumerationCode(baseline, textengine::kDominantBaselineNames);
    if (code < 0)
        toplevel()->throwArgumentErrorName(Nerith::kErrorParameterNotAcceptedValue, "dominantBaseline");
    return -m_baselines[code] * kUnit;
}

std::vector<LineItem> TextLineObject::items() const {
    return flattenLine(m_engineLine, uint32_t(m_lineRotation), m_baselines[kLineAscent], m_baselines[kLineDescent]);
}

GraphicElementObject* TextLineObject::graphicAt(int32_t textIndex) const {
    for (uint32_t i = 0; i < m_graphics.length(); i++) {
        GraphicElementObject* graphic = m_graphics.get(i);
        if (graphic->beginIndex() == textIndex)
            return graphic;
    }
    return nullptr;
}

// ---- Line set-up -------------------------------------------------------------------

namespace {

// The glyphs of [begin, end) the engine drew with a fallback font, nested
// runs whole, take the colour.
void colourFallbackGlyphs(GlyphRun* run, int32_t begin, int32_t end, uint32_t colour) {
    for (int32_t i = std::max(begin, 0); i < std::min(end, run->len); i++) {
        if (run->kind(i) == kElementGroup) {
            if (GlyphRun* nested = run->groupRun(i))
                colourFallbackGlyphs(nested, 0, nested->len, colour);
        } else if (run->fallbackGlyph(i)) {
            // The colour leads the element's run record.
            std::memcpy(run->clientData(i), &colour, sizeof colour);
        }
    }
}

}  // namespace

void TextLineObject::initLine(const Layout& layout) {
    m_textBlock.set(this, layout.block);
    m_textBlockBeginIndex = layout.beginIndex;
    m_contentEndIndex = layout.contentEndIndex;
    m_rawTextLength = layout.endIndex - layout.beginIndex;
    m_specifiedWidth = layout.width;
    m_previousLine.set(this, layout.previous);
    if (layout.previous != nullptr)
        layout.previous->setNext(this);
    m_nextLine.set(this, layout.next);
    if (layout.next != nullptr)
        layout.next->setPrevious(this);
    m_paragraphStart = layout.paragraphStart;
    m_fitSomething = layout.fitSomething;
    m_mirrorRegions.set(this, nullptr);
    m_graphics.clear();
    m_fonts.clear();
    m_policyMarked = layout.policyMarked;
    m_deviceGlyphCount = m_embeddedGlyphCount = m_atomCount = 0;
    m_unjustifiedTextWidth = layout.naturalWidth * kUnit;
    m_textWidth = layout.justifiedWidth * kUnit;
    m_paragraphEnd = layout.paragraphEnd;
    m_hasTabs = layout.hasTabs;
    m_contentEnd = layout.contentEnd;
    m_breakChangedParagraph = layout.breakChangedParagraph;
    m_atom = Atom();
    std::copy(layout.baselines, layout.baselines + 8, m_baselines);
    m_lineRotation = layout.lineRotation;
    m_inlineAscent = m_inlineDescent = 0;

    const int32_t w = int32_t(std::ceil(m_textWidth * 20));
    const int32_t t = int32_t(std::floor(-get_ascent() * 20));
    const int32_t b = int32_t(std::ceil(get_descent() * 20));
    const int32_t x0 = std::min(0, w), x1 = std::max(0, w), y0 = std::min(t, b), y1 = std::max(t, b);
    int32_t* box = m_layoutBox;
    switch (m_lineRotation) {
    case 0:
        box[0] = x0, box[1] = x1, box[2] = y0, box[3] = y1;
        break;
    case 1:
        box[0] = y0, box[1] = y1, box[2] = -x1, box[3] = -x0;
        break;
    case 2:
        box[0] = -x1, box[1] = -x0, box[2] = -y1, box[3] = -y0;
        break;
    default:
        box[0] = -y1, box[1] = -y0, box[2] = x0, box[3] = x1;
        break;
    }

    if (m_engineLine != nullptr)
        releaseDrawStream(m_engineLine);
    m_engineLine = nullptr;
    if (layout.paragraph != nullptr && m_paragraphEnd > m_paragraphStart) {
        const ConfigSettings& config = playerCore()->player()->globals()->config;
        if (config.showFontFallbackEnable)
            colourFallbackGlyphs(layout.paragraph, m_paragraphStart, m_paragraphEnd,
                                 0xFF000000u | (config.showFontFallbackColor & 0xFFFFFF));
        m_engineLine = buildDrawStream(layout.paragraph, m_paragraphStart, m_contentEnd, m_paragraphEnd,
                                       m_baselines[kLineAscent], m_baselines[kLineDescent]);
        raiseFontEngineError(layout.paragraph->status, toplevel());
    }
    measureEngineLine();
    // The node's outlines were built for the old glyphs.
    if (SObject* own = node()) {
        own->freeRenderCache();
        own->setDirty(SObject::kNeedsRedraw);
    }
    m_displayResetPending = layout.reused;
    m_mirrorRegionsPending = layout.block != nullptr && layout.block->hasEventMirrors();
    m_validity = kValid;
}

void TextLineObject::settleDisplay() {
    if (m_displayResetPending) {
        m_displayResetPending = false;
        resetDisplayState();
    }
    placeInlineGraphics();
    if (m_mirrorRegionsPending) {
        m_mirrorRegionsPending = false;
        buildMirrorRegions();
    }
}

void TextLineObject::resetDisplayState() {
    removeChildren(0, INT32_MAX);
    set_mask(nullptr);
    setNumericProperty(kPropertyX, 0);
    setNumericProperty(kPropertyY, 0);
    setNumericProperty(kPropertyRotation, 0);
    set_alpha(1);
    set_scaleX(1);
    set_scaleY(1);
}

// One walk measures the line: glyph boxes (from the font's bounding box,
// run by run of equal font, size and rotation), the inline graphics' extent
// and the atom count.
void TextLineObject::measureEngineLine() {
    const std::vector<LineItem> all = items();
    int64_t minX = INT64_MAX, minY = INT64_MAX, maxX = INT64_MIN, maxY = INT64_MIN;
    bool sawGlyph = false;
    const auto unite = [&](const int32_t box[4]) {
        minX = std::min<int64_t>(minX, box[0]);
        minY = std::min<int64_t>(minY, box[1]);
        maxX = std::max<int64_t>(maxX, box[2]);
        maxY = std::max<int64_t>(maxY, box[3]);
    };
    size_t i = 0;
    while (i < all.size()) {
        const LineItem& item = all[i];
        if (item.kind == LineItem::kAtom) {
            m_atomCount++;
        } else if (item.kind == LineItem::kGraphic) {
            if (GraphicElementObject* graphic = m_textBlock.value() != nullptr
                                                    ? m_textBlock.value()->graphicElementAt(item.record.graphicIndex)
                                                    : nullptr) {
                const int32_t width = int32_t(graphic->get_elementWidth() * 2048 + 0.5);
                const int32_t height = int32_t(graphic->get_elementHeight() * 2048 + 0.5);
                int32_t box[4];
                placeBox(item.lineX, item.lineY, item.rotation, 0, -height, width, 0, box);
                m_inlineAscent = std::max(m_inlineAscent, box[3]);
                m_inlineDescent = std::min(m_inlineDescent, box[1]);
                m_graphics.add(graphic);
            }
        } else if (item.kind == LineItem::kGlyph) {
            // A run of glyphs of one font, size and rotation: the origins'
            // extent widened by the font's box.
            int32_t lowX = item.lineX, highX = item.lineX, lowY = item.lineY, highY = item.lineY;
            size_t j = i;
            for (; j < all.size() && all[j].kind == LineItem::kGlyph && all[j].font == item.font &&
                   all[j].size == item.size && all[j].rotation == item.rotation;
                 j++) {
                lowX = std::min(lowX, all[j].lineX), highX = std::max(highX, all[j].lineX);
                lowY = std::min(lowY, all[j].lineY), highY = std::max(highY, all[j].lineY);
                if (item.font != nullptr && fontSourceKind(item.font) == kFontSourceSystem)
                    m_deviceGlyphCount++;
                else
                    m_embeddedGlyphCount++;
            }
            keepFontOwner(m_fonts, item.font);
            if (item.font != nullptr) {
                int32_t xMin, yMin, xMax, yMax;
                fontBBox(item.font, &xMin, &yMin, &xMax, &yMax);
                const int32_t em = int32_t(fontUnitsPerEm(item.font));
                if (fontSyntheticBold(item.font)) {
                    xMin -= em * 3 / 200, xMax += em * 3 / 200, yMax += em / 50;
                }
                if (fontSyntheticItalic(item.font)) {
                    if (yMin < 0)
                        xMin += yMin * 410 / 2048;
                    if (yMax > 0)
                        xMax += yMax * 410 / 2048;
                }
                const auto scale = [&](int32_t v) { return em > 0 ? int32_t(int64_t(v) * item.size / em) : 0; };
                int32_t turned[4];
                placeBox(0, 0, item.rotation, scale(xMin), scale(yMin), scale(xMax), scale(yMax), turned);
                const int32_t box[4] = {lowX + turned[0], lowY + turned[1], highX + turned[2], highY + turned[3]};
                unite(box);
                sawGlyph = true;
            }
            i = j;
            continue;
        }
        i++;
    }
    if (!sawGlyph) {
        std::fill(m_glyphBounds, m_glyphBounds + 4, kNoBounds);
        return;
    }
    m_glyphBounds[0] = floorDiv(minX * 20, 2048);
    m_glyphBounds[2] = floorDiv(-maxY * 20, 2048);
    m_glyphBounds[1] = ceilDiv((maxX + 2048) * 20, 2048);
    m_glyphBounds[3] = ceilDiv((2048 - minY) * 20, 2048);
}

// Each graphic's holder becomes a child of the line at the graphic's place,
// turned with its run and the element, with its run's alpha.
void TextLineObject::placeInlineGraphics() {
    if (m_graphics.length() == 0)
        return;
    static constexpr double kDegrees[] = {0, 270, 180, 90};
    for (const LineItem& item : items()) {
        if (item.kind != LineItem::kGraphic)
            continue;
        GraphicElementObject* graphic = graphicAt(item.record.graphicIndex);
        if (graphic == nullptr || graphic->get_graphic() == nullptr)
            continue;
        auto* holder = static_cast<DisplayObject*>(graphic->holder());
        if (holder == nullptr)
            continue;
        addChild(holder);
        holder->setNumericProperty(kPropertyX, item.lineX * kUnit);
        holder->setNumericProperty(kPropertyY, -item.lineY * kUnit);
        holder->setNumericProperty(kPropertyRotation,
                                   kDegrees[(item.rotation + uint32_t(graphic->rotationCode())) & 3]);
        holder->set_alpha((item.record.colour >> 24) / 255.0);
    }
}

// ---- Atoms ---------------------------------------------------------------------------

template <class Match>
bool TextLineObject::loadAtom(Match match) {
    const std::vector<LineItem> all = items();
    int32_t count = 0;
    const LineItem* graphicBefore = nullptr;
    for (const LineItem& item : all) {
        if (item.kind == LineItem::kGraphic) {
            graphicBefore = &item;
            continue;
        }
        if (item.kind != LineItem::kAtom)
            continue;
        // Vertically the run's line ascent to its descent, widened by a
        // graphic standing at the atom's left edge.
        int32_t ascent = item.runAscent, descent = item.runDescent;
        int32_t graphicIndex = -1;
        if (graphicBefore != nullptr && graphicBefore->x == item.xLeft &&
            graphicBefore->originX == item.originX && graphicBefore->originY == item.originY) {
            if (GraphicElementObject* graphic = graphicAt(graphicBefore->record.graphicIndex)) {
                const int32_t width = int32_t(graphic->get_elementWidth() * 2048 + 0.5);
                const int32_t height = int32_t(graphic->get_elementHeight() * 2048 + 0.5);
                int32_t box[4];
                placeBox(graphicBefore->x, graphicBefore->y, (graphicBefore->rotation - item.runRotation) & 3, 0,
                         -height, width, 0, box);
                ascent = std::max(ascent, box[3]);
                descent = std::min(descent, box[1]);
                graphicIndex = graphicBefore->record.graphicIndex;
            }
        }
        graphicBefore = nullptr;
        const int32_t ox = item.originX, oy = item.originY;
        Atom atom;
        atom.index = count;
        switch (item.runRotation) {
        case 0:
            atom.left = ox + item.xLeft, atom.bottom = -(oy + descent), atom.right = ox + item.xRight,
            atom.top = -(oy + ascent), atom.center = ox + item.xCenter;
            break;
        case 1:
            atom.left = ox - ascent, atom.bottom = -(oy + item.xLeft), atom.right = ox - descent,
            atom.top = -(oy + item.xRight), atom.center = -(oy + item.xCenter);
            break;
        case 2:
            atom.left = ox - item.xRight, atom.bottom = ascent - oy, atom.right = ox - item.xLeft,
            atom.top = descent - oy, atom.center = ox - item.xCenter;
            break;
        default:
            atom.left = ox + descent, atom.bottom = item.xRight - oy, atom.right = ox + ascent,
            atom.top = item.xLeft - oy, atom.center = item.xCenter - oy;
            break;
        }
        atom.textBegin = std::min(item.textBegin, item.textEnd);
        atom.textEnd = std::max(item.textBegin, item.textEnd);
        atom.rotation = item.runRotation;
        atom.level = item.level;
        atom.wordBoundaryOnLeft = (item.flags & 2) != 0;
        atom.graphicIndex = graphicIndex;
        if (match(atom)) {
            m_atom = atom;
            return true;
        }
        count++;
    }
    return false;
}

std::vector<TextLineObject::Atom> TextLineObject::allAtoms() {
    std::vector<Atom> atoms;
    const Atom cached = m_atom;
    loadAtom([&atoms](const Atom& atom) {
        atoms.push_back(atom);
        return false;
    });
    m_atom = cached;
    return atoms;
}

void TextLineObject::requireAtom(int32_t atomIndex) {
    if (atomIndex < 0 || atomIndex >= m_atomCount)
        toplevel()->throwRangeError(Nerith::kErrorIndexOutOfBounds);
    if (m_atom.index == atomIndex)
        return;
    if (!loadAtom([atomIndex](const Atom& atom) { return atom.index == atomIndex; }))
        toplevel()->throwRangeError(Nerith::kErrorIndexOutOfBounds);
}

int32_t TextLineObject::getAtomIndexAtPoint(double stageX, double stageY) {
    float x = std::isnan(stageX) ? 0.0f : float(int32_t(stageX * 20));
    float y = std::isnan(stageY) ? 0.0f : float(int32_t(stageY * 20));
    if (SObject* own = node())
        own->globalToLocal(x, y);
    const int32_t px = int32_t(x / 20.0 * 2048 + 0.5), py = int32_t(y / 20.0 * 2048 + 0.5);
    const bool found = loadAtom([px, py](const Atom& atom) {
        return px >= std::min(atom.left, atom.right) && px <= std::max(atom.left, atom.right) &&
               py >= std::min(atom.top, atom.bottom) && py <= std::max(atom.top, atom.bottom);
    });
    return found ? m_atom.index : -1;
}

int32_t TextLineObject::getAtomIndexAtCharIndex(int32_t charIndex) {
    const bool found = loadAtom(
        [charIndex](const Atom& atom) { return charIndex >= atom.textBegin && charIndex < atom.textEnd; });
    return found ? m_atom.index : -1;
}

Nerith::ScriptInstance* TextLineObject::getAtomBounds(int32_t atomIndex) {
    requireAtom(atomIndex);
    const double left = std::min(m_atom.left, m_atom.right) * kUnit, right = std::max(m_atom.left, m_atom.right) * kUnit;
    const double top = std::min(m_atom.top, m_atom.bottom) * kUnit, bottom = std::max(m_atom.top, m_atom.bottom) * kUnit;
    return newScriptRectangle(PlayerToplevel::of(this), left, top, right - left, bottom - top);
}

int32_t TextLineObject::getAtomBidiLevel(int32_t atomIndex) {
    requireAtom(atomIndex);
    return m_atom.level;
}

int32_t TextLineObject::getAtomTextBlockBeginIndex(int32_t atomIndex) {
    requireAtom(atomIndex);
    return m_atom.textBegin;
}

int32_t TextLineObject::getAtomTextBlockEndIndex(int32_t atomIndex) {
    requireAtom(atomIndex);
    return m_atom.textEnd;
}

double TextLineObject::getAtomCenter(int32_t atomIndex) {
    requireAtom(atomIndex);
    return m_atom.center * kUnit;
}

bool TextLineObject::getAtomWordBoundaryOnLeft(int32_t atomIndex) {
    requireAtom(atomIndex);
    return m_atom.wordBoundaryOnLeft;
}

Nerith::String* TextLineObject::getAtomTextRotation(int32_t atomIndex) {
    requireAtom(atomIndex);
    return textengine::enumerationName(core(), int32_t(m_atom.rotation), textengine::kFixedRotationNames);
}

Nerith::ScriptInstance* TextLineObject::getAtomGraphic(int32_t atomIndex) {
    requireAtom(atomIndex);
    GraphicElementObject* graphic = m_atom.graphicIndex >= 0 ? graphicAt(m_atom.graphicIndex) : nullptr;
    return graphic != nullptr ? graphic->get_graphic() : nullptr;
}

Nerith::String* TextLineObject::dump() {
    if (m_validity != kValid)
        return nullptr;
    const std::string text = dumpTextLine(this);
    return core()->newStringUTF8(text.data(), int32_t(text.size()));
}

}  // namespace PlayerScript
