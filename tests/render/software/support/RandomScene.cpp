#include "tests/render/software/support/RandomScene.h"

#include <memory>
#include <random>
#include <vector>

#include "display/geometry/Matrix.h"
#include "render/software/GradientRamp.h"
#include "render/software/Rasterizer.h"
#include "render/software/RenderHost.h"
#include "tests/render/software/support/EdgeList.h"
#include "tests/render/software/support/PixelCanvas.h"

namespace {

// Draws are taken from the generator's raw output, never through the
// library's distributions, so that a seed paints the same scene in every
// build.
class SceneDice {
public:
    explicit SceneDice(uint32_t seed) : m_engine(seed) {}
    // 0 .. n − 1.
    int32_t below(int32_t n) { return int32_t(m_engine() % uint32_t(n)); }
    int32_t between(int32_t low, int32_t high) { return low + below(high - low + 1); }
    bool chance(int32_t percent) { return below(100) < percent; }
    uint32_t bits() { return m_engine(); }

private:
    std::mt19937 m_engine;
};

struct RandomScene {
    RenderHost host;
    std::unique_ptr<PixelCanvas> canvas;
    std::vector<std::unique_ptr<RColor>> fills;
    std::vector<std::unique_ptr<EdgeList>> edges;
};

uint8_t randomAlpha(SceneDice& dice) {
    switch (dice.below(5)) {
        case 0:
        case 1:
            return 255;
        case 2:
            return uint8_t(dice.chance(50) ? 0 : 1 + dice.below(254));
        default:
            return uint8_t(1 + dice.below(254));
    }
}

void makeGradient(SceneDice& dice, RColor& fill, int32_t width, int32_t height) {
    GradientDescription stops{};
    stops.count = uint8_t(dice.between(1, 5));
    int32_t ratio = 0;
    for (int i = 0; i < stops.count; i++) {
        ratio = std::min(255, ratio + dice.below(120));
        stops.ratios[i] = uint8_t(ratio);
        // One draw a statement: the order of a call's arguments or an
        // operator's operands is the compiler's, and the scenes must be
        // the same from either compiler.
        const uint32_t alpha = dice.chance(60) ? 255 : randomAlpha(dice);
        stops.colours[i] = alpha << 24 | (dice.bits() & 0xFFFFFF);
    }
    MATRIX identity;
    identity.setIdentity(MatrixForm::Fixed);
    const int spread = dice.below(3);
    uint8_t mode = uint8_t(spread << kSpreadShift | (dice.chance(20) ? kInterpolationLinearRgb : 0));
    bool linear = dice.chance(40);
    int32_t focal = dice.chance(40) ? dice.between(-300, 300) : 0;
    // The scenes were drawn with the focal ratio as nine signed bits: the
    // same ratio in range paints the same bytes.
    focal = ((focal & 0x1FF) ^ 0x100) - 0x100;
    fill.setGradient(nullptr, linear, mode, focal, identity, stops);
    MATRIX& inverse = fill.gradientInverse();
    const int32_t scaleY = dice.between(60, 900) << 16;
    const int32_t scaleX = dice.between(60, 900) << 16;
    inverse.setFixedScale(scaleX, scaleY);
    if (dice.chance(40)) {
        inverse.b.fixed = dice.between(-300, 300) << 16;
        inverse.c.fixed = dice.between(-300, 300) << 16;
    }
    // Centred somewhere on the canvas: destination pixels are 24.8.
    inverse.tx = -int32_t(int64_t(dice.below(width + 1)) * inverse.a.fixed >> 8);
    inverse.ty = -int32_t(int64_t(dice.below(height + 1)) * inverse.d.fixed >> 8);
}

RColor* makeFill(SceneDice& dice, RandomScene& scene, int32_t width, int32_t height, bool solid) {
    auto fill = std::make_unique<RColor>();
    int kind = solid ? 0 : dice.below(20);
    if (kind < 14) {
        uint32_t rgb = dice.bits();
        fill->setSolid(nullptr, uint8_t(rgb >> 16), uint8_t(rgb >> 8), uint8_t(rgb), randomAlpha(dice));
    } else if (kind < 19) {
        makeGradient(dice, *fill, width, height);
    } else {
        uint32_t rgb = dice.bits();
        fill->setSolid(nullptr, uint8_t(rgb >> 16), uint8_t(rgb >> 8), uint8_t(rgb), randomAlpha(dice));
        fill->makeEraser();
    }
    scene.fills.push_back(std::move(fill));
    return scene.fills.back().get();
}

RColor* makeOpaqueSolid(SceneDice& dice, RandomScene& scene) {
    auto fill = std::make_unique<RColor>();
    uint32_t rgb = dice.bits();
    fill->setSolid(nullptr, uint8_t(rgb >> 16), uint8_t(rgb >> 8), uint8_t(rgb), 255);
    scene.fills.push_back(std::move(fill));
    return scene.fills.back().get();
}

// A point on the sub-pixel grid, somewhat outside the canvas at times.
SPOINT randomPoint(SceneDice& dice, int32_t width, int32_t height, int aa, bool pixelAligned) {
    int32_t margin = 6;
    int32_t x = dice.between(-margin * aa, (width + margin) * aa);
    int32_t y = dice.between(-margin * aa, (height + margin) * aa);
    if (pixelAligned) {
        x = x / aa * aa;
        y = y / aa * aa;
    }
    return {x, y};
}

void addRandomOutline(SceneDice& dice, EdgeList& list, RColor* fill, EdgeRule rule, int32_t width,
                      int32_t height, int aa, const RandomSceneOptions& options) {
    switch (options.solidRectangles && dice.chance(95) ? 0 : dice.below(4)) {
        case 0: {
            bool aligned = dice.chance(30);
            SPOINT a = randomPoint(dice, width, height, aa, aligned);
            SPOINT b = randomPoint(dice, width, height, aa, aligned);
            if (options.smallRectangles) {
                b = {a.x + (b.x - a.x) / 6, a.y + (b.y - a.y) / 6};
                if (aligned) {
                    b = {b.x / aa * aa, b.y / aa * aa};
                }
            }
            int32_t xmin = std::min(a.x, b.x), xmax = std::max(a.x, b.x);
            int32_t ymin = std::min(a.y, b.y), ymax = std::max(a.y, b.y);
            if (options.straightCurves && dice.chance(60)) {
                // Each side a curve whose control point is its middle.
                SPOINT corners[] = {{xmin, ymin}, {xmax, ymin}, {xmax, ymax}, {xmin, ymax}};
                for (int i = 0; i < 4; i++) {
                    SPOINT from = corners[i], to = corners[(i + 1) % 4];
                    list.addCurve(from, {from.x + (to.x - from.x) / 2, from.y + (to.y - from.y) / 2}, to,
                                  fill, rule);
                }
                break;
            }
            list.addRect(xmin, xmax, ymin, ymax, fill, rule);
            break;
        }
        case 1:
        case 2: {
            int n = dice.between(3, 6);
            SPOINT first = randomPoint(dice, width, height, aa, false);
            SPOINT from = first;
            for (int i = 1; i < n; i++) {
                SPOINT to = randomPoint(dice, width, height, aa, false);
                list.addLine(from, to, fill, rule);
                from = to;
            }
            list.addLine(from, first, fill, rule);
            break;
        }
        default: {
            int n = dice.between(2, 5);
            SPOINT first = randomPoint(dice, width, height, aa, false);
            SPOINT from = first;
            for (int i = 0; i < n; i++) {
                SPOINT to = i + 1 == n ? first : randomPoint(dice, width, height, aa, false);
                list.addCurve(from, randomPoint(dice, width, height, aa, false), to, fill, rule);
                from = to;
            }
            break;
        }
    }
}

// A letter-sized ellipse of four quadratic arcs around a centre, with a
// hole of the same or the other direction at times (a ring or a bowl).
void addGlyphOutline(SceneDice& dice, EdgeList& list, RColor* fill, EdgeRule rule, int32_t width,
                     int32_t height, int aa) {
    SPOINT centre = randomPoint(dice, width, height, aa, false);
    int32_t rx = dice.between(aa, 10 * aa), ry = dice.between(2 * aa, 10 * aa);
    int holes = dice.chance(70) ? 1 : 0;
    for (int ring = 0; ring <= holes; ring++) {
        int32_t percent = ring == 0 ? 100 : dice.between(30, 70);
        int32_t sx = rx * percent / 100, sy = ry * percent / 100;
        // Corners and the control points between them, the control points
        // nudged so that no two arcs are alike.
        SPOINT points[4] = {{centre.x - sx, centre.y}, {centre.x, centre.y - sy}, {centre.x + sx, centre.y},
                            {centre.x, centre.y + sy}};
        bool reverse = ring > 0 && dice.chance(50);
        for (int i = 0; i < 4; i++) {
            SPOINT from = points[reverse ? (4 - i) % 4 : i], to = points[reverse ? (3 - i) % 4 : (i + 1) % 4];
            SPOINT control{(from.x == centre.x ? to.x : from.x) + dice.between(-aa, aa),
                           (from.y == centre.y ? to.y : from.y) + dice.between(-aa, aa)};
            list.addCurve(from, control, to, fill, rule);
        }
    }
}

uint64_t hashCanvas(const PixelCanvas& canvas) {
    uint64_t hash = 14695981039346656037ull;
    int32_t rowBytes = canvas.width() * (canvas.pixelFormat() == kCanvasFormat555 ? 2 : 4);
    for (int32_t y = 0; y < canvas.height(); y++) {
        const uint8_t* row = canvas.memory() + int64_t(y) * canvas.stride();
        for (int32_t i = 0; i < rowBytes; i++) {
            hash = (hash ^ row[i]) * 1099511628211ull;
        }
    }
    return hash;
}

}  // namespace

uint64_t paintRandomScene(uint32_t seed, RenderThreadPool* pool, const RandomSceneOptions& options) {
    SceneDice dice(seed);
    RandomScene scene;
    static const int kVersions[] = {6, 7, 8, 12, 13, 23};
    scene.host.setContentVersion(kVersions[dice.below(6)]);
    scene.host.setRenderThreads(pool);
    static const int kFactors[] = {1, 2, 4, 8, 16};
    int aa = kFactors[dice.below(5)];
    if (options.glyphs) {
        aa = dice.chance(50) ? 4 : 16;
    }
    int32_t format = dice.below(3);
    if (options.oneFill) {
        aa = 2 << dice.below(4);
        format = kCanvasFormat8888;
    }
    bool large = options.solidRectangles || options.glyphs || options.oneFill || dice.chance(15);
    int32_t width = large ? dice.between(150, 260) : dice.between(1, 80);
    int32_t height = large ? dice.between(100, 200) : dice.between(1, 60);
    scene.canvas = std::make_unique<PixelCanvas>(width, height, format);
    PixelCanvas& canvas = *scene.canvas;
    for (int32_t y = 0; y < height; y++) {
        for (int32_t x = 0; x < width; x++) {
            if (format == kCanvasFormat555) {
                continue;  // the 16-bit canvas starts cleared
            }
            canvas.setPixel32(x, y, dice.chance(50) ? 0 : dice.bits());
        }
    }

    Rasterizer rasterizer(scene.host);
    rasterizer.linearLight = dice.chance(30);
    rasterizer.shortcuts = options.shortcuts;
    rasterizer.setDither(dice.chance(70));
    if (!canvas.lock(nullptr, 0)) {
        return 0;
    }
    SRECT clip{dice.between(-5, width / 2), dice.between(width / 2, width + 5), dice.between(-5, height / 2),
               dice.between(height / 2, height + 5)};
    rasterizer.setup(&canvas, dice.chance(25) ? &clip : nullptr, aa);
    rasterizer.resetEdges();
    int background = options.solidRectangles || options.oneFill ? 0
                     : options.glyphs                        ? (dice.chance(70) ? 0 : 3)
                                                             : dice.below(4);
    if (background < 3) {
        rasterizer.beginPaint(dice.bits() & 0xFFFFFF,
                              background == 2 ? Rasterizer::kBackgroundErase : Rasterizer::kBackgroundSolid,
                              nullptr, 0);
    }
    if (options.oneFill) {
        RColor* fill = makeOpaqueSolid(dice, scene);
        EdgeRule rule = EdgeRule(1 + dice.below(2));
        auto list = std::make_unique<EdgeList>();
        for (int k = dice.between(5, 60); k > 0; k--) {
            if (dice.chance(30)) {
                addGlyphOutline(dice, *list, fill, rule, width, height, aa);
            } else {
                addRandomOutline(dice, *list, fill, rule, width, height, aa, options);
            }
        }
        rasterizer.addShape(list->head(), fill);
        scene.edges.push_back(std::move(list));
        rasterizer.finish();
    }
    int batches = options.oneFill ? 0 : dice.between(1, 3);
    for (int batch = 0; batch < batches; batch++) {
        int shapes = options.solidRectangles || options.glyphs ? dice.between(20, 120) : dice.between(1, 30);
        for (int i = 0; i < shapes; i++) {
            RColor* first = options.glyphs && dice.chance(85)
                                ? makeOpaqueSolid(dice, scene)
                                : makeFill(dice, scene, width, height, options.solidRectangles);
            RColor* second = nullptr;
            // No two-sided edges among the rectangles: their two fills share an
            // order key, and stacks holding both go into runs.
            bool oneSided = options.solidRectangles || (options.glyphs && dice.chance(90));
            EdgeRule rule = oneSided ? EdgeRule(1 + dice.below(2)) : EdgeRule(dice.below(3));
            if (options.evenOddOnly) {
                rule = kRuleEvenOdd;
            }
            if (rule == kRuleTwoSided) {
                second = makeFill(dice, scene, width, height, false);
                first->chainNext = second;
            }
            auto list = std::make_unique<EdgeList>();
            int outlines = dice.between(1, 3) + (options.mixedRuleFills ? 2 : 0);
            for (int k = 0; k < outlines; k++) {
                if (options.glyphs) {
                    addGlyphOutline(dice, *list, first, rule, width, height, aa);
                } else {
                    EdgeRule outlineRule = rule;
                    if (options.mixedRuleFills && k % 2 == 1 && rule != kRuleTwoSided) {
                        outlineRule = rule == kRuleWinding ? kRuleEvenOdd : kRuleWinding;
                    }
                    addRandomOutline(dice, *list, first, outlineRule, width, height, aa, options);
                }
            }
            if (second) {
                // Each edge bounds the second fill on its other side.
                for (REdge* edge = list->head(); edge; edge = edge->next) {
                    edge->colour2 = second;
                }
            }
            rasterizer.addShape(list->head(), first);
            scene.edges.push_back(std::move(list));
        }
        rasterizer.finish();
    }
    for (auto& fill : scene.fills) {
        fill->freeFillData();
    }
    rasterizer.releaseFills();
    canvas.unlock(0);
    return hashCanvas(canvas);
}
