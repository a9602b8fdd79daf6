// ScriptDataWriter: builds the AMF0 payloads of the data messages an MP4 or
// F4V file gives the script: "onMetaData" from the box reader's tables,
// "onTextData", "onImageData" and "onXMPData". When the stream belongs to
// the script VM (amf3Mode) every payload starts with one 0 byte and images
// may go as AMF3 byte arrays.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class Mp4Parser;
struct Mp4SampleDescription;
class XmpScanner;

class ScriptDataWriter {
public:
    // AMF0 markers.
    static constexpr uint8_t kNumber = 0;
    static constexpr uint8_t kString = 2;
    static constexpr uint8_t kObject = 3;
    static constexpr uint8_t kEcmaArray = 8;
    static constexpr uint8_t kObjectEnd = 9;
    static constexpr uint8_t kStrictArray = 10;
    static constexpr uint8_t kLongString = 12;
    static constexpr uint8_t kSwitchToAmf3 = 17;
    // AMF3 marker.
    static constexpr uint8_t kAmf3ByteArray = 12;

    ScriptDataWriter(const Mp4Parser* parser, bool amf3Mode) : m_parser(parser), m_amf3Mode(amf3Mode) {}

    bool amf3Mode() const { return m_amf3Mode; }

    // ---- Payloads (each hands its bytes to the caller) ----
    std::vector<uint8_t> buildOnMetaData();
    // Empty when the track index is not one of the parser's tracks.
    std::vector<uint8_t> buildOnTextData(uint32_t track, const uint8_t* sample, uint32_t length);
    std::vector<uint8_t> buildOnImageData(uint32_t track, const uint8_t* sample, uint32_t length);
    std::vector<uint8_t> buildOnXMPData(const XmpScanner& scanner);

    // ---- Primitives ----
    // Starts a fresh payload (with amf3Mode's leading 0).
    void begin();
    // Hands the payload out; the writer forgets it.
    std::vector<uint8_t> finish();
    void putByte(uint8_t value) { m_buffer.push_back(value); }
    void put16(uint16_t value);
    void put32(uint32_t value);
    // Untyped (a key): a 16-bit length, at most 65,535 bytes. Typed: marker
    // 2, or 12 with a 32-bit length past 65,535 bytes. FE FF starts UTF-16
    // big-endian text, written as UTF-8; FF FF starts text written empty.
    void putString(const uint8_t* text, size_t length, bool typed);
    void putString(const std::string& text, bool typed) {
        putString(reinterpret_cast<const uint8_t*>(text.data()), text.size(), typed);
    }
    void putKey(const char* key);
    // key, marker 0, the double big-endian.
    void putNumber(const char* key, double value);
    void putNumberValue(double value);
    // The empty key and marker 9.
    void putObjectEnd();
    void putU29(uint32_t value);
    // marker 17 and an AMF3 byte array.
    void putAmf3ByteArray(const uint8_t* bytes, size_t length);

    // The four bytes as characters, a byte of 0x80 or more as its UTF-8
    // form.
    static std::string codeToText(uint32_t code);
    // Three 5-bit letters plus 0x60; 0x60 becomes a space.
    static std::string languageToText(uint16_t language);

private:
    void putTextTrackDescription(const Mp4SampleDescription& description);
    void putTags();
    void putTextModifiers(const uint8_t* at, const uint8_t* end);

    const Mp4Parser* m_parser;
    bool m_amf3Mode;
    std::vector<uint8_t> m_buffer;
};
