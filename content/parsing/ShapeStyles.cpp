// ShapeParser: fill and line styles, plain and morph.
#include <algorithm>

#include "content/parsing/ShapeContent.h"
#include "content/parsing/ShapeParser.h"
#include "render/software/GradientRamp.h"
#include "render/software/RColor.h"
#include "render/software/RatioInterpolation.h"

namespace {

enum FillStyleType : uint8_t {
    kSolidFill = 0x00,
    kGradientFillBit = 0x10,
    kLinearGradient = 0x10,
    kFocalGradient = 0x13,
    kBitmapFillBit = 0x40,
    kBitmapClampedBit = 0x01,
    kBitmapNoSmoothingBit = 0x02,
};

// The low four bits of a gradient's header count its records; the high
// four are the spread and interpolation, in the fill's mode layout.
constexpr uint8_t kGradientCountMask = 0x0F;

uint16_t clampToWidth(int64_t width) {
    return uint16_t(std::clamp<int64_t>(width, 0, 0xFFFF));
}

}  // namespace

uint32_t ShapeParser::readARGB(bool alpha) {
    uint32_t red = stream.getUI8();
    uint32_t green = stream.getUI8();
    uint32_t blue = stream.getUI8();
    uint32_t a = alpha ? stream.getUI8() : 0xFF;
    return a << 24 | red << 16 | green << 8 | blue;
}

void ShapeParser::setSolidColour(RColor& fill, uint32_t argb) {
    fill.setSolid(&colorTransform, uint8_t(argb >> 16), uint8_t(argb >> 8), uint8_t(argb),
                  uint8_t(argb >> 24));
}

void ShapeParser::markTransparentByTransform(RColor& fill) {
    if (colorTransform.hasTerms() &&
        (colorTransform.alphaMultiplier < 256 || colorTransform.alphaOffset < 0)) {
        fill.blendMode = kFillTransparent;
    }
}

void ShapeParser::setBitmapFill(RColor& fill, uint16_t id, const MATRIX& matrix, uint8_t type) {
    // Opaque red, which also stands for a bitmap that cannot be had.
    fill.setSolid(nullptr, 255, 0, 0, 255);
    SBitmapCore* bitmap = m_content.bitmapCore(id);
    if (!bitmap) {
        return;
    }
    bool smooth = forceSmoothing || !(type & kBitmapNoSmoothingBit);
    fill.setBitmap(&colorTransform, bitmap, matrix, (type & kBitmapClampedBit) != 0, smooth);
}

int32_t ShapeParser::finishFillStyle() {
    if (stream.position > stream.bufferLength()) {
        stream.overrun = 1;
    }
    return stream.overrun ? 1 : stream.position;
}

// ---- Plain styles ------------------------------------------------------------

int32_t ShapeParser::readFillStyle(RColor& fill) {
    return readFillStyleRecord(fill, false);
}

int32_t ShapeParser::readMorphFillStyle(RColor& fill) {
    return readFillStyleRecord(fill, true);
}

int32_t ShapeParser::readFillStyleRecord(RColor& fill, bool morph) {
    uint8_t type = stream.getUI8();
    if (type & kGradientFillBit) {
        morph ? readMorphGradient(fill, type) : readGradient(fill, type);
    } else if (type & kBitmapFillBit) {
        uint16_t id = stream.getUI16();
        MATRIX matrix;
        stream.getMatrix(matrix);
        if (morph) {
            MATRIX end;
            stream.getMatrix(end);
            if (m_version >= 8) {
                MATRIX start = matrix;
                interpolateMatrix(start, end, morphRatio, matrix, morphMatrixForm());
            }
        }
        if (!stream.overrun) {
            setBitmapFill(fill, id, matrix, type);
        }
    } else if (type != kSolidFill) {
        stream.overrun = 1;
    } else if (morph) {
        uint32_t start = readARGB(true);
        uint32_t end = readARGB(true);
        setSolidColour(fill, interpolateColor(start, end, morphRatio));
    } else {
        setSolidColour(fill, getColorARGB());
    }
    return finishFillStyle();
}

void ShapeParser::readGradient(RColor& fill, uint8_t type) {
    MATRIX matrix;
    stream.getMatrix(matrix);
    if (stream.overrun) {
        return;
    }
    uint8_t header = stream.getUI8();
    GradientDescription description{};
    description.count = header & kGradientCountMask;
    for (int i = 0; i < description.count; i++) {
        description.ratios[i] = stream.getUI8();
        description.colours[i] = getColorARGB();
    }
    int16_t focal = type == kFocalGradient ? stream.getSI16() : 0;
    // Radial gradients that reflect or repeat become focal ones at 0 here.
    fill.setGradient(&colorTransform, type == kLinearGradient, uint8_t(header >> 4), focal, matrix,
                     description);
    markTransparentByTransform(fill);
}

uint16_t ShapeParser::readLineFlags(LineStyle& line) {
    uint16_t flags;
    if (lineStyleForm == kLineStyle2) {
        flags = stream.getUI16();
    } else {
        uint16_t b = stream.getUI8();
        flags = uint16_t(b | ((b << 2) & 0x300));  // the start cap serves as end cap
    }
    if (((flags >> 4) & 3) == kMiterJoin) {
        line.miterLimit = std::max<uint16_t>(stream.getUI16(), 256);
    }
    line.flags = flags;
    return flags;
}

int32_t ShapeParser::lineWidth(int32_t width, uint16_t flags, int32_t deviceDivisor) const {
    bool noH = flags & kNoHScale;
    bool noV = flags & kNoVScale;
    if (!noH && !noV) {
        return widthToDevice(width);
    }
    if (noH && noV) {
        return int32_t(std::max<int64_t>(int64_t(width) * deviceScale / deviceDivisor, 1));
    }
    SPOINT scaled;
    m_matrix.deltaTransformPoint({width, width}, scaled);
    return std::max(noH ? scaled.y : scaled.x, 1);
}

void ShapeParser::readLineStyle(LineStyle& line) {
    int32_t width = stream.getUI16();
    if (lineStyleForm == kLineStyle) {
        line.width = clampToWidth(widthToDevice(width));
        setSolidColour(*line.colour, getColorARGB());
        return;
    }
    uint16_t flags = readLineFlags(line);
    line.width = clampToWidth(lineWidth(width, flags, 20));
    if (flags & kHasFill) {
        readFillStyle(*line.colour);
    } else {
        setSolidColour(*line.colour, getColorARGB());
    }
}

// ---- Morph styles ------------------------------------------------------------

void ShapeParser::readMorphGradient(RColor& fill, uint8_t type) {
    MATRIX start;
    MATRIX end;
    stream.getMatrix(start);
    stream.getMatrix(end);
    if (stream.overrun) {
        return;
    }
    MATRIX matrix;
    interpolateMatrix(start, end, morphRatio, matrix, morphMatrixForm());
    uint8_t header = stream.getUI8();
    GradientDescription description{};
    description.count = header & kGradientCountMask;
    bool translucentStop = false;
    for (int i = 0; i < description.count; i++) {
        uint8_t startRatio = stream.getUI8();
        uint32_t startColour = readARGB(true);
        uint8_t endRatio = stream.getUI8();
        uint32_t endColour = readARGB(true);
        description.ratios[i] = uint8_t(interpolateValue(startRatio, endRatio, morphRatio));
        description.colours[i] = interpolateColor(startColour, endColour, morphRatio);
        translucentStop |= (startColour >> 24) != 0xFF || (endColour >> 24) != 0xFF;
    }
    int32_t focal = 0;
    if (type == kFocalGradient) {
        int16_t startFocal = stream.getSI16();
        int16_t endFocal = stream.getSI16();
        focal = interpolateValue(startFocal, endFocal, morphRatio);
    }
    fill.setGradient(&colorTransform, type == kLinearGradient, uint8_t(header >> 4), focal, matrix,
                     description);
    if (translucentStop) {
        fill.blendMode = kFillTransparent;
    }
    markTransparentByTransform(fill);
}

void ShapeParser::readMorphLineStyle(LineStyle& line) {
    int32_t startWidth = stream.getUI16();
    int32_t endWidth = stream.getUI16();
    int32_t width = interpolateValue(startWidth, endWidth, morphRatio);
    if (lineStyleForm == kLineStyle) {
        line.width = clampToWidth(widthToDevice(width));
    } else {
        uint16_t flags = readLineFlags(line);
        SPOINT probe;
        m_matrix.deltaTransformPoint({100, 100}, probe);
        // A matrix that flattens the shape draws no width.
        line.width = probe.x == 0 || probe.y == 0 ? 0 : clampToWidth(lineWidth(width, flags, 16));
        if (flags & kHasFill) {
            readMorphFillStyle(*line.colour);
            return;
        }
    }
    uint32_t start = readARGB(true);
    uint32_t end = readARGB(true);
    setSolidColour(*line.colour, interpolateColor(start, end, morphRatio));
}
