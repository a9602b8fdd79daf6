// The record readers of SwfStreamParser: geometry, colour transforms,
// colours, sound start records and font offset tables.
#include <algorithm>

#include "content/parsing/SwfRecords.h"
#include "content/parsing/SwfStreamParser.h"
#include "display/geometry/Matrix.h"
#include "display/geometry/Rect.h"
#include "render/software/ColorTransform.h"

uint8_t SwfStreamParser::getRegionUI8() {
    if (!hasInRegion(1)) {
        overrun = 1;
        return 0;
    }
    return data()[position++];
}

void SwfStreamParser::getRect(SRECT& rect) {
    initBits();
    int nbits = int(getBitsFast(5));
    rect.xmin = getSBits(nbits);
    rect.xmax = getSBits(nbits);
    rect.ymin = getSBits(nbits);
    rect.ymax = getSBits(nbits);
    returnUnusedBitBytes();
}

void SwfStreamParser::getMatrix(MATRIX& matrix) {
    initBits();
    int32_t scaleX = kFixedOne;
    int32_t scaleY = kFixedOne;
    if (getBit()) {
        int nbits = int(getBitsFast(5));
        scaleX = getSBits(nbits);
        scaleY = getSBits(nbits);
    }
    int32_t rotateSkew0 = 0;
    int32_t rotateSkew1 = 0;
    if (getBit()) {
        int nbits = int(getBits(5));
        rotateSkew0 = getSBits(nbits);
        rotateSkew1 = getSBits(nbits);
    }
    int nbits = int(getBitsFast(5));
    matrix.tx = getSBits(nbits);
    matrix.ty = getSBits(nbits);
    matrix.a.fixed = scaleX;
    matrix.b.fixed = rotateSkew0;
    matrix.c.fixed = rotateSkew1;
    matrix.d.fixed = scaleY;
    matrix.isFloat = 0;
    returnUnusedBitBytes();
}

void SwfStreamParser::getMatrixChecked(MATRIX& matrix) {
    if (!positionInBuffer()) {
        overrun = 1;
    }
    getMatrix(matrix);
    if (position > end) {
        overrun = 1;
    }
}

void SwfStreamParser::getColorTransform(ColorTransform& transform, bool withAlpha) {
    initBits();
    uint32_t flags = getBitsFast(2);
    int nbits = int(getBitsFast(4));
    transform.kind = flags;
    transform.alphaMultiplier = 256;
    transform.alphaOffset = 0;
    if (flags & 1) {
        transform.redMultiplier = int16_t(getSBits(nbits));
        transform.greenMultiplier = int16_t(getSBits(nbits));
        transform.blueMultiplier = int16_t(getSBits(nbits));
        if (withAlpha) {
            transform.alphaMultiplier = int16_t(getSBits(nbits));
        }
    } else {
        transform.redMultiplier = transform.greenMultiplier = transform.blueMultiplier = 256;
    }
    if (flags & 2) {
        transform.redOffset = int16_t(getSBits(nbits));
        transform.greenOffset = int16_t(getSBits(nbits));
        transform.blueOffset = int16_t(getSBits(nbits));
        if (withAlpha) {
            transform.alphaOffset = int16_t(getSBits(nbits));
        }
    } else {
        transform.redOffset = transform.greenOffset = transform.blueOffset = 0;
    }
    returnUnusedBitBytes();
}

void SwfStreamParser::getColorTransformChecked(ColorTransform& transform, bool withAlpha) {
    if (!positionInBuffer()) {
        overrun = 1;
    }
    getColorTransform(transform, withAlpha);
    if (position > end) {
        overrun = 1;
    }
}

// Red, green, blue and alpha (255 when not read) into channels[0..3].
void SwfStreamParser::readColor(bool inRegion, bool withAlpha, uint8_t channels[4]) {
    auto read = [&] { return inRegion ? getRegionUI8() : getUI8(); };
    channels[0] = read();
    channels[1] = read();
    channels[2] = read();
    channels[3] = withAlpha ? read() : 255;
}

void SwfStreamParser::getColor16(Color16& colour, bool withAlpha) {
    uint8_t c[4];
    readColor(false, withAlpha, c);
    colour = {c[2], c[1], c[0], c[3]};
}

void SwfStreamParser::getColor16Checked(Color16& colour, bool withAlpha) {
    uint8_t c[4];
    readColor(true, withAlpha, c);
    colour = {c[2], c[1], c[0], c[3]};
}

void SwfStreamParser::getColor32(SRGB& colour, bool withAlpha) {
    uint8_t c[4];
    readColor(false, withAlpha, c);
    colour = {c[2], c[1], c[0], c[3]};
}

void SwfStreamParser::getColor32Checked(SRGB& colour, bool withAlpha) {
    uint8_t c[4];
    readColor(true, withAlpha, c);
    colour = {c[2], c[1], c[0], c[3]};
}

void SwfStreamParser::getSoundInfo(SoundInfo* info) {
    enum : uint8_t { kHasInPoint = 1, kHasOutPoint = 2, kHasLoops = 4, kHasEnvelope = 8 };
    uint8_t flags = getUI8();
    if (!info) {
        skipBytes((flags & kHasInPoint ? 4 : 0) + (flags & kHasOutPoint ? 4 : 0) +
                  (flags & kHasLoops ? 2 : 0));
        if (flags & kHasEnvelope) {
            skipBytes(8 * getUI8());
        }
        return;
    }
    *info = SoundInfo{};
    info->startFlags = uint8_t(flags >> 4);
    if (flags & kHasInPoint) {
        info->inPoint = getUI32();
    }
    if (flags & kHasOutPoint) {
        info->outPoint = getUI32();
    }
    if (flags & kHasLoops) {
        info->loopCount = getUI16();
    }
    if (flags & kHasEnvelope) {
        int count = getUI8();
        for (int i = 0; i < count; i++) {
            if (i >= SoundInfo::kMaxEnvelopePoints) {
                skipBytes(8);
                continue;
            }
            SoundEnvelopePoint& point = info->envelope[i];
            // The mixer counts positions in signed 32-bit samples.
            point.position = int32_t(std::min<uint32_t>(getUI32(), INT32_MAX));
            point.leftLevel = getUI16();
            point.rightLevel = getUI16();
            info->envelopeCount = uint8_t(i + 1);
        }
    }
}

bool SwfStreamParser::checkOffsetTable(int32_t glyphCount, uint8_t fontFlags) {
    constexpr uint8_t kWideOffsets = 8;
    bool wide = fontFlags & kWideOffsets;
    int64_t tableStart = position;
    int64_t limit = std::min<int64_t>(end, bufferLength());
    int64_t tableEnd = tableStart + int64_t(glyphCount) * (wide ? 4 : 2);
    // The table must end before the buffer does, and inside the region.
    bool valid = glyphCount >= 0 && tableStart >= 0 && tableEnd <= end && tableEnd < bufferLength();
    for (int32_t i = 0; valid && i < glyphCount; i++) {
        const uint8_t* entry = data() + tableStart + int64_t(i) * (wide ? 4 : 2);
        uint32_t offset = uint32_t(entry[0]) | uint32_t(entry[1]) << 8;
        if (wide) {
            offset |= uint32_t(entry[2]) << 16 | uint32_t(entry[3]) << 24;
        }
        valid = tableStart + offset < limit;
    }
    if (!valid) {
        overrun = 1;
    }
    return valid;
}
