#include "legacy/natives/AsciiCaseText.h"

#include <cstdint>

#include "player/util/Utf8Conversion.h"

void changeAsciiCase(char* text, bool upper, bool utf8) {
    for (char* c = text; *c != 0;) {
        const auto byte = uint8_t(*c);
        if (utf8 && byte >= 0xC0) {
            // Skip the trail bytes, stopping at the text's end.
            int run = utf8SequenceLength(byte);
            for (c++; --run > 0 && *c != 0;)
                c++;
            continue;
        }
        if (upper && byte >= 'a' && byte <= 'z')
            *c = char(byte - 32);
        else if (!upper && byte >= 'A' && byte <= 'Z')
            *c = char(byte + 32);
        c++;
    }
}
