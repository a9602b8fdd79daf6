// The index and vertex buffers of a Context3D, with the list of their
// ranges that were never uploaded (a draw refuses a buffer while one
// remains), and the index buffer's smallest and largest index seen.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "render/3d/core/Context3DResource.h"

// Sorted, disjoint [start, end) ranges within a size.
class UploadRangeList {
public:
    void resetRanges(uint32_t size);
    // Cuts [start, start + count) out of every range; refused (false) when
    // it reaches past the size.
    bool removeRange(uint32_t start, uint32_t count);
    bool empty() const { return m_ranges.empty(); }
    uint32_t size() const { return m_size; }
    const std::vector<std::pair<uint32_t, uint32_t>>& ranges() const { return m_ranges; }

private:
    uint32_t m_size = 0;
    std::vector<std::pair<uint32_t, uint32_t>> m_ranges;
};

class Context3DIndexBuffer : public Context3DResource {
public:
    Context3DIndexBuffer(Context3DDevice* owner, int32_t indexCount, const void* keptData);
    // Gives back the accounted memory.
    ~Context3DIndexBuffer() override;
    int32_t kind() const override { return kContext3DIndexBuffer; }
    bool isValid() const override { return m_indexCount > 0; }

    int32_t indexCount() const { return m_indexCount; }
    uint16_t smallestIndex() const { return m_smallest; }
    uint16_t largestIndex() const { return m_largest; }
    UploadRangeList& notUploaded() { return m_notUploaded; }
    const UploadRangeList& notUploaded() const { return m_notUploaded; }
    const void* keptData() const { return m_keptData; }

    // The memory the creation reserved in the device's budget, given back
    // (with the count) when the buffer goes; 0: nothing reserved.
    uint64_t accountedBytes = 0;

    // Each index updates the extremes and is written to `destination` as
    // 16 bits when one is given; a whole-buffer copy starts the extremes
    // afresh. Refused when count exceeds the index count.
    bool copyIndices(const uint16_t* source, uint16_t* destination, uint32_t count);
    bool copyIndices(const uint32_t* source, uint16_t* destination, uint32_t count);
    // Hands `count` 16-bit indices for index startOffset on to the device's
    // own buffer; this base (the empty device's) keeps none.
    virtual bool upload(const uint16_t* indices, uint32_t startOffset, uint32_t count) {
        (void)indices, (void)startOffset, (void)count;
        return true;
    }

private:
    template <typename T>
    bool copy(const T* source, uint16_t* destination, uint32_t count);

    const void* m_keptData;
    UploadRangeList m_notUploaded;
    int32_t m_indexCount;
    uint16_t m_smallest = 0xFFFF;
    uint16_t m_largest = 0;
};

class Context3DVertexBuffer : public Context3DResource {
public:
    Context3DVertexBuffer(Context3DDevice* owner, int32_t vertexCount, int32_t wordsPerVertex,
                          const void* keptData);
    // Gives back the accounted memory.
    ~Context3DVertexBuffer() override;
    int32_t kind() const override { return kContext3DVertexBuffer; }
    bool isValid() const override { return m_vertexCount > 0 && m_wordsPerVertex > 0; }

    int32_t vertexCount() const { return m_vertexCount; }
    int32_t wordsPerVertex() const { return m_wordsPerVertex; }
    UploadRangeList& notUploaded() { return m_notUploaded; }
    const UploadRangeList& notUploaded() const { return m_notUploaded; }
    const void* keptData() const { return m_keptData; }
    // As the index buffer's.
    uint64_t accountedBytes = 0;
    // Hands `vertexCount` vertices of 32-bit words from vertex startVertex
    // on to the device's own buffer; this base (the empty device's) keeps
    // none.
    virtual bool upload(const float* data, uint32_t startVertex, uint32_t vertexCount) {
        (void)data, (void)startVertex, (void)vertexCount;
        return true;
    }

private:
    const void* m_keptData;
    UploadRangeList m_notUploaded;
    int32_t m_wordsPerVertex;
    int32_t m_vertexCount;
};
