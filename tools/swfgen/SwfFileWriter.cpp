#include "tools/swfgen/SwfFileWriter.h"

#include <cstdlib>
#include <cstring>

#include "tools/swfgen/SwfBuffer.h"
#include "vm/library/data/Compression.h"

namespace SwfGen {

namespace {

constexpr uint32_t kCompressionCeiling = 256u << 20;
constexpr size_t kLzmaPropertiesSize = 5;

const Nerith::CodecMemory kCodecMemory{[](size_t size) { return std::malloc(size); }, std::free};

std::vector<uint8_t> compress(Nerith::CompressionAlgorithmId algorithm, const std::vector<uint8_t>& data) {
    Nerith::CodecOutput output;
    if (Nerith::compressBytes(algorithm, data.data(), uint32_t(data.size()), kCompressionCeiling,
                              kCodecMemory, output) != Nerith::CodecStatus::kOk) {
        throw SwfWriteError("the SWF body could not be compressed");
    }
    std::vector<uint8_t> bytes(output.bytes, output.bytes + output.length);
    std::free(output.bytes);
    return bytes;
}

}  // namespace

std::vector<uint8_t> writeSwfFile(const SwfHeader& header, const SwfBuffer& tags,
                                  SwfCompression compression) {
    SwfBuffer body;
    body.rect(header.frameSize);
    body.ui16(header.frameRate);
    body.ui16(header.frameCount);
    body.append(tags);
    const std::vector<uint8_t>& plain = body.bytes();
    size_t fileLength = 8 + plain.size();
    if (fileLength > 0xFFFFFFFFu) {
        throw SwfWriteError("a SWF file's length must fit 32 bits");
    }

    SwfBuffer file;
    static const char* const kSignatures[] = {"FWS", "CWS", "ZWS"};
    const char* signature = kSignatures[int(compression)];
    file.append(reinterpret_cast<const uint8_t*>(signature), 3);
    file.ui8(header.version);
    file.ui32(uint32_t(fileLength));
    switch (compression) {
        case SwfCompression::None:
            file.append(plain);
            break;
        case SwfCompression::Zlib:
            file.append(compress(Nerith::CompressionAlgorithmId::kZlib, plain));
            break;
        case SwfCompression::Lzma: {
            // The codec's layout: properties, a 64-bit length, the stream.
            std::vector<uint8_t> packed = compress(Nerith::CompressionAlgorithmId::kLzma, plain);
            size_t streamLength = packed.size() - Nerith::kLzmaHeaderSize;
            file.ui32(uint32_t(streamLength));
            file.append(packed.data(), kLzmaPropertiesSize);
            file.append(packed.data() + Nerith::kLzmaHeaderSize, streamLength);
            break;
        }
    }
    return file.bytes();
}

}  // namespace SwfGen
