#include "player/url/QueryVariables.h"

#include <cstring>

#include "legacy/ScriptObject.h"
#include "memory/SystemMalloc.h"
#include "player/CorePlayer.h"
#include "player/util/HexDigits.h"
#include "player/util/PlayerCString.h"
#include "player/util/TextEncoding.h"
#include "player/util/Utf8Conversion.h"
#include "player/util/ZarvoString.h"
#include "vm/core/AvmCore.h"
#include "vm/objects/ScriptInstance.h"
#include "vm/values/TaggedValue.h"

namespace {

// Where decoding goes on after a malformed escape at `percent`: "%z" and a
// bad low digit drop what was read, never past the end of the text.
const char* skipMalformedEscape(const char* percent, int parsed) {
    if (percent[1] == 0)
        return percent + 1;
    const int read = percent[2] != 0 ? 2 : 1;
    return percent + read + parsed;
}

// A run of escapes decoded as one system code-page text; the whole run is
// dropped when one of its escapes is malformed.
const char* decodeCodepageRun(const char* percent, uint8_t first, ZarvoString& out) {
    ZarvoString run(8);
    run.appendChar(char(first));
    const char* next = percent + 3;
    while (*next == '%') {
        uint8_t byte = 0;
        const int parsed = next[1] != 0 ? parseHexByte(uint8_t(next[1]), uint8_t(next[2]), &byte) : 0;
        if (parsed != 2)
            return skipMalformedEscape(next, parsed);
        run.appendChar(char(byte));
        next += 3;
    }
    char* converted = convertStringEncoding(run.c_str(), kEncodingSystemCodePage, true);
    if (converted != nullptr) {
        out.append(converted);
        TXgc::systemFree(converted);
    }
    return next;
}

bool isStopByte(const char* stops, uint8_t byte) {
    for (const char* stop = stops; *stop != 0; stop++) {
        if (uint8_t(*stop) == byte)
            return true;
    }
    return false;
}

bool isReservedByte(uint8_t byte) {
    return byte == '%' || byte == '&' || byte == '+' || byte == '=';
}

// "clicktag" at the start of the text or after "&" or ";", in any case.
bool namesClickTag(const char* text) {
    ZarvoString lower(text);
    lower.toLowerCase();
    const char* found = strstr(lower.c_str(), "clicktag");
    if (found == nullptr)
        return false;
    return found == lower.c_str() || found[-1] == '&' || found[-1] == ';';
}

// "useCodepage", any one character, then "true" (ASCII case-insensitive),
// anywhere in the text. The word must not end the text: the character after
// it is read only when it exists.
bool asksForCodepage(const char* text) {
    static constexpr size_t kWordLength = 11;
    for (const char* at = text; *at != 0; at++) {
        if (playerStrNCmpNoCase(at, "useCodepage", kWordLength) != 0)
            continue;
        if (strnlen(at, kWordLength + 1) <= kWordLength)
            return false;
        if (playerStrNCmpNoCase(at + kWordLength + 1, "true", 4) == 0)
            return true;
    }
    return false;
}

bool endsQuery(uint8_t byte, bool stopAtHash) {
    return byte == 0 || (stopAtHash && byte == '#');
}

void setVariable(ScriptObject* target, Nerith::ScriptInstance* scriptObject, const ZarvoString& name,
                 const ZarvoString& value, int32_t swfVersion, bool useCodepage) {
    char* nameText = legacyTextToUTF8(name.c_str(), swfVersion, useCodepage);
    char* valueText = legacyTextToUTF8(value.length() > 0 ? value.c_str() : "", swfVersion, useCodepage);
    target->setStringMember(nameText, valueText);
    CorePlayer* player = CorePlayer::ofObject(target);
    Nerith::AvmCore* core = player != nullptr ? player->avmCore() : nullptr;
    if (scriptObject != nullptr && core != nullptr) {
        if (Nerith::String* key = core->internStringUTF8(nameText))
            scriptObject->setNamedProperty(Nerith::stringValue(key),
                                           Nerith::stringValue(core->newStringUTF8(valueText)));
    }
    TXgc::systemFree(nameText);
    TXgc::systemFree(valueText);
}

}  // namespace

const char* urlDecodeChar(const char* position, ZarvoString& out, int32_t swfVersion, bool useCodepage,
                          bool keepNulEscape, bool keepReserved, bool decodeCodepageRuns) {
    const uint8_t c = uint8_t(*position);
    if (swfVersion >= 6 && !useCodepage) {
        const int sequence = utf8SequenceLength(c);
        if (sequence >= 2) {
            const char* p = position;
            for (int i = 0; i < sequence && *p != 0; i++)
                out.appendChar(*p++);
            return p;
        }
    }
    if (c == '+') {
        out.appendChar(keepReserved ? '+' : ' ');
        return position + 1;
    }
    if (c != '%') {
        out.appendChar(char(c));
        return position + 1;
    }
    if (position[1] == 0)
        return position + 1;
    uint8_t byte = 0;
    const int parsed = parseHexByte(uint8_t(position[1]), uint8_t(position[2]), &byte);
    if (parsed != 2)
        return skipMalformedEscape(position, parsed);
    const bool keepEscape =
        (byte == 0 && (swfVersion > 8 || keepNulEscape)) || (keepReserved && isReservedByte(byte));
    if (keepEscape) {
        out.appendBytes(position, 3);
        return position + 3;
    }
    if (!decodeCodepageRuns) {
        out.appendChar(char(byte));
        return position + 3;
    }
    return decodeCodepageRun(position, byte, out);
}

namespace {

// The bytes urlDecodeUntil does more with than copying: the end, escapes,
// "+", the lead bytes of UTF-8 sequences, and every byte a caller stops at.
// And the values of hexadecimal digits (-1 for other bytes).
struct QueryDecodeTables {
    bool special[256] = {};
    int8_t hexValue[256] = {};
    constexpr QueryDecodeTables() {
        for (const char byte : {'\0', '%', '+', '&', '=', '#'})
            special[uint8_t(byte)] = true;
        for (int byte = 0; byte < 256; byte++) {
            special[byte] = special[byte] || byte >= 0x80;
            hexValue[byte] = byte >= '0' && byte <= '9'   ? int8_t(byte - '0')
                             : byte >= 'a' && byte <= 'f' ? int8_t(byte - 'a' + 10)
                             : byte >= 'A' && byte <= 'F' ? int8_t(byte - 'A' + 10)
                                                          : int8_t(-1);
        }
    }
};
constexpr QueryDecodeTables kQueryDecodeTables;

// Decoded bytes go straight after the output's text, into blocks reserved
// this many at a time. They hold no NUL: the text ends at one, and an
// escaped NUL is urlDecodeChar's.
constexpr int32_t kDecodeBlockBytes = 256;

}  // namespace

const char* urlDecodeUntil(const char* position, const char* stops, ZarvoString& out, int32_t swfVersion,
                           bool useCodepage, bool decodeCodepageRuns) {
    // The write cursor lives in locals so the byte loop keeps it in a
    // register; the text's length catches up at every stop and hand-over.
    char* start = out.reserveAppend(kDecodeBlockBytes);
    char* cursor = start;
    char* limit = start + kDecodeBlockBytes;
    const auto put = [&](char byte) {
        if (cursor == limit) [[unlikely]] {
            out.commitAppend(int32_t(cursor - start));
            start = cursor = out.reserveAppend(kDecodeBlockBytes);
            limit = start + kDecodeBlockBytes;
        }
        *cursor++ = byte;
    };
    const char* p = position;
    for (;;) {
        // Plain bytes are copied one by one: runs between escapes are a few
        // bytes long, shorter than a block copy pays for.
        while (!kQueryDecodeTables.special[uint8_t(*p)])
            put(*p++);
        const uint8_t c = uint8_t(*p);
        // A plain escape of a byte other than NUL; anything else is
        // urlDecodeChar's.
        if (c == '%' && !decodeCodepageRuns && p[1] != 0) {
            const int high = kQueryDecodeTables.hexValue[uint8_t(p[1])];
            const int low = kQueryDecodeTables.hexValue[uint8_t(p[2])];
            // Both digits valid (neither negative) and not both 0, in one test.
            if ((high | low) > 0) {
                put(char(high << 4 | low));
                p += 3;
                continue;
            }
        }
        if (c == '+') {
            put(' ');
            p++;
            continue;
        }
        // Whether "&", "=" or "#" stops is looked up only when one is met:
        // mostly once a call, where it ends the text.
        const bool separator = c == '&' || c == '=' || c == '#';
        if (separator && !isStopByte(stops, c)) {
            put(char(c));
            p++;
            continue;
        }
        out.commitAppend(int32_t(cursor - start));
        if (c == 0 || separator)
            return p;
        p = urlDecodeChar(p, out, swfVersion, useCodepage, false, false, decodeCodepageRuns);
        start = cursor = out.reserveAppend(kDecodeBlockBytes);
        limit = start + kDecodeBlockBytes;
    }
}

void decodeQueryVariables(ScriptObject* target, const char* text, bool useCodepage, int32_t swfVersion,
                          bool scanOnlyWithEscapes, bool decodeCodepageRuns,
                          Nerith::ScriptInstance* scriptObject, bool stopAtHash) {
    if (text == nullptr)
        return;
    if (namesClickTag(text)) {
        if (CorePlayer* player = CorePlayer::ofObject(target))
            player->notifyClickTag(text);
    }
    if ((strchr(text, '%') != nullptr || !scanOnlyWithEscapes) && *text != 0 && asksForCodepage(text))
        useCodepage = true;
    const int32_t capacity = int32_t(strlen(text)) + 1;
    ZarvoString name(capacity);
    ZarvoString value(capacity);
    const char* nameStops = stopAtHash ? "&=#" : "&=";
    const char* valueStops = stopAtHash ? "&#" : "&";
    const char* p = text;
    while (!endsQuery(uint8_t(*p), stopAtHash)) {
        name.truncate(0);
        value.truncate(0);
        p = urlDecodeUntil(p, nameStops, name, swfVersion, useCodepage, decodeCodepageRuns);
        if (*p == '=')
            p = urlDecodeUntil(p + 1, valueStops, value, swfVersion, useCodepage, decodeCodepageRuns);
        if (*p == '&')
            p++;
        if (name.length() > 0)
            setVariable(target, scriptObject, name, value, swfVersion, useCodepage);
    }
}
