// DataIOBase: what every typed byte stream carries whatever its direction:
// its byte order and the object encoding its readObject and writeObject
// use. The byte array, the object codecs and the player's streams share it
// as the virtual base of DataInput and DataOutput.
#pragma once

#include <cstdint>

namespace Nerith {

class Toplevel;

class DataIOBase {
public:
    static constexpr uint32_t kBigEndian = 0;
    // Any other value reads as big-endian.
    static constexpr uint32_t kLittleEndian = 1;
    // The two object encodings a script may choose.
    static constexpr uint32_t kEncodingAmf0 = 0;
    static constexpr uint32_t kEncodingAmf3 = 3;

    virtual ~DataIOBase() = default;
    // The toplevel whose errors and services the stream uses.
    virtual Toplevel* toplevel() const = 0;

    uint32_t objectEncoding() const { return m_objectEncoding; }
    void setObjectEncoding(uint32_t encoding) { m_objectEncoding = encoding; }
    uint32_t endian() const { return m_endian; }
    void setEndian(uint32_t endian) { m_endian = endian; }
    bool isLittleEndian() const { return m_endian == kLittleEndian; }

private:
    uint32_t m_objectEncoding = kEncodingAmf3;
    uint32_t m_endian = kBigEndian;
};

}  // namespace Nerith
