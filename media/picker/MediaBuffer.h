// MediaBuffer: a picked image kept as it was picked until a stream first
// needs bytes, then encoded once (JPEG at quality 0.9 for an image without
// an alpha channel, PNG otherwise) and served as byte ranges of that
// encoding. The image is dropped as soon as the encoding exists.
//
// PlatformMediaBuffer is the engine's holder of one MediaBuffer, through
// which the stream reader reaches it. Neither has a lock: load runs on the
// reader's worker outside the reader's lock, everything else under it. The
// main thread may ask whether the buffer is loaded while the worker
// encodes, so the loaded flag is atomic: it only ever goes from false to
// true, after the encoding is in place, and whoever sees it true sees the
// encoding.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/ioskit/PickedImage.h"

class MediaBuffer {
public:
    // JPEG quality for opaque images, on the encoder's 0 .. 100 scale.
    static constexpr int32_t kJpegQuality = 90;

    explicit MediaBuffer(std::shared_ptr<const ioskit::PickedImage> image = nullptr);

    // Encodes once; true once encoding was attempted (even when the encoder
    // produced nothing), false when there is no image to encode.
    bool loadDataBuffer();
    // Bytes of the encoding, 0 when there is none.
    uint32_t availableSize() const { return uint32_t(m_data.size()); }
    bool isBufferLoaded() const { return m_loaded.load(std::memory_order_acquire); }
    // Copies [offset, offset + size) into `destination`; false, copying
    // nothing, when fewer than `size` bytes lie at or after the offset.
    bool readBufferTo(void* destination, uint32_t size, uint32_t offset) const;

private:
    std::vector<uint8_t> m_data;
    std::shared_ptr<const ioskit::PickedImage> m_image;
    std::atomic<bool> m_loaded{false};
};

class PlatformMediaBuffer {
public:
    PlatformMediaBuffer() = default;
    virtual ~PlatformMediaBuffer() = default;
    PlatformMediaBuffer(const PlatformMediaBuffer&) = delete;
    PlatformMediaBuffer& operator=(const PlatformMediaBuffer&) = delete;

    // Holds a new buffer over the image in place of any earlier one.
    void setImage(std::shared_ptr<const ioskit::PickedImage> image);

    // Each answers false (or 0) without a buffer.
    virtual bool read(void* destination, uint32_t offset, uint32_t size);
    virtual bool isLoaded();
    virtual uint32_t size();
    virtual bool load();

private:
    std::unique_ptr<MediaBuffer> m_buffer;
};
