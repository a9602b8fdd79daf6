#include "text/field/EditTextRecord.h"

#include "content/parsing/SwfStreamParser.h"

namespace {

// Reads that give zeros (and no strings) once the record has ended, even
// where a shorter field would still fit.
struct ShortRecordReader {
    SwfStreamParser in;

    uint8_t u8() { return in.overrun ? 0 : in.getUI8(); }
    uint16_t u16() { return in.overrun ? 0 : in.getUI16(); }
    const char* string() { return in.overrun ? nullptr : in.getStringPtr(); }
};

}  // namespace

bool readEditTextRecord(const uint8_t* data, int32_t start, int32_t end, bool scriptContent,
                        EditTextRecord& out) {
    out = EditTextRecord{};
    ShortRecordReader r;
    r.in.attach(data, start, end);
    out.flags = r.u16();
    if (out.flags & EditTextRecord::kHasFont) {
        out.fontId = r.u16();
        out.fontHeight = r.u16();
    } else if ((out.flags & EditTextRecord::kHasFontClass) && scriptContent) {
        out.fontClass = r.string();
        out.fontHeight = r.u16();
    }
    if (out.flags & EditTextRecord::kHasTextColor) {
        const uint32_t red = r.u8();
        const uint32_t green = r.u8();
        const uint32_t blue = r.u8();
        const uint32_t alpha = r.u8();
        out.color = alpha << 24 | red << 16 | green << 8 | blue;
    }
    if (out.flags & EditTextRecord::kHasMaxLength)
        out.maxLength = r.u16();
    if (out.flags & EditTextRecord::kHasLayout) {
        out.align = r.u8();
        out.leftMargin = r.u16();
        out.rightMargin = r.u16();
        out.indent = int16_t(r.u16());
        out.leading = int16_t(r.u16());
    }
    out.variableName = r.string();
    if (out.flags & EditTextRecord::kHasText)
        out.initialText = r.string();
    return r.in.overrun == 0;
}
