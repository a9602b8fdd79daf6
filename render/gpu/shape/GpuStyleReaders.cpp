#include "render/gpu/shape/GpuStyleReaders.h"

#include "display/geometry/Matrix.h"
#include "render/bitmap/SBitmapCore.h"
#include "render/gpu/vector/GpuMorphStyles.h"

namespace {

constexpr uint8_t kSolidType = 0x00;
constexpr uint8_t kLinearType = 0x10;
constexpr uint8_t kRadialType = 0x12;
constexpr uint8_t kFocalType = 0x13;
constexpr uint8_t kFirstBitmapType = 0x40;
constexpr uint8_t kLastBitmapType = 0x43;
constexpr uint32_t kMissingBitmapColour = 0xFFFF0000u;
constexpr uint32_t kMissingMorphBitmapColour = 0xFF0000FFu;
// Morph bitmap fills keep their start matrix in older content.
constexpr int32_t kMorphBitmapEndMatrixVersion = 8;

MATRIX readMatrix(SwfStreamParser& stream) {
    MATRIX m{};
    stream.getMatrix(m);
    return m;
}

std::unique_ptr<GpuFill> solidFill(uint32_t argb) {
    auto fill = std::make_unique<SolidColorFill>();
    fill->setColour(argb);
    return fill;
}

std::unique_ptr<GpuFill> readGradient(ShapeParseContext& context, uint8_t type) {
    auto fill = std::make_unique<GradientFill>(type == kLinearType ? 0 : type == kRadialType ? 1 : 2);
    fill->setMatrixFixed(readMatrix(context.stream));
    const uint8_t header = context.stream.getUI8();
    // Spread bits: 0 pad, 1 reflect, 2 repeat, 3 pad.
    static constexpr int32_t kSpreads[4] = {0, 2, 1, 0};
    fill->setSpread(kSpreads[header >> 6]);
    fill->setLinearRGB(((header >> 4) & 3) == 1);
    const int32_t count = header & 15;
    uint32_t colours[GradientFill::kMaxColours];
    uint8_t ratios[GradientFill::kMaxColours];
    for (int32_t i = 0; i < count; ++i) {
        ratios[i] = context.stream.getUI8();
        colours[i] = context.readColor();
    }
    fill->setColors(count, colours, ratios);
    if (type == kFocalType)
        fill->setFocalPoint(float(double(context.stream.getSI16()) * 256.0 / 65535.0));
    return fill;
}

void readLineStyle2Flags(ShapeParseContext& context, GpuLineStyle& line, bool& hasFill, bool keepScale) {
    const uint8_t first = context.stream.getUI8();
    const uint8_t second = context.stream.getUI8();
    line.startCap = first >> 6;
    line.join = (first >> 4) & 3;
    hasFill = (first & 8) != 0;
    if (keepScale)
        line.scaleMode = first & 6;
    line.endCap = second & 3;
    line.setMiterLimit(line.join == GpuStrokeParameters::kJoinMiter ? context.stream.getUI16() : 0);
}

}  // namespace

std::unique_ptr<GpuFill> readFillStyle(ShapeParseContext& context) {
    const uint8_t type = context.stream.getUI8();
    if (type == kSolidType)
        return solidFill(context.readColor());
    if (type == kLinearType || type == kRadialType || type == kFocalType)
        return readGradient(context, type);
    if (type < kFirstBitmapType || type > kLastBitmapType)
        return nullptr;
    const uint16_t id = context.stream.getUI16();
    const MATRIX matrix = readMatrix(context.stream);
    SBitmapCore* core = context.content.bitmapCore(id);
    if (core == nullptr)
        return solidFill(kMissingBitmapColour);
    auto fill = std::make_unique<BitmapFill>();
    fill->setBitmap(core, core->alphaPresent());
    fill->setMatrixFixed(matrix);
    fill->repeat = (type & 1) == 0;
    fill->smooth = type <= 0x41 || context.smoothAllBitmaps;
    return fill;
}

std::unique_ptr<GpuLineStyle> readLineStyle(ShapeParseContext& context, bool isLineStyle2) {
    auto line = std::make_unique<GpuLineStyle>();
    line->width = float(context.stream.getUI16());
    bool hasFill = false;
    if (isLineStyle2)
        readLineStyle2Flags(context, *line, hasFill, true);
    if (hasFill) {
        line->fill = readFillStyle(context);
        if (!line->fill)
            return nullptr;
    } else {
        line->fill = solidFill(context.readColor());
    }
    return line;
}

std::unique_ptr<GpuFill> readMorphFillStyle(ShapeParseContext& context) {
    SwfStreamParser& stream = context.stream;
    const uint8_t type = stream.getUI8();
    if (type == kSolidType) {
        auto fill = std::make_unique<MorphSolidColorFill>();
        const uint32_t start = context.readColor();
        fill->setColours(start, context.readColor());
        return fill;
    }
    if (type == kLinearType || type == kRadialType) {
        auto fill = std::make_unique<MorphGradientFill>(type == kLinearType ? 0 : 1);
        const MATRIX start = readMatrix(stream);
        fill->setMatrices(start, readMatrix(stream));
        const uint8_t header = stream.getUI8();
        const int32_t count = header & 15;
        uint32_t startColours[GradientFill::kMaxColours], endColours[GradientFill::kMaxColours];
        uint8_t startRatios[GradientFill::kMaxColours], endRatios[GradientFill::kMaxColours];
        for (int32_t i = 0; i < count; ++i) {
            startRatios[i] = stream.getUI8();
            startColours[i] = context.readColor();
            endRatios[i] = stream.getUI8();
            endColours[i] = context.readColor();
        }
        fill->setMorphColors(count, startColours, startRatios, endColours, endRatios);
        fill->setSpread((header & 0x40) != 0 ? 2 : (header & 0x80) != 0 ? 1 : 0);
        return fill;
    }
    if (type < kFirstBitmapType || type > kLastBitmapType)
        return nullptr;
    const uint16_t id = stream.getUI16();
    const MATRIX start = readMatrix(stream);
    // The end matrix is read even for a missing bitmap: the records after
    // it start behind it.
    MATRIX end = readMatrix(stream);
    SBitmapCore* core = context.content.bitmapCore(id);
    if (core == nullptr) {
        auto fill = std::make_unique<MorphSolidColorFill>();
        fill->setColours(kMissingMorphBitmapColour, kMissingMorphBitmapColour);
        return fill;
    }
    if (context.content.swfVersion() < kMorphBitmapEndMatrixVersion)
        end = start;
    auto fill = std::make_unique<MorphBitmapFill>();
    fill->setBitmap(core, core->alphaPresent());
    fill->setMatrices(start, end);
    fill->repeat = (type & 1) == 0;
    fill->smooth = (type & 2) == 0;
    return fill;
}

std::unique_ptr<GpuLineStyle> readMorphLineStyle(ShapeParseContext& context, bool isMorphLineStyle2) {
    auto line = std::make_unique<MorphLineStyle>();
    line->startWidth = context.stream.getUI16();
    line->endWidth = context.stream.getUI16();
    line->width = float(line->startWidth);
    bool hasFill = false;
    if (isMorphLineStyle2)
        readLineStyle2Flags(context, *line, hasFill, false);
    if (hasFill) {
        line->fill = readMorphFillStyle(context);
        if (!line->fill)
            return nullptr;
    } else {
        auto fill = std::make_unique<MorphSolidColorFill>();
        const uint32_t start = context.readColor();
        fill->setColours(start, context.readColor());
        line->fill = std::move(fill);
    }
    return line;
}

namespace {

int32_t readStyleCount(SwfStreamParser& stream) {
    const int32_t count = stream.getUI8();
    return count == 0xFF ? stream.getUI16() : count;
}

}  // namespace

bool readFillStyleArray(ShapeParseContext& context, bool morph, std::vector<std::unique_ptr<GpuFill>>& out) {
    out.clear();
    const int32_t count = readStyleCount(context.stream);
    for (int32_t i = 0; i < count; ++i) {
        auto fill = morph ? readMorphFillStyle(context) : readFillStyle(context);
        if (!fill)
            return false;
        out.push_back(std::move(fill));
    }
    return true;
}

bool readLineStyleArray(ShapeParseContext& context, bool morph, bool isLineStyle2,
                        std::vector<std::unique_ptr<GpuLineStyle>>& out) {
    out.clear();
    const int32_t count = readStyleCount(context.stream);
    for (int32_t i = 0; i < count; ++i) {
        auto line = morph ? readMorphLineStyle(context, isLineStyle2) : readLineStyle(context, isLineStyle2);
        if (!line)
            return false;
        out.push_back(std::move(line));
    }
    return true;
}
