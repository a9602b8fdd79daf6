#include "content/images/LoadedImageDecode.h"

#include <algorithm>

#include "platform/ios/system/MachineInfo.h"

LoadedImageItem::LoadedImageItem(BitmapCache* cache, SBitmapCore& core, ImageBytes bytes,
                                 const ImageDecodeOptions& options)
    : BitmapCacheItem(cache, 1), m_core(core), m_bytes(std::move(bytes)), m_options(options) {}

LoadedImageItem::~LoadedImageItem() {
    cancel();
    removeFromCache();
}

bool LoadedImageItem::startBackgroundDecode() {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_state != WorkerState::idle || m_worker.joinable()) {
        return false;
    }
    m_state = WorkerState::running;
    m_decoded = std::make_unique<SBitmapCore>();
    m_worker = std::thread(&LoadedImageItem::runWorker, this);
    return true;
}

void LoadedImageItem::runWorker() {
    SBitmapCore* decoded;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        decoded = m_decoded.get();
    }
    ImageDecodeError error = m_bytes ? decodeImageBytes(m_bytes->data(), m_bytes->size(), m_options, *decoded)
                                     : ImageDecodeError::unrecognised;
    std::lock_guard<std::mutex> lock(m_mutex);
    m_workerError = error;
    m_state = WorkerState::finished;
    m_finished.notify_all();
}

void LoadedImageItem::adoptWorkerPixels() {
    // Called with the worker finished and joined: its core is ours again.
    m_lastError = m_workerError;
    if (m_decoded && m_decoded->bits()) {
        uint32_t locks = m_core.lockCount();
        uint32_t uses = m_core.useCount();
        m_core.takePixelsFrom(*m_decoded);
        m_core.restoreCounts(locks, uses);
        addToCache();
    }
    m_decoded.reset();
    m_state = WorkerState::idle;
}

bool LoadedImageItem::collect(ImageDecodeError& error) {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_state != WorkerState::finished) {
            return false;
        }
    }
    m_worker.join();
    adoptWorkerPixels();
    error = m_lastError;
    return true;
}

void LoadedImageItem::cancel() {
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_finished.wait(lock, [this] { return m_state != WorkerState::running; });
    }
    if (m_worker.joinable()) {
        m_worker.join();
    }
    m_decoded.reset();
    m_state = WorkerState::idle;
}

bool LoadedImageItem::decodePending() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_state != WorkerState::idle;
}

uint32_t LoadedImageItem::byteSize() const {
    return uint32_t(std::min<int64_t>(int64_t(m_core.rowBytes()) * m_core.height(), UINT32_MAX));
}

bool LoadedImageItem::purgeState() const {
    return isCorePurgeable(m_core, getProcessorCount());
}

void LoadedImageItem::purge() {
    m_core.purge(false);
}

void LoadedImageItem::rebuild() {
    if (m_core.bits()) {
        return;
    }
    bool pending;
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        // Guarded against spurious wake-ups by the state itself.
        m_finished.wait(lock, [this] { return m_state != WorkerState::running; });
        pending = m_state == WorkerState::finished;
    }
    if (pending) {
        m_worker.join();
        adoptWorkerPixels();
        return;
    }
    if (!m_bytes) {
        return;
    }
    uint32_t locks = m_core.lockCount();
    uint32_t uses = m_core.useCount();
    m_lastError = decodeImageBytes(m_bytes->data(), m_bytes->size(), m_options, m_core);
    m_core.restoreCounts(locks, uses);
    if (m_core.bits()) {
        addToCache();
    }
}
