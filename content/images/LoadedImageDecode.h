// LoadedImageDecode: the pixels of an image loaded at run time (PNG, GIF,
// JPEG bytes), decoded on a worker thread or, when nothing was started or
// the decode was cancelled, on demand when the core is first locked. The
// worker decodes into a core of its own; the pixels move into the image's
// core on the main thread only (when the finished decode is collected, or
// when a lock needs them and waits for the worker), so the worker never
// touches a core that other code reads.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "content/images/ImageDecode.h"
#include "render/bitmap/BitmapCacheItem.h"
#include "render/bitmap/SBitmapCore.h"

using ImageBytes = std::shared_ptr<const std::vector<uint8_t>>;

// The rebuild item of a loaded image's core.
class LoadedImageItem final : public BitmapCacheItem {
public:
    LoadedImageItem(BitmapCache* cache, SBitmapCore& core, ImageBytes bytes, const ImageDecodeOptions& options);
    // Cancels a running decode and waits for the worker.
    ~LoadedImageItem() override;

    // Starts the decode on a worker thread; false when one was started
    // already.
    bool startBackgroundDecode();
    // Main thread: when the worker has finished, moves its pixels into the
    // core and lists the item in the cache. Answers true once collected,
    // with the decode's answer in `error` (the core keeps what decoded).
    bool collect(ImageDecodeError& error);
    // Drops the worker's decode (waiting when it is running): the core keeps
    // no pixels from it, and its next lock decodes them itself.
    void cancel();
    bool decodePending() const;

    uint32_t byteSize() const override;
    bool purgeState() const override;
    void purge() override;
    // A lock that finds no pixels: waits for a pending worker decode and
    // takes its pixels, or decodes here.
    void rebuild() override;

    ImageDecodeError lastError() const { return m_lastError; }

private:
    enum class WorkerState { idle, running, finished };

    void runWorker();
    void adoptWorkerPixels();

    SBitmapCore& m_core;
    const ImageBytes m_bytes;
    const ImageDecodeOptions m_options;
    ImageDecodeError m_lastError = ImageDecodeError::none;

    // Shared with the worker, under m_mutex.
    mutable std::mutex m_mutex;
    std::condition_variable m_finished;
    WorkerState m_state = WorkerState::idle;
    ImageDecodeError m_workerError = ImageDecodeError::none;
    // The worker's own core: only the worker touches it while running.
    std::unique_ptr<SBitmapCore> m_decoded;
    std::thread m_worker;
};
