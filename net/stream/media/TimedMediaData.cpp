// The "onTextData" and "onImageData" payloads of 3GPP text and still-image
// samples.
#include <algorithm>

#include "net/stream/media/Mp4FourCC.h"
#include "net/stream/media/Mp4Parser.h"
#include "net/stream/media/ScriptDataWriter.h"

namespace {

// Big-endian fields of one modifier box; a field that would run past the
// end reads the bytes that remain (missing bytes as 0) and stops there.
class FieldReader {
public:
    FieldReader(const uint8_t* at, const uint8_t* end) : m_at(at), m_end(end) {}
    uint32_t read(int bytes) {
        uint32_t value = 0;
        for (int i = 0; i < bytes; ++i)
            value = value << 8 | (m_at < m_end ? *m_at++ : 0);
        return value;
    }
    size_t left() const { return size_t(m_end - m_at); }
    const uint8_t* at() const { return m_at; }
    void skip(size_t count) { m_at += std::min(count, left()); }

private:
    const uint8_t* m_at;
    const uint8_t* m_end;
};

}  // namespace

std::vector<uint8_t> ScriptDataWriter::buildOnTextData(uint32_t track, const uint8_t* sample, uint32_t length) {
    if (track >= m_parser->tracks.size())
        return {};
    begin();
    putString(std::string("onTextData"), true);
    putByte(kEcmaArray);
    put32(0);
    putNumber("trackid", track);
    const uint8_t* end = sample + length;
    FieldReader head(sample, end);
    const size_t textLength = std::min<size_t>(head.read(2), head.left());
    putKey("text");
    putString(head.at(), textLength, true);
    head.skip(textLength);
    putTextModifiers(head.at(), end);
    putObjectEnd();
    return finish();
}

void ScriptDataWriter::putTextModifiers(const uint8_t* at, const uint8_t* end) {
    const uint32_t movieTimescale = m_parser->movieTimescale;
    auto movieSeconds = [&](uint32_t ticks) { return movieTimescale == 0 ? 0.0 : double(ticks) / movieTimescale; };
    while (end - at >= 8) {
        uint64_t size = bigEndian32(at);
        const uint32_t type = bigEndian32(at + 4);
        size_t header = 8;
        if (size == 0)
            break;
        if (size == 1) {
            if (end - at < 16)
                break;
            size = bigEndian64(at + 8);
            header = 16;
        }
        // A box smaller than its header ends the list.
        if (size < header)
            break;
        const uint8_t* boxEnd = size > uint64_t(end - at) ? end : at + size;
        FieldReader box(at + header, boxEnd);
        switch (type) {
            case fourCC("styl"): {
                const uint32_t count = std::min<uint32_t>(box.read(2), uint32_t((box.left() + 11) / 12));
                putKey("style");
                putByte(kStrictArray);
                put32(count);
                for (uint32_t i = 0; i < count; ++i) {
                    putByte(kObject);
                    putNumber("startchar", box.read(2));
                    putNumber("endchar", box.read(2));
                    putNumber("fontid", box.read(2));
                    putNumber("facestyleflags", box.read(1));
                    putNumber("fontsize", box.read(1));
                    putNumber("textcolor", box.read(4));
                    putObjectEnd();
                }
                break;
            }
            case fourCC("hlit"):
                putKey("highlight");
                putByte(kObject);
                putNumber("startchar", box.read(2));
                putNumber("endchar", box.read(2));
                putObjectEnd();
                break;
            case fourCC("hclr"):
                putNumber("highlightcolor", box.read(4));
                break;
            case fourCC("krok"): {
                putKey("karaoke");
                putByte(kObject);
                putNumber("starttime", movieSeconds(box.read(4)));
                const uint32_t count = std::min<uint32_t>(box.read(2), uint32_t((box.left() + 7) / 8));
                putKey("highlight");
                putByte(kStrictArray);
                put32(count);
                for (uint32_t i = 0; i < count; ++i) {
                    putByte(kObject);
                    putNumber("endtime", movieSeconds(box.read(4)));
                    putNumber("startchar", box.read(2));
                    putNumber("endchar", box.read(2));
                    putObjectEnd();
                }
                putObjectEnd();
                break;
            }
            case fourCC("dlay"):
                putNumber("scrolldelay", movieSeconds(box.read(4)));
                break;
            case fourCC("href"): {
                putKey("hypertext");
                putByte(kObject);
                putNumber("startchar", box.read(2));
                putNumber("endchar", box.read(2));
                for (const char* key : {"url", "alt"}) {
                    const size_t textLength = std::min<size_t>(box.read(1), box.left());
                    putKey(key);
                    putString(box.at(), textLength, true);
                    box.skip(textLength);
                }
                putObjectEnd();
                break;
            }
            case fourCC("tbox"):
                putKey("textbox");
                putByte(kObject);
                putNumber("top", box.read(2));
                putNumber("left", box.read(2));
                putNumber("bottom", box.read(2));
                putNumber("right", box.read(2));
                putObjectEnd();
                break;
            case fourCC("blnk"):
                putKey("blink");
                putByte(kObject);
                putNumber("startchar", box.read(2));
                putNumber("endchar", box.read(2));
                putObjectEnd();
                break;
            case fourCC("twrp"):
                putNumber("wrapflag", box.read(1));
                break;
            case fourCC("drpo"):
                putNumber("dropshadowoffsetx", int16_t(box.read(2)));
                putNumber("dropshadowoffsety", int16_t(box.read(2)));
                break;
            case fourCC("drpt"):
                putNumber("dropshadowalpha", box.read(2));
                break;
            default:
                break;
        }
        if (size >= uint64_t(end - at))
            break;
        at += size;
    }
}

std::vector<uint8_t> ScriptDataWriter::buildOnImageData(uint32_t track, const uint8_t* sample, uint32_t length) {
    if (track >= m_parser->tracks.size())
        return {};
    begin();
    putString(std::string("onImageData"), true);
    putByte(kEcmaArray);
    put32(0);
    putNumber("trackid", track);
    if (m_amf3Mode) {
        putKey("data");
        putAmf3ByteArray(sample, length);
    }
    putObjectEnd();
    return finish();
}
