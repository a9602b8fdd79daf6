// SwfStreamParser: the one reader of SWF data. It reads little-endian
// integers, bit fields, the geometry, colour and sound records, strings,
// variable-length integers and tag headers from a shared RefCountedBuffer.
// It never throws and never reads outside the buffer: a read that finds its
// bytes missing yields zeros and sets the sticky overrun flag, which the
// owner tests when a record or tag is done (nothing may rely on the
// position after an overrun).
//
// Records are bounded by the buffer; the Checked forms also keep inside the
// current region (a tag's body, up to `end`).
#pragma once

#include <cstdint>

#include "content/parsing/RefCountedBuffer.h"

struct ColorTransform;
struct Color16;
struct MATRIX;
struct SRECT;
struct SRGB;
struct SoundInfo;

class SwfStreamParser {
public:
    // The region end of data whose length is not known.
    static constexpr int32_t kUnboundedEnd = 0x20000000;
    // readTagHeader's answers besides a tag code.
    static constexpr int kTagIncomplete = -1;  // wait for more bytes
    static constexpr int kTagMalformed = -2;   // corrupt header or length

    SwfStreamParser() = default;
    ~SwfStreamParser();
    SwfStreamParser(const SwfStreamParser&) = delete;
    SwfStreamParser& operator=(const SwfStreamParser&) = delete;

    // ---- Attaching ----
    // Wraps the data in a new buffer (not owned; a negative length is
    // unknown), keeping the previous buffer's collector link.
    void attach(const uint8_t* data, int32_t start, int32_t length);
    // Shares the other parser's buffer; a negative end means none. The end
    // never passes a known buffer length. Returns the shared buffer.
    RefCountedBuffer* attachShared(const SwfStreamParser& other, int32_t start, int32_t end);
    // Takes over one reference of the buffer (null: none): position 0, the
    // region its whole length.
    void adopt(RefCountedBuffer* buffer);
    // Shares the other parser's buffer reference, leaving the position alone.
    void shareBuffer(const SwfStreamParser& other);

    RefCountedBuffer* buffer() const { return m_buffer; }
    // The buffer's data and length; a parser without a buffer holds 0 bytes.
    const uint8_t* data() const { return m_buffer ? m_buffer->data : nullptr; }
    int32_t bufferLength() const { return m_buffer ? m_buffer->length : 0; }

    // ---- Tags ----
    // The code (0..1023) of the tag header at the position, the position
    // left at its body and `end` just past it; kTagIncomplete, the position
    // at the tag start, when the header or body is not complete before
    // `limit`; kTagMalformed for a header outside the buffer or a length
    // whose end passes 2^31 - 1.
    int readTagHeader(int32_t limit, int32_t* length = nullptr);
    int32_t tagStart() const { return m_tagStart; }
    uint16_t tagCode() const { return m_tagCode; }

    // ---- Bytes ----
    uint8_t getUI8() {
        if (!has(1)) {
            overrun = 1;
            return 0;
        }
        return data()[position++];
    }
    uint16_t getUI16() {
        if (!has(2)) {
            overrun = 1;
            return 0;
        }
        const uint8_t* p = data() + position;
        position += 2;
        return uint16_t(p[0] | p[1] << 8);
    }
    int16_t getSI16() { return int16_t(getUI16()); }
    uint32_t getUI32() {
        if (!has(4)) {
            overrun = 1;
            return 0;
        }
        const uint8_t* p = data() + position;
        position += 4;
        return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
    }
    // Up to five bytes, seven value bits each, low group first; the fifth
    // gives bits 28..31.
    uint32_t getEncodedU32();
    // Copies min(count, end - position) bytes and returns how many; 0 and
    // the overrun flag when they are not in the buffer.
    int32_t getData(void* destination, int32_t count);
    // Moves past `count` bytes; the overrun flag when they are not there.
    void skipBytes(int32_t count);

    // ---- Bit fields (most significant bit first) ----
    void initBits() {
        m_bitBuffer = 0;
        m_bitsAvailable = 0;
    }
    uint32_t getBit() { return getBitsFast(1); }
    // n <= 0 reads nothing and gives 0; widths above 32 read 32 bits.
    uint32_t getBits(int n);
    // n in 1..32.
    uint32_t getBitsFast(int n);
    // Two's complement of n bits; n <= 0 gives 0.
    int32_t getSBits(int n);
    // Bit fields are loaded four bytes at a time: gives the whole unread
    // bytes back to the byte position. The overrun flag when the record
    // used bits past the buffer.
    void returnUnusedBitBytes();

    // ---- Records ----
    void getRect(SRECT& rect);
    void getMatrix(MATRIX& matrix);  // fixed form
    void getMatrixChecked(MATRIX& matrix);
    // CXFORM, or CXFORMWITHALPHA when withAlpha.
    void getColorTransform(ColorTransform& transform, bool withAlpha);
    void getColorTransformChecked(ColorTransform& transform, bool withAlpha);
    // RGB (alpha 255) or RGBA.
    void getColor16(Color16& colour, bool withAlpha);
    void getColor16Checked(Color16& colour, bool withAlpha);
    void getColor32(SRGB& colour, bool withAlpha);
    void getColor32Checked(SRGB& colour, bool withAlpha);
    // SOUNDINFO; the first eight envelope points are kept, the rest
    // skipped. With null the record is only skipped.
    void getSoundInfo(SoundInfo* info);
    // Whether a font's glyph offset table (wide offsets with font flag 8)
    // and every offset in it lie inside the region and the buffer; the
    // overrun flag when not. The position does not move.
    bool checkOffsetTable(int32_t glyphCount, uint8_t fontFlags);

    // ---- Strings ----
    // The NUL-terminated string at the position, inside the buffer, and the
    // position past its NUL; null when the buffer ends first.
    const char* getStringInPlace();
    // The same with the overrun flag when the position is outside the
    // buffer or the buffer ends before the NUL (then null as well: an
    // unterminated string is never handed out).
    const char* getStringPtr();
    // A copy from systemMalloc (free with systemFree); without a NUL before
    // the buffer's end, the bytes up to it and the overrun flag. Null when
    // the position is outside the buffer.
    char* getStringCopy();
    // A copy of getStringInPlace's string, or null.
    char* getStringCopyFast();
    // Past the next NUL, or to the buffer's end; the checked form sets the
    // overrun flag when the buffer ends first.
    void skipString();
    void skipStringChecked();

    // ---- State ----
    int32_t position = 0;
    int32_t end = 0;      // limit of the current region
    uint8_t overrun = 0;  // sticky; owners clear it when they re-attach

private:
    // Whether count bytes at the position lie inside the buffer.
    bool has(int32_t count) const {
        return position >= 0 && int64_t(position) + count <= int64_t(bufferLength());
    }
    // Also inside the current region.
    bool hasInRegion(int32_t count) const { return has(count) && int64_t(position) + count <= end; }
    uint8_t getRegionUI8();
    void refillBits();
    // Length of the string at the position before its NUL, or -1 when the
    // buffer ends first; the position must be inside the buffer.
    int32_t terminatedLength() const;
    bool positionInBuffer() const { return position >= 0 && position < bufferLength(); }
    void readColor(bool inRegion, bool withAlpha, uint8_t channels[4]);

    RefCountedBuffer* m_buffer = nullptr;
    int32_t m_tagStart = 0;
    uint16_t m_tagCode = 0;
    uint32_t m_bitBuffer = 0;  // unread bits, left-aligned
    int32_t m_bitsAvailable = 0;
};
