// libFuzzer target: a SWF tag stream from outside through the stream
// parser's readers. Tag headers are read up to a limit taken from the first
// four bytes; each tag's body goes to one reader chosen by its code (the
// geometry and colour records, sound start records, strings, variable-length
// integers, font offset tables), the checked and plain forms alike.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "content/parsing/SwfRecords.h"
#include "content/parsing/SwfStreamParser.h"
#include "display/geometry/Matrix.h"
#include "display/geometry/Rect.h"
#include "memory/SystemMalloc.h"
#include "render/software/ColorTransform.h"

namespace {

void readBody(SwfStreamParser& p, int code) {
    SRECT rect;
    MATRIX matrix;
    ColorTransform transform;
    Color16 colour16;
    SRGB colour32;
    SoundInfo sound;
    bool alpha = code & 16;
    while (p.position < p.end && p.position < p.bufferLength() && !p.overrun) {
        switch (code % 12) {
            case 0:
                p.getRect(rect);
                break;
            case 1:
                alpha ? p.getMatrixChecked(matrix) : p.getMatrix(matrix);
                break;
            case 2:
                alpha ? p.getColorTransformChecked(transform, true) : p.getColorTransform(transform, false);
                break;
            case 3:
                alpha ? p.getColor16Checked(colour16, true) : p.getColor16(colour16, false);
                break;
            case 4:
                alpha ? p.getColor32Checked(colour32, true) : p.getColor32(colour32, false);
                break;
            case 5:
                p.getSoundInfo(alpha ? &sound : nullptr);
                break;
            case 6:
                p.getEncodedU32();
                break;
            case 7: {
                const char* text = alpha ? p.getStringPtr() : p.getStringInPlace();
                if (!text)
                    return;
                break;
            }
            case 8: {
                char* copy = alpha ? p.getStringCopy() : p.getStringCopyFast();
                if (!copy)
                    return;
                TXgc::systemFree(copy);
                break;
            }
            case 9:
                alpha ? p.skipStringChecked() : p.skipString();
                break;
            case 10: {
                uint8_t bytes[64];
                if (p.getData(bytes, 1 + (code >> 4) % 64) == 0)
                    return;
                break;
            }
            default:
                p.checkOffsetTable(p.getUI16(), p.getUI8());
                return;
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 4 || size > (1u << 20))
        return 0;
    const int32_t limit = int32_t(uint32_t(data[0]) | uint32_t(data[1]) << 8 | uint32_t(data[2]) << 16 |
                                  uint32_t(data[3] & 0x7F) << 24);
    SwfStreamParser parser;
    parser.attach(data, 4, int32_t(size));
    for (;;) {
        int code = parser.readTagHeader(limit);
        if (code <= 0)
            return 0;
        int32_t bodyEnd = parser.end;
        readBody(parser, code);
        parser.position = bodyEnd;
        parser.overrun = 0;
    }
}
