#include "text/field/TextUnits.h"

#include "player/util/Utf8Conversion.h"
#include "player/util/ZarvoString.h"

bool appendTextUnit(ZarvoString& out, uint16_t unit, uint16_t next, int swfVersion) {
    if (unit > 0 && unit < 0x80) {
        out.appendChar(char(unit));
        return false;
    }
    if (swfVersion <= 5) {
        if (unit > 255)
            out.appendChar(char(unit >> 8));
        // A zero byte would end the text.
        if ((unit & 0xFF) != 0)
            out.appendChar(char(unit));
        return false;
    }
    const bool highSurrogate = unit >= 0xD800 && unit <= 0xDBFF;
    uint8_t bytes[4];
    const int count = encodeCodePointUTF8(unit, highSurrogate ? next : 0, bytes, bytes + 4);
    out.appendBytes(reinterpret_cast<const char*>(bytes), count);
    return count > 3;
}
