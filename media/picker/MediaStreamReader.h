// MediaStreamReader: the engine side of a stream over a picked image. When
// script opens the stream, a worker thread encodes the image (the buffer's
// load) and then releases the encoded bytes in chunks of kChunkBytes, one
// chunk per notice the main thread takes; each taken chunk is reported as
// progress and the last one is followed by complete. Reads copy straight
// out of the buffer, up to what has been released.
//
// The reader is an asynchronous endpoint: its owner closes it, and the
// endpoint manager deletes it once it is closed and no worker runs. It
// knows its stream object weakly and holds it strongly only while work is
// in flight (a notice queued, a close asked, an encoding running), so that
// an abandoned stream goes once its work has settled. The worker may take
// that hold but never gives it up: giving it up may end the stream object,
// which happens on the main thread only.
//
// Every flag and counter lives under the lock; the worker encodes outside
// it and sleeps on the wakeup condition while the main thread has not taken
// the last chunk or when nothing is left to release. Notices are coalesced:
// at most one is queued at a time, and it is posted after the lock is left.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/ioskit/TimedCondition.h"
#include "platform/ios/system/PlatformCriticalSection.h"
#include "platform/ios/system/TSafeThread.h"
#include "player/util/NetworkASync.h"
#include "vm/library/data/DataInput.h"

class MessageQueue;
class PlatformMediaBuffer;

// What the reader dispatches on its stream object, on the main thread.
class MediaStreamTarget {
public:
    virtual ~MediaStreamTarget() = default;
    // "ioError" with error 2032, "Stream Error.".
    virtual void dispatchStreamError() = 0;
    // "progress", neither bubbling nor cancelable.
    virtual void dispatchProgress(uint32_t bytesLoaded, uint32_t bytesTotal) = 0;
    virtual void dispatchComplete() = 0;
    virtual void dispatchClose() = 0;
};

class MediaStreamReader final : public NetworkASync, public Nerith::DataInput {
public:
    static constexpr uint32_t kChunkBytes = 8192;
    // Passes through the lock while the last chunk is untaken before the
    // worker sleeps.
    static constexpr int kSpinsBeforeWait = 4;
    // How long a new read cycle waits for the worker of a closed one.
    static constexpr uint32_t kJoinMilliseconds = 2000;

    // A reader for the stream object over the source (owned from here on);
    // total is the source's size as it stands (0 until it is loaded).
    static MediaStreamReader* create(MessageQueue& queue, std::weak_ptr<MediaStreamTarget> stream,
                                     std::unique_ptr<PlatformMediaBuffer> source, Nerith::Toplevel* toplevel);

    // ---- Main thread ----
    // Begins a read cycle unless one runs; a worker still finishing a closed
    // cycle is waited for first, so a reader never has two.
    void start();
    // Asks the running read cycle to end; the worker answers with "close".
    void close();
    // Whether the source exists and is loaded: reads are allowed from then.
    bool isOpen();
    // Released bytes not yet read.
    uint32_t available() override;
    // Exactly `count` released bytes, or EOFError 2030 (position unchanged).
    void read(void* destination, uint32_t count) override;
    // The same without raising: false, consuming nothing, when it fails.
    bool readReleased(void* destination, uint32_t count);
    Nerith::Toplevel* toplevel() const override { return m_toplevel; }
    // The notice arrived.
    void onNotice();

private:
    MediaStreamReader(MessageQueue& queue, std::weak_ptr<MediaStreamTarget> stream,
                      std::unique_ptr<PlatformMediaBuffer> source, Nerith::Toplevel* toplevel);
    ~MediaStreamReader() override;

    static void threadMain(void* reader);
    void run();

    // ---- Under the lock ----
    // Holds the stream object while work is in flight; with `mayRelease`
    // false only ever takes the hold (the worker's form).
    void updateKeepAlive(bool mayRelease);
    // Marks a notice pending; whether the caller must post one once it has
    // left the lock.
    bool needsNotice();

    void postNotice();

    Nerith::Toplevel* m_toplevel;
    std::weak_ptr<MediaStreamTarget> m_streamRef;
    std::shared_ptr<MediaStreamTarget> m_streamHold;
    std::unique_ptr<PlatformMediaBuffer> m_source;
    PlatformCriticalSection m_lock;
    ioskit::TimedCondition m_wakeup{m_lock.nativeMutex()};
    bool m_closeRequested = false;
    bool m_loading = false;
    bool m_noticePending = false;
    bool m_workerWaiting = false;
    bool m_chunkPending = false;
    bool m_closeNotice = false;
    bool m_completeNotice = false;
    bool m_loadFailed = false;
    uint32_t m_announced = 0;
    uint32_t m_position = 0;
    uint32_t m_total = 0;
    // Main thread only.
    bool m_idle = true;
    TSafeThread m_worker{1};
};
