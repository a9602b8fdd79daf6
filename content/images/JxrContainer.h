// JxrContainer: the file container of JPEG XR images: a little-endian
// "II" header, then directories of tagged entries that give the pixel
// format, the size and where the coded image and its alpha plane lie. The
// reader checks a container in memory and answers what the codec needs;
// the writer lays one image's directory out around the codec's output.
//
// Errors are sticky: once one is set every accessor answers its failure
// value, so a caller may ask several questions and check lastError once.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "content/images/JxrMemoryStream.h"

class JxrContainer {
public:
    // The sticky error codes.
    static constexpr int32_t kBadIndex = -1;
    static constexpr int32_t kNotJpegXr = -2;
    static constexpr int32_t kReadFailure = -4;
    static constexpr int32_t kMalformed = -5;
    static constexpr int32_t kOutOfMemory = -6;

    // Directories read at most; the 64th is refused.
    static constexpr int kMaxDirectories = 63;
    // The index of a pixel format not in the list.
    static constexpr int kNoPixelFormat = 80;
    // Pixel format indices the codec glue of this runtime uses.
    static constexpr int kFormat24bppBgr = 0;   // ..C90C
    static constexpr int kFormat32bppBgra = 4;  // ..C90F
    static constexpr int kFormat32bppPbgra = 6; // ..C910
    static constexpr int kFormat8bppGray = 54;  // ..C908

    static std::unique_ptr<JxrContainer> create();

    // ---- Reading ----
    // 0, or the error code (also kept).
    int32_t read(const uint8_t* bytes, int32_t length);
    int32_t lastError() const { return m_error; }
    int32_t imageCount();
    // Index in the pixel format list (kNoPixelFormat when unknown).
    int pixelFormatIndex(int image);
    uint32_t imageWidth(int image);
    uint32_t imageHeight(int image);
    uint32_t imageOffset(int image);
    uint32_t imageByteCount(int image);
    // 0 without an alpha plane.
    uint32_t alphaOffset(int image);
    uint32_t alphaByteCount(int image);
    // 255 when absent.
    uint8_t imageBandPresence(int image);
    uint8_t alphaBandPresence(int image);

    // ---- Writing (into output()) ----
    void beginWrite();
    int32_t setSingleImage();
    void setPixelFormat(int index);
    int pixelFormatOfWriter();
    void setSize(int32_t width, int32_t height) {
        m_width = width;
        m_height = height;
    }
    void setAlphaPlane(bool present) { m_hasAlphaPlane = present; }
    // The directory of the one image; the coded image follows it.
    int32_t writeDirectory();
    // After the codec wrote the coded image at codedImageOffset(): its
    // byte count (and the alpha plane's offset) patched, the stream at the
    // even end where an alpha plane would start.
    int32_t finishImage();
    // After the codec wrote the alpha plane at alphaStart(): its byte count
    // patched.
    int32_t finishAlphaPlane();
    int32_t codedImageOffset() const { return m_codedImageOffset; }
    int32_t alphaStart() const { return m_alphaStart; }
    JxrMemoryStream& output() { return m_output; }

    // The 16 bytes of a pixel format's GUID.
    static const uint8_t* pixelFormatGuid(int index);

private:
    struct Entry {
        uint16_t tag = 0;
        uint16_t type = 0;
        uint32_t count = 0;
        uint32_t value = 0;
        // An owned array of the values, little-endian as read.
        std::vector<uint8_t> array;
    };

    JxrContainer() = default;
    int32_t fail(int32_t error);
    int32_t readDirectory(JxrMemoryStream& stream, uint32_t& next);
    int32_t resolveValue(JxrMemoryStream& stream, Entry& entry);
    const Entry* find(int image, uint16_t tag);
    // The single byte, short or long value of a tag; `required` makes a
    // missing tag malformed.
    uint32_t singleValue(int image, uint16_t tag, bool required);
    uint8_t bandPresence(int image, uint16_t tag);
    void writeU16(uint16_t value);
    void writeU32(uint32_t value);
    void patchU32(int32_t position, uint32_t value);

    int32_t m_imageCount = 0;
    std::array<std::vector<Entry>, kMaxDirectories + 1> m_entries;
    JxrMemoryStream m_output;
    int32_t m_byteCountPosition = 0;
    int32_t m_alphaOffsetPosition = 0;
    int32_t m_alphaByteCountPosition = 0;
    int32_t m_codedImageOffset = 0;
    int32_t m_alphaStart = 0;
    bool m_hasAlphaPlane = false;
    int32_t m_width = 0;
    int32_t m_height = 0;
    std::array<uint8_t, 16> m_pixelFormat{};
    int32_t m_error = 0;
};
