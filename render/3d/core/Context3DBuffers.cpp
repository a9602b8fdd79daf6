#include "render/3d/core/Context3DBuffers.h"

#include "render/3d/core/Context3DDevice.h"

void UploadRangeList::resetRanges(uint32_t size) {
    m_size = size;
    m_ranges.assign(1, {0, size});
}

bool UploadRangeList::removeRange(uint32_t start, uint32_t count) {
    // In 64 bits: a huge count is refused, never wrapped past the check.
    const uint64_t end = uint64_t(start) + count;
    if (start > m_size || end > m_size)
        return false;
    if (count == 0)
        return true;
    std::vector<std::pair<uint32_t, uint32_t>> kept;
    for (const auto& [s, e] : m_ranges) {
        if (e <= start || s >= end) {
            kept.push_back({s, e});
            continue;
        }
        if (s < start)
            kept.push_back({s, start});
        if (e > end)
            kept.push_back({uint32_t(end), e});
    }
    m_ranges = std::move(kept);
    return true;
}

Context3DIndexBuffer::Context3DIndexBuffer(Context3DDevice* owner, int32_t indexCount, const void* keptData)
    : Context3DResource(owner), m_keptData(keptData), m_indexCount(indexCount) {
    m_notUploaded.resetRanges(uint32_t(indexCount));
}

Context3DIndexBuffer::~Context3DIndexBuffer() {
    if (accountedBytes != 0 && owner() != nullptr)
        owner()->releaseResource(kContext3DIndexBuffer, accountedBytes);
}

template <typename T>
bool Context3DIndexBuffer::copy(const T* source, uint16_t* destination, uint32_t count) {
    if (m_indexCount < 0 || count > uint32_t(m_indexCount))
        return false;
    if (count == uint32_t(m_indexCount)) {
        m_smallest = 0xFFFF;
        m_largest = 0;
    }
    for (uint32_t i = 0; i < count; ++i) {
        const uint16_t index = uint16_t(source[i]);
        if (index < m_smallest)
            m_smallest = index;
        if (index > m_largest)
            m_largest = index;
        if (destination)
            destination[i] = index;
    }
    return true;
}

bool Context3DIndexBuffer::copyIndices(const uint16_t* source, uint16_t* destination, uint32_t count) {
    return copy(source, destination, count);
}

bool Context3DIndexBuffer::copyIndices(const uint32_t* source, uint16_t* destination, uint32_t count) {
    return copy(source, destination, count);
}

Context3DVertexBuffer::Context3DVertexBuffer(Context3DDevice* owner, int32_t vertexCount,
                                             int32_t wordsPerVertex, const void* keptData)
    : Context3DResource(owner),
      m_keptData(keptData),
      m_wordsPerVertex(wordsPerVertex),
      m_vertexCount(vertexCount) {
    // Not-uploaded ranges count vertices.
    m_notUploaded.resetRanges(uint32_t(vertexCount));
}

Context3DVertexBuffer::~Context3DVertexBuffer() {
    if (accountedBytes != 0 && owner() != nullptr)
        owner()->releaseResource(kContext3DVertexBuffer, accountedBytes);
}
