// The save worker of a file reference record and the main thread's side of
// its buffers and gate.
#include <algorithm>
#include <memory>
#include <utility>

#include "net/PlatformFileReference.h"
#include "player/ThreadList.h"
#include "storage/files/ios/CTFile.h"
#include "storage/files/ios/PosixFileManager.h"

void PlatformFileReference::startSave(uint32_t total, ThreadList* threads) {
    stopSave();
    m_saveGate.lock();
    m_gateHeld = true;
    {
        std::lock_guard<std::mutex> hold(m_saveLock);
        m_saveState = kSaveIdle;
        m_savePending = nullptr;
        m_saveStopAsked = false;
        m_saveTotal = total;
        m_handedOver = 0;
        m_saveConfirmed = false;
        m_savePath.clear();
    }
    const bool started = startSafeThread(&m_saveThread, saveThreadMain, this, kSaveThreadKind, "FileReference");
    m_saveThreads = threads;
    if (started && m_saveThreads != nullptr && !m_saveThreads->add(&m_saveThread))
        m_saveThreads = nullptr;
    if (!started) {
        m_saveThreads = nullptr;
        std::lock_guard<std::mutex> hold(m_saveLock);
        m_saveState = kSaveFailed;
    }
}

void PlatformFileReference::confirmSave(const std::string& path) {
    {
        std::lock_guard<std::mutex> hold(m_saveLock);
        m_saveConfirmed = !path.empty();
        m_savePath = path;
    }
    if (m_gateHeld) {
        m_gateHeld = false;
        m_saveGate.unlock();
    }
}

void PlatformFileReference::stopSave() {
    {
        std::lock_guard<std::mutex> hold(m_saveLock);
        m_saveStopAsked = true;
    }
    m_saveWake.notify_all();
    // A worker waiting at the gate passes it and ends unconfirmed.
    if (m_gateHeld)
        confirmSave("");
    m_saveThread.stop(kStopMilliseconds);
    if (m_saveThreads != nullptr)
        m_saveThreads->remove(&m_saveThread);
    m_saveThreads = nullptr;
    std::lock_guard<std::mutex> hold(m_saveLock);
    m_saveState = kSaveIdle;
    m_savePending = nullptr;
}

PlatformFileReference::SaveState PlatformFileReference::saveState() {
    std::lock_guard<std::mutex> hold(m_saveLock);
    return m_saveState;
}

uint8_t* PlatformFileReference::peekSaveBuffer(uint32_t* capacity) {
    std::lock_guard<std::mutex> hold(m_saveLock);
    if (m_saveState != kSaving || m_savePending == nullptr)
        return nullptr;
    *capacity = uint32_t(m_savePending->bytes.size());
    return m_savePending->bytes.data();
}

uint32_t PlatformFileReference::filledSaveBuffer(uint32_t length) {
    uint32_t handed;
    {
        std::lock_guard<std::mutex> hold(m_saveLock);
        if (m_savePending != nullptr)
            m_savePending->length = length;
        m_savePending = nullptr;
        m_handedOver += length;
        handed = m_handedOver;
    }
    m_saveWake.notify_all();
    return handed;
}

void PlatformFileReference::clearSaveState() {
    stopSave();
}

void PlatformFileReference::saveThreadMain(void* record) {
    static_cast<PlatformFileReference*>(record)->runSave();
}

bool PlatformFileReference::writeChunk(CTFile* file, Chunk& chunk) {
    bool written = true;
    if (chunk.length != 0)
        written = file->write(chunk.bytes.data(), int32_t(chunk.length)) == int32_t(chunk.length);
    chunk.length = 0;
    return written;
}

void PlatformFileReference::runSave() {
    // Passes once the dialog has an outcome; the gate is the worker's until
    // it ends.
    std::unique_lock<std::mutex> gate(m_saveGate);
    std::string path;
    {
        std::lock_guard<std::mutex> hold(m_saveLock);
        if (!m_saveConfirmed || m_saveStopAsked)
            return;
        m_saveState = kSaving;
        path = m_savePath;
    }
    // A file manager of the worker's own: its last error is nobody else's.
    PosixFileManager files("");
    std::unique_ptr<CTFile> file(
        files.openFile(ZarvoFileString(path.c_str()), kFileOpenWrite | kFileOpenCreate | kFileOpenTruncate));
    for (Chunk& chunk : m_saveChunks) {
        chunk.bytes.resize(kChunkBytes);
        chunk.length = 0;
    }
    Chunk* current = &m_saveChunks[0];
    Chunk* other = &m_saveChunks[1];
    bool failed = file == nullptr;
    for (;;) {
        if (m_saveThread.isStopRequested())
            return;
        m_saveThread.waitWhileSuspended();
        std::unique_lock<std::mutex> hold(m_saveLock);
        m_saveWake.wait(hold, [&] { return m_savePending == nullptr || m_saveStopAsked; });
        if (m_saveStopAsked)
            return;
        if (failed) {
            m_saveState = kSaveFailed;
            return;
        }
        if (m_handedOver == m_saveTotal) {
            // The last buffer filled is written, and the file is complete.
            hold.unlock();
            const bool written = writeChunk(file.get(), *other);
            file.reset();
            std::lock_guard<std::mutex> done(m_saveLock);
            m_saveState = written ? kSaved : kSaveFailed;
            return;
        }
        m_savePending = current;
        hold.unlock();
        // The previous buffer is written while the main thread fills this one.
        failed = !writeChunk(file.get(), *other);
        std::swap(current, other);
    }
}
