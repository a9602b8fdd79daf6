// The byte array's compression: the codec works from the current bytes
// into storage of its own, and only a complete result replaces the
// contents, so every failure leaves the contents, length and position as
// they were.
#include "vm/library/data/ByteArray.h"

#include <algorithm>

#include "memory/SystemMalloc.h"
#include "vm/core/Toplevel.h"
#include "vm/errors/ErrorIds.h"
#include "vm/library/data/Compression.h"

namespace Nerith {

namespace {

const CodecMemory kStorageMemory{
    [](size_t size) { return TXgc::systemMalloc(size, TXgc::kSystemMallocCanFail); },
    [](void* block) { TXgc::systemFree(block); },
};

[[noreturn]] void raiseCodecFailure(Toplevel* toplevel, CodecStatus status) {
    if (status == CodecStatus::kCorrupt)
        toplevel->throwIOError(kErrorDecompressionFailed);
    toplevel->throwMemoryError(kErrorOutOfMemory);
}

}  // namespace

void ByteArray::compress(CompressionAlgorithmId algorithm) {
    if (length() == 0)
        return;
    CodecOutput output;
    const CodecStatus status =
        compressBytes(algorithm, bytes(), length(), kMaxCapacity - 1, kStorageMemory, output);
    if (status != CodecStatus::kOk)
        raiseCodecFailure(m_toplevel, status);
    adopt(output.bytes, output.length, output.capacity);
    m_position = output.length;
}

void ByteArray::uncompress(CompressionAlgorithmId algorithm) {
    if (length() == 0)
        return;
    CodecOutput output;
    const uint32_t ceiling = std::min(m_uncompressCeiling, kMaxCapacity - 1);
    const CodecStatus status = uncompressBytes(algorithm, bytes(), length(), ceiling, kStorageMemory, output);
    if (status != CodecStatus::kOk)
        raiseCodecFailure(m_toplevel, status);
    adopt(output.bytes, output.length, output.capacity);
    m_position = 0;
}

}  // namespace Nerith
