// PlatformFileReference: the engine record behind one file reference: the
// one transfer that may run on it, and the load worker that reads its file
// into memory. The worker reads in chunks of 512 KiB into two buffers of its
// own and offers one at a time; the main thread takes each offer on an idle
// pass (FileReferenceManager::pump), copies it out and hands the buffer back.
// The first offer is always empty, so "open" comes before any data.
//
// A save runs the other way: its worker waits at the save gate, which the
// main thread holds from the save's start until the save dialog has an
// outcome, then asks for one 512 KiB buffer at a time, which the main
// thread fills from the data on an idle pass, and writes the previous one
// meanwhile.
//
// Only the load and save fields are shared with the workers, and only
// under their locks; everything else belongs to the main thread.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "platform/ios/system/TSafeThread.h"

class CTFile;
class ThreadList;

class PlatformFileReference {
public:
    // The transfer running on the record: one at a time.
    enum Operation : int32_t { kIdle = 0, kDownload = 1, kUpload = 2, kLoad = 3, kSave = 4 };
    enum LoadState : int32_t { kLoadIdle = 0, kLoading = 1, kLoaded = 2, kLoadFailed = 3 };
    enum SaveState : int32_t { kSaveIdle = 0, kSaving = 1, kSaved = 2, kSaveFailed = 3 };
    static constexpr uint32_t kChunkBytes = 524288;
    // The worker's thread kind.
    static constexpr int32_t kLoadThreadKind = 100;
    static constexpr int32_t kSaveThreadKind = 101;
    // How long a stop waits for the worker.
    static constexpr uint32_t kStopMilliseconds = 5000;

    PlatformFileReference() = default;
    // Stops the workers.
    ~PlatformFileReference();
    PlatformFileReference(const PlatformFileReference&) = delete;
    PlatformFileReference& operator=(const PlatformFileReference&) = delete;

    // ---- The operation lock ----
    // Records `operation` when none is busy; false (nothing changed) else.
    bool tryBeginOperation(Operation operation);
    void endOperation() { m_operation = kIdle; }
    Operation operation() const { return m_operation; }

    // ---- Loading ----
    // Starts the worker over the file at `path` (UTF-8), registered in
    // `threads` while it runs; false while a load is running.
    bool startLoad(const std::string& path, ThreadList* threads);
    // Asks the worker to stop and waits for it; the state goes back to idle.
    void stopLoad();
    LoadState loadState();

    // What the main thread found offered at one pass.
    struct LoadOffer {
        enum Kind { kNothing, kChunk, kFailed } kind = kNothing;
        const uint8_t* bytes = nullptr;
        uint32_t length = 0;
        uint32_t fileSize = 0;
        // The first offer of the load: the empty one.
        bool first = false;
    };
    // Under the load lock: the chunk on offer, which stays the main
    // thread's until takenLoadOffer; kFailed once (the state is then idle
    // again, the worker gone).
    LoadOffer peekLoadOffer();
    // The offered chunk was copied out: the worker may fill it again.
    // Answers the bytes delivered so far.
    uint32_t takenLoadOffer(uint32_t length);
    // The copy failed (memory): the load ends as failed at the next pass.
    void failLoad();
    // Every byte was delivered: the load is complete.
    void finishLoad();

    // ---- Saving (PlatformFileReferenceSave.cpp) ----
    // Takes the save gate and starts the worker for `total` bytes, which
    // waits at the gate; a save still running is stopped first.
    void startSave(uint32_t total, ThreadList* threads);
    // The save dialog's outcome, which opens the gate: the file to write
    // (UTF-8), or empty when the dialog was refused (the worker then ends
    // without writing).
    void confirmSave(const std::string& path);
    // Stops the worker (opening a gate still held) and clears the state.
    void stopSave();
    SaveState saveState();
    // Under the save lock: the buffer the worker wants filled and its
    // capacity, or null.
    uint8_t* peekSaveBuffer(uint32_t* capacity);
    // The wanted buffer holds `length` bytes now: answers the bytes handed
    // over so far.
    uint32_t filledSaveBuffer(uint32_t length);
    // A saved or failed save was reported: the state is idle again.
    void clearSaveState();

private:
    struct Chunk {
        std::vector<uint8_t> bytes;
        uint32_t length = 0;
    };
    static void saveThreadMain(void* record);
    void runSave();
    // Writes and empties `chunk`; false when the write failed.
    bool writeChunk(CTFile* file, Chunk& chunk);
    static void loadThreadMain(void* record);
    void runLoad();
    // The worker ended on its own or was stopped: forgets the thread.
    void unregisterLoadThread();

    Operation m_operation = kIdle;

    // ---- Shared with the worker, under m_loadLock ----
    std::mutex m_loadLock;
    // Signalled when the main thread takes an offer or a stop is asked.
    std::condition_variable m_loadWake;
    LoadState m_loadState = kLoadIdle;
    Chunk* m_pending = nullptr;
    bool m_firstTaken = false;
    bool m_stopAsked = false;
    uint32_t m_fileSize = 0;
    uint32_t m_delivered = 0;
    Chunk m_chunks[2];

    // The worker's own; set before it starts.
    std::string m_loadPath;
    ThreadList* m_threads = nullptr;
    TSafeThread m_loadThread{kLoadThreadKind};

    // ---- Shared with the save worker, under m_saveLock ----
    std::mutex m_saveLock;
    std::condition_variable m_saveWake;
    SaveState m_saveState = kSaveIdle;
    Chunk* m_savePending = nullptr;
    bool m_saveStopAsked = false;
    uint32_t m_saveTotal = 0;
    uint32_t m_handedOver = 0;
    Chunk m_saveChunks[2];
    // Set by the dialog's outcome before the gate opens.
    bool m_saveConfirmed = false;
    std::string m_savePath;

    // Held by the main thread until the dialog's outcome; the worker takes
    // it once it may go on.
    std::mutex m_saveGate;
    // The main thread's own: it holds the gate.
    bool m_gateHeld = false;
    ThreadList* m_saveThreads = nullptr;
    TSafeThread m_saveThread{kSaveThreadKind};
};
