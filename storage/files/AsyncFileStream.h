// AsyncFileStream: the engine side of a FileStream opened with openAsync. A
// worker thread opens the file, reads ahead into a queue and writes queued
// bytes behind; the main thread reads from and writes into the queues and
// hears of the worker's progress by one event message at a time, which it
// turns into "progress", "outputProgress", "complete", "close" and "ioError"
// events on the FileStream.
//
// The stream is an asynchronous endpoint: the player's endpoint manager
// deletes it once it is closed and its worker has ended. Its FileStream (the
// owner) is linked only on the main thread; the stream holds a counted
// reference to it (the retained owner) only while events may still come to
// a listener, so that a FileStream nobody refers to and nobody listens to
// can be collected (its finalizer abandons the stream).
//
// Every field shared with the worker lives under the stream's lock; the
// worker does file I/O outside it and never posts a message while holding
// it (posting takes the endpoint manager's and the queue's locks, which the
// manager holds while it asks a stopping stream to end).
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "memory/RCMember.h"
#include "platform/ios/system/TSafeThread.h"
#include "player/util/ChunkedBufferStream.h"
#include "player/util/NetworkASync.h"

class CTFile;
namespace TXgc {
class GC;
class GCRoot;
}  // namespace TXgc

namespace PlayerScript {

class FileStreamObject;

class AsyncFileStream final : public NetworkASync {
public:
    // Which of the types the stream reports some listener of the owner
    // waits for.
    struct Listeners {
        bool ioError = false;
        bool progress = false;
        bool complete = false;
        bool close = false;
    };

    // Blocks of reading ahead, passes of writing, and the size at which
    // queued writes start a new chunk.
    static constexpr uint32_t kReadBlock = 8192;
    static constexpr uint32_t kWritePass = 65536;
    static constexpr uint32_t kChunkLimit = 8192;
    // Undelivered messages the worker runs ahead of before it waits.
    static constexpr int kThrottle = 3;
    // In the last this many milliseconds of a player's shutdown the worker
    // stops without writing what is left.
    static constexpr int32_t kAbortMilliseconds = 2000;
    static constexpr uint64_t kUnlimited = UINT64_MAX;

    // A stream of `path` opened with the mode's flag word, reporting to
    // `owner`. Nothing runs until start.
    AsyncFileStream(MessageQueue& queue, TXgc::GC* gc, FileStreamObject* owner, std::string path,
                    uint32_t mode, uint64_t readAhead, const Listeners& listeners);

    // ---- Main thread, from the owner ----
    // Starts the worker (an ioError 3005 follows when it cannot start).
    void start();
    // Whether script closed the stream (its reads and writes raise 2029).
    bool isClosedByScript() const { return m_closedByScript; }
    uint32_t mode() const { return m_mode; }
    // Queued read-ahead bytes (at most 2^32 - 1).
    uint32_t bytesAvailable();
    // Takes `count` queued bytes; false, taking none, when fewer are queued.
    bool read(void* destination, uint32_t count);
    // Queues the bytes for the worker to write at the position (at the end
    // in append mode).
    void write(const void* source, uint32_t count);
    // The position: the file offset of the first queued read-ahead byte.
    uint64_t position();
    // Moves the position (the caller refuses it in append mode).
    void setPosition(uint64_t position);
    // Cuts the file at the position once the writes queued before are done.
    void truncate();
    void setReadAhead(uint64_t readAhead);
    void listenersChanged(const Listeners& listeners);
    // Script's close: the worker finishes the queued writes, then "close".
    void close();
    // The owner goes (collected, or opening anew): no event follows; the
    // queued writes are still written.
    void abandon();
    // The event message arrived.
    void deliverEvents();

    // ---- The endpoint manager ----
    bool isReapable() const override;
    // The player stops: the owner is let go and the worker asked to end.
    void onClose() override;
    void requestStop() override;
    void waitForStop(int32_t remainingMilliseconds, int32_t totalMilliseconds) override;

private:
    struct WriteChunk {
        uint64_t offset = 0;
        std::vector<uint8_t> data;
        size_t done = 0;  // bytes of data already written
        bool truncateAfter = false;
        size_t left() const { return data.size() - done; }
    };

    ~AsyncFileStream() override;

    static void threadMain(void* stream);
    void workerMain();
    // One reading block at `offset` (lock held on entry and exit).
    void readBlock(std::unique_lock<std::mutex>& hold, CTFile& file, uint64_t& fileOffset, uint64_t offset,
                   int32_t& endError);
    // Writes the chunk, taken off the queue (lock held on entry and exit).
    void writeChunk(std::unique_lock<std::mutex>& hold, CTFile& file, uint64_t& fileOffset,
                    std::unique_ptr<WriteChunk> chunk, int32_t& endError);
    // After a block or pass that produced news: waits, while more than
    // kThrottle messages went undelivered, for the main thread.
    void throttle(std::unique_lock<std::mutex>& hold, bool wasDue);

    // ---- Under the lock ----
    // How many bytes the read-ahead queue may hold: readAhead, within the
    // queue's capacity.
    uint64_t readLimit() const;
    // Whether the read-ahead queue has room for more.
    bool hasRoom() const;
    // Marks an event message as pending; whether the caller must post one
    // (after unlocking).
    bool needsMessage();
    void queueWrite(const void* source, uint32_t count, bool append, uint64_t offset);
    // Holds or releases the counted reference to the owner.
    void updateOwnerRetention();

    // Posts the event message; never under the lock.
    void postEventMessage();
    // Unlinks the owner (main thread).
    void detachOwner();
    // Script's close and the end of delivery: the worker is asked to end.
    void requestClose();

    // ---- Main thread only ----
    FileStreamObject* m_owner;
    // The owner while the stream retains it: counted, so that no reap frees
    // it, and scanned by m_retainedRoot, so that tracing keeps it too.
    TXgc::RCMember<FileStreamObject> m_retained;
    std::unique_ptr<TXgc::GCRoot> m_retainedRoot;
    Listeners m_listeners;
    bool m_closedByScript = false;
    bool m_delivering = false;

    const std::string m_path;
    const uint32_t m_mode;

    // ---- Shared with the worker, under m_lock ----
    std::mutex m_lock;
    std::condition_variable m_wake;
    ChunkedBufferStream m_readQueue;
    uint64_t m_readBase = 0;
    uint64_t m_readAhead;
    uint64_t m_fileSize = 0;
    std::deque<std::unique_ptr<WriteChunk>> m_writes;  // in order, front first
    std::unique_ptr<WriteChunk> m_spare;
    uint64_t m_bytesTotal = 0;
    uint64_t m_bytesPending = 0;
    bool m_closeRequested = false;
    bool m_endOfFile = false;
    bool m_readingEnabled = false;
    bool m_opening = false;
    bool m_messagePending = false;
    bool m_workerWaiting = false;  // held back by the throttle
    bool m_abandoned = false;
    bool m_abortNow = false;
    bool m_progressDue = false;
    bool m_outputProgressDue = false;
    bool m_completeDue = false;
    bool m_closeDue = false;
    int32_t m_errorId = 0;
    int m_undelivered = 0;

    std::atomic<bool> m_workerEnded{true};
    TSafeThread m_worker{0};
};

}  // namespace PlayerScript
