#include "net/PlatformFileReference.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "player/ThreadList.h"
#include "storage/files/ios/CTFile.h"
#include "storage/files/ios/PosixFileManager.h"

PlatformFileReference::~PlatformFileReference() {
    stopLoad();
    stopSave();
}

bool PlatformFileReference::tryBeginOperation(Operation operation) {
    if (m_operation != kIdle)
        return false;
    m_operation = operation;
    return true;
}

bool PlatformFileReference::startLoad(const std::string& path, ThreadList* threads) {
    if (m_loadThread.isRunning())
        return false;
    {
        std::lock_guard<std::mutex> hold(m_loadLock);
        m_loadState = kLoading;
        m_pending = nullptr;
        m_firstTaken = false;
        m_stopAsked = false;
        m_fileSize = 0;
        m_delivered = 0;
    }
    m_loadPath = path;
    m_threads = threads;
    if (!startSafeThread(&m_loadThread, loadThreadMain, this, kLoadThreadKind, "FileReference")) {
        std::lock_guard<std::mutex> hold(m_loadLock);
        m_loadState = kLoadFailed;
        return true;
    }
    if (m_threads != nullptr && !m_threads->add(&m_loadThread))
        m_threads = nullptr;
    return true;
}

void PlatformFileReference::loadThreadMain(void* record) {
    static_cast<PlatformFileReference*>(record)->runLoad();
}

void PlatformFileReference::runLoad() {
    // A file manager of the worker's own: its last error is nobody else's.
    PosixFileManager files("");
    std::unique_ptr<CTFile> file(files.openFile(ZarvoFileString(m_loadPath.c_str()), kFileOpenRead));
    uint64_t size = 0;
    // A file of 4 GiB or more does not fit the record's 32-bit counts.
    bool failed = file == nullptr || file->getSize(&size) != 1 || size > UINT32_MAX;
    if (failed)
        size = 0;
    {
        std::lock_guard<std::mutex> hold(m_loadLock);
        m_fileSize = uint32_t(size);
    }
    Chunk* current = &m_chunks[0];
    Chunk* other = &m_chunks[1];
    current->length = 0;
    uint64_t offered = 0;
    bool ended = false;
    for (;;) {
        if (m_loadThread.isStopRequested())
            break;
        m_loadThread.waitWhileSuspended();
        std::unique_lock<std::mutex> hold(m_loadLock);
        m_loadWake.wait(hold, [&] { return m_pending == nullptr || m_stopAsked; });
        if (m_stopAsked || ended)
            break;
        if (failed) {
            m_loadState = kLoadFailed;
            break;
        }
        m_pending = current;
        hold.unlock();
        offered += current->length;
        if (offered == size) {
            ended = true;
            continue;
        }
        // The next chunk is read while the main thread copies this one.
        const uint32_t want = uint32_t(std::min<uint64_t>(size - offered, kChunkBytes));
        if (other->bytes.size() < kChunkBytes)
            other->bytes.resize(kChunkBytes);
        uint32_t got = 0;
        while (got < want) {
            int32_t read = 0;
            if (file->read(other->bytes.data() + got, int32_t(want - got), &read) != 1 || read <= 0)
                break;
            got += uint32_t(read);
        }
        other->length = got;
        failed = got != want;
        std::swap(current, other);
    }
}

void PlatformFileReference::unregisterLoadThread() {
    if (m_threads != nullptr)
        m_threads->remove(&m_loadThread);
    m_threads = nullptr;
}

void PlatformFileReference::stopLoad() {
    {
        std::lock_guard<std::mutex> hold(m_loadLock);
        m_stopAsked = true;
    }
    m_loadWake.notify_all();
    m_loadThread.stop(kStopMilliseconds);
    unregisterLoadThread();
    std::lock_guard<std::mutex> hold(m_loadLock);
    if (m_loadState != kLoaded)
        m_loadState = kLoadIdle;
    m_pending = nullptr;
}

PlatformFileReference::LoadState PlatformFileReference::loadState() {
    std::lock_guard<std::mutex> hold(m_loadLock);
    return m_loadState;
}

PlatformFileReference::LoadOffer PlatformFileReference::peekLoadOffer() {
    LoadOffer offer;
    {
        std::lock_guard<std::mutex> hold(m_loadLock);
        if (m_loadState == kLoadFailed) {
            offer.kind = LoadOffer::kFailed;
        } else if (m_loadState == kLoading && m_pending != nullptr) {
            offer.kind = LoadOffer::kChunk;
            offer.bytes = m_pending->bytes.data();
            offer.length = m_pending->length;
            offer.fileSize = m_fileSize;
            offer.first = !m_firstTaken;
            return offer;
        } else {
            return offer;
        }
    }
    stopLoad();
    return offer;
}

uint32_t PlatformFileReference::takenLoadOffer(uint32_t length) {
    uint32_t delivered;
    {
        std::lock_guard<std::mutex> hold(m_loadLock);
        m_pending = nullptr;
        m_firstTaken = true;
        m_delivered += length;
        delivered = m_delivered;
    }
    m_loadWake.notify_all();
    return delivered;
}

void PlatformFileReference::failLoad() {
    std::lock_guard<std::mutex> hold(m_loadLock);
    m_loadState = kLoadFailed;
}

void PlatformFileReference::finishLoad() {
    stopLoad();
    std::lock_guard<std::mutex> hold(m_loadLock);
    m_loadState = kLoaded;
}
