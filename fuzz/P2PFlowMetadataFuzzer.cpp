// Flow metadata from outside bytes, by codecs with and without group
// flows: a decoded record encodes to bytes that decode to the same record.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "fuzz/FuzzHeap.h"
#include "memory/FixedAllocHeap.h"
#include "net/p2p/session/P2PFlowMetadata.h"
#include "net/p2p/support/P2PAlloc.h"

namespace {

constexpr uint32_t kP2PFlowMetadataHeapPages = 16384;  // 64 MiB

void roundTrip(P2PFlowMetadataCodec& codec, const uint8_t* data, uint32_t size) {
    P2PFlowMetadata* first = nullptr;
    if (!codec.decodeMetadata(data, size, &first))
        return;
    uint8_t* bytes = nullptr;
    uint32_t length = 0;
    P2PFlowMetadata* second = nullptr;
    if (!codec.encodeMetadata(first, &bytes, &length) || !codec.decodeMetadata(bytes, length, &second))
        std::abort();
    int32_t a = 0, b = 0;
    if (first->metadataKind() != second->metadataKind() || first->metadataFlag() != second->metadataFlag() ||
        first->metadataStreamID(&a) != second->metadataStreamID(&b) || a != b)
        std::abort();
    p2pFree(bytes);
    codec.releaseMetadata(first);
    codec.releaseMetadata(second);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Nerith::fuzzing::initFuzzHeap(kP2PFlowMetadataHeapPages);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 4096)
        return 0;
    const size_t inUse = TXgc::FixedAllocHeap::instance()->bytesInUse();
    auto* copy = static_cast<uint8_t*>(std::malloc(size == 0 ? 1 : size));
    std::memcpy(copy, data, size);
    P2PFlowMetadataCodec withGroups(true), withoutGroups(false);
    roundTrip(withGroups, copy, uint32_t(size));
    roundTrip(withoutGroups, copy, uint32_t(size));
    std::free(copy);
    if (TXgc::FixedAllocHeap::instance()->bytesInUse() != inUse)
        std::abort();
    return 0;
}
