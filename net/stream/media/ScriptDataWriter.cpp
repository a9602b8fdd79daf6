#include "net/stream/media/ScriptDataWriter.h"

#include <cstring>

#include "net/stream/media/XmpScanner.h"

namespace {

constexpr size_t kFirstCapacity = 2048;
constexpr size_t kMostShortString = 65535;

// UTF-16 code units one by one (surrogates unpaired) as UTF-8.
std::string utf16ToUtf8(const uint8_t* text, size_t length) {
    std::string out;
    for (size_t i = 0; i + 1 < length; i += 2) {
        const uint32_t unit = uint32_t(text[i]) << 8 | text[i + 1];
        if (unit < 0x80) {
            out.push_back(char(unit));
        } else if (unit < 0x800) {
            out.push_back(char(0xC0 | unit >> 6));
            out.push_back(char(0x80 | (unit & 0x3F)));
        } else {
            out.push_back(char(0xE0 | unit >> 12));
            out.push_back(char(0x80 | ((unit >> 6) & 0x3F)));
            out.push_back(char(0x80 | (unit & 0x3F)));
        }
    }
    return out;
}

}  // namespace

void ScriptDataWriter::begin() {
    m_buffer.clear();
    m_buffer.reserve(kFirstCapacity);
    if (m_amf3Mode)
        putByte(0);
}

std::vector<uint8_t> ScriptDataWriter::finish() {
    std::vector<uint8_t> payload;
    payload.swap(m_buffer);
    return payload;
}

void ScriptDataWriter::put16(uint16_t value) {
    putByte(uint8_t(value >> 8));
    putByte(uint8_t(value));
}

void ScriptDataWriter::put32(uint32_t value) {
    put16(uint16_t(value >> 16));
    put16(uint16_t(value));
}

void ScriptDataWriter::putString(const uint8_t* text, size_t length, bool typed) {
    std::string converted;
    if (length >= 2 && text[0] == 0xFE && text[1] == 0xFF) {
        converted = utf16ToUtf8(text + 2, length - 2);
        text = reinterpret_cast<const uint8_t*>(converted.data());
        length = converted.size();
    } else if (length >= 2 && text[0] == 0xFF && text[1] == 0xFF) {
        length = 0;
    }
    if (!typed) {
        if (length > kMostShortString)
            length = kMostShortString;
        put16(uint16_t(length));
    } else if (length > kMostShortString) {
        putByte(kLongString);
        put32(uint32_t(length));
    } else {
        putByte(kString);
        put16(uint16_t(length));
    }
    m_buffer.insert(m_buffer.end(), text, text + length);
}

void ScriptDataWriter::putKey(const char* key) {
    putString(reinterpret_cast<const uint8_t*>(key), std::strlen(key), false);
}

void ScriptDataWriter::putNumberValue(double value) {
    uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    putByte(kNumber);
    put32(uint32_t(bits >> 32));
    put32(uint32_t(bits));
}

void ScriptDataWriter::putNumber(const char* key, double value) {
    putKey(key);
    putNumberValue(value);
}

void ScriptDataWriter::putObjectEnd() {
    put16(0);
    putByte(kObjectEnd);
}

void ScriptDataWriter::putU29(uint32_t value) {
    if (value < 0x80) {
        putByte(uint8_t(value));
    } else if (value < 0x4000) {
        putByte(uint8_t(0x80 | value >> 7));
        putByte(uint8_t(value & 0x7F));
    } else if (value < 0x200000) {
        putByte(uint8_t(0x80 | value >> 14));
        putByte(uint8_t(0x80 | ((value >> 7) & 0x7F)));
        putByte(uint8_t(value & 0x7F));
    } else if (value <= 0x3FFFFFFF) {
        putByte(uint8_t(0x80 | value >> 22));
        putByte(uint8_t(0x80 | ((value >> 15) & 0x7F)));
        putByte(uint8_t(0x80 | ((value >> 8) & 0x7F)));
        putByte(uint8_t(value));
    } else {
        putByte(0);
    }
}

void ScriptDataWriter::putAmf3ByteArray(const uint8_t* bytes, size_t length) {
    putByte(kSwitchToAmf3);
    putByte(kAmf3ByteArray);
    putU29(uint32_t(length * 2 + 1));
    m_buffer.insert(m_buffer.end(), bytes, bytes + length);
}

std::string ScriptDataWriter::codeToText(uint32_t code) {
    std::string text;
    for (int shift = 24; shift >= 0; shift -= 8) {
        const uint8_t byte = uint8_t(code >> shift);
        if (byte >= 0x80) {
            text.push_back(char(0xC0 | byte >> 6));
            text.push_back(char(0x80 | (byte & 0x3F)));
        } else {
            text.push_back(char(byte));
        }
    }
    return text;
}

std::string ScriptDataWriter::languageToText(uint16_t language) {
    std::string text;
    for (int shift : {10, 5, 0}) {
        const char letter = char(((language >> shift) & 0x1F) + 0x60);
        text.push_back(letter == 0x60 ? ' ' : letter);
    }
    return text;
}

std::vector<uint8_t> ScriptDataWriter::buildOnXMPData(const XmpScanner& scanner) {
    begin();
    putString(std::string("onXMPData"), true);
    putByte(kEcmaArray);
    put32(0);
    putKey("data");
    putString(scanner.packet().data(), scanner.packet().size(), true);
    putObjectEnd();
    return finish();
}
