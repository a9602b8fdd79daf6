#include "storage/files/AsyncFileStream.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "memory/GCRoot.h"
#include "player/script/PlayerAvmCore.h"
#include "player/script/PlayerStrings.h"
#include "player/script/events/EngineEventDispatch.h"
#include "player/util/CTFileManager.h"
#include "player/util/NetworkASyncMessage.h"
#include "player/util/ZarvoFileString.h"
#include "storage/files/FileStreamObject.h"
#include "storage/files/ios/CTFile.h"
#include "storage/files/ios/PosixFileManager.h"

namespace PlayerScript {

namespace {

// "Insufficient system resources.": the worker could not start.
constexpr int32_t kErrorNoThread = 3005;
// The read-ahead queue holds at most 2^31 - 1 bytes; a block must still fit.
constexpr uint64_t kQueueCapacity = uint64_t(INT32_MAX) - AsyncFileStream::kReadBlock;

class EventMessage final : public NetworkASyncMessageImpl {
public:
    void deliver(NetworkASync* endpoint) override { static_cast<AsyncFileStream*>(endpoint)->deliverEvents(); }
};

}  // namespace

AsyncFileStream::AsyncFileStream(MessageQueue& queue, TXgc::GC* gc, FileStreamObject* owner, std::string path,
                                 uint32_t mode, uint64_t readAhead, const Listeners& listeners)
    : NetworkASync(queue),
      m_owner(owner),
      m_retainedRoot(new TXgc::GCRoot(gc, &m_retained, sizeof m_retained)),
      m_listeners(listeners),
      m_path(std::move(path)),
      m_mode(mode),
      m_readAhead(readAhead) {}

AsyncFileStream::~AsyncFileStream() = default;

// ---- Main thread ----

void AsyncFileStream::start() {
    bool post = false;
    {
        std::lock_guard<std::mutex> hold(m_lock);
        m_opening = true;
        // Update mode starts reading only once the main thread saw that no
        // writes are pending.
        if ((m_mode & kFileOpenRead) && (m_mode & kFileOpenWrite))
            post = needsMessage();
        updateOwnerRetention();
    }
    if (post)
        postEventMessage();
    m_workerEnded.store(false);
    setIdle(false);
    if (startSafeThread(&m_worker, threadMain, this, 0, nullptr))
        return;
    m_workerEnded.store(true);
    setIdle(true);
    {
        std::lock_guard<std::mutex> hold(m_lock);
        m_opening = false;
        m_errorId = kErrorNoThread;
        post = needsMessage();
    }
    if (post)
        postEventMessage();
}

uint32_t AsyncFileStream::bytesAvailable() {
    std::lock_guard<std::mutex> hold(m_lock);
    return uint32_t(m_readQueue.available());
}

bool AsyncFileStream::read(void* destination, uint32_t count) {
    std::lock_guard<std::mutex> hold(m_lock);
    const uint64_t queued = uint64_t(m_readQueue.available());
    if (queued < count)
        return false;
    m_readQueue.read(destination, int32_t(count), false);
    m_readBase += count;
    // The worker waits while the queue is full: this read made room.
    if (queued >= readLimit() && queued - count < readLimit())
        m_wake.notify_all();
    return true;
}

void AsyncFileStream::write(const void* source, uint32_t count) {
    if (count == 0)
        return;
    std::lock_guard<std::mutex> hold(m_lock);
    const bool wasEmpty = m_writes.empty();
    if (m_mode & kFileOpenAppend) {
        queueWrite(source, count, true, 0);
    } else {
        // The bytes written replace the read-ahead bytes they cover.
        const uint32_t queued = uint32_t(m_readQueue.available());
        if (queued <= count)
            m_readQueue.reset();
        else
            m_readQueue.skip(int32_t(count));
        queueWrite(source, count, false, m_readBase);
        m_readBase += count;
    }
    if (wasEmpty)
        m_wake.notify_all();
    updateOwnerRetention();
}

uint64_t AsyncFileStream::position() {
    std::lock_guard<std::mutex> hold(m_lock);
    return m_readBase;
}

void AsyncFileStream::setPosition(uint64_t position) {
    bool post = false;
    {
        std::lock_guard<std::mutex> hold(m_lock);
        const uint64_t queued = uint64_t(m_readQueue.available());
        if (position > m_readBase && position - m_readBase < queued) {
            m_readQueue.skip(int32_t(position - m_readBase));
            m_progressDue = true;
            post = needsMessage();
        } else {
            m_readQueue.reset();
        }
        m_endOfFile = false;
        m_completeDue = false;
        m_readBase = position;
        m_wake.notify_all();
        if ((m_mode & kFileOpenRead) && (m_mode & kFileOpenWrite))
            post = needsMessage() || post;
        updateOwnerRetention();
    }
    if (post)
        postEventMessage();
}

void AsyncFileStream::truncate() {
    std::lock_guard<std::mutex> hold(m_lock);
    if (!m_writes.empty()) {
        WriteChunk& last = *m_writes.back();
        if (!(m_mode & kFileOpenAppend) && !last.truncateAfter && last.offset + last.data.size() == m_readBase) {
            last.truncateAfter = true;
            return;
        }
    }
    auto chunk = std::make_unique<WriteChunk>();
    chunk->offset = m_readBase;
    chunk->truncateAfter = true;
    m_writes.push_back(std::move(chunk));
    // Run with the worker's next wake-up; queued, it keeps the owner.
    updateOwnerRetention();
}

void AsyncFileStream::setReadAhead(uint64_t readAhead) {
    std::lock_guard<std::mutex> hold(m_lock);
    m_readAhead = readAhead;
    m_wake.notify_all();
    updateOwnerRetention();
}

void AsyncFileStream::listenersChanged(const Listeners& listeners) {
    m_listeners = listeners;
    std::lock_guard<std::mutex> hold(m_lock);
    updateOwnerRetention();
}

void AsyncFileStream::requestClose() {
    std::lock_guard<std::mutex> hold(m_lock);
    m_closeRequested = true;
    m_wake.notify_all();
    updateOwnerRetention();
}

void AsyncFileStream::close() {
    m_closedByScript = true;
    requestClose();
    if (m_owner == nullptr)
        markClosed();
}

void AsyncFileStream::detachOwner() {
    if (m_owner != nullptr)
        m_owner->asyncStreamDetached(this);
    m_owner = nullptr;
    m_retained = nullptr;
}

void AsyncFileStream::abandon() {
    // From the owner's finalizer too: the owner is only unlinked, and its
    // count is left alone when it is the one dying.
    m_owner = nullptr;
    TXgc::GCBase::clearRCField(&m_retained);
    {
        std::lock_guard<std::mutex> hold(m_lock);
        m_abandoned = true;
    }
    m_closedByScript = true;
    requestClose();
    markClosed();
}

void AsyncFileStream::postEventMessage() {
    postMessage(new EventMessage());
}

void AsyncFileStream::deliverEvents() {
    int32_t errorId = 0;
    bool progress = false;
    bool outputProgress = false;
    bool complete = false;
    bool closing = false;
    bool closeEvent = false;
    uint64_t bytesLoaded = 0;
    uint64_t fileSize = 0;
    uint64_t bytesPending = 0;
    uint64_t bytesTotal = 0;
    {
        std::lock_guard<std::mutex> hold(m_lock);
        m_messagePending = false;
        m_undelivered = 0;
        if (m_workerWaiting)
            m_wake.notify_all();
        if (m_owner == nullptr)
            return;
        // Update mode reads once every write is done.
        if ((m_mode & kFileOpenRead) && (m_mode & kFileOpenWrite) && !m_readingEnabled && m_writes.empty()) {
            m_readingEnabled = true;
            m_wake.notify_all();
        }
        const uint64_t queued = uint64_t(m_readQueue.available());
        if (m_errorId != 0) {
            errorId = m_errorId;
            m_errorId = 0;
            m_progressDue = m_outputProgressDue = m_completeDue = false;
            closing = true;
        } else if (m_progressDue || m_completeDue) {
            bytesLoaded = m_readBase + queued;
            progress = queued > 0 || (m_progressDue && m_completeDue);
            m_progressDue = false;
        }
        fileSize = m_fileSize;
        if (m_outputProgressDue) {
            outputProgress = true;
            bytesPending = m_bytesPending;
            bytesTotal = m_bytesTotal;
            m_outputProgressDue = false;
        }
        if (m_completeDue) {
            complete = true;
            m_completeDue = false;
        }
        if (m_closeDue) {
            m_closeDue = false;
            closing = true;
            closeEvent = true;
        }
    }
    FileStreamObject* owner = m_owner;
    if (closing)
        detachOwner();
    // Listeners may open the FileStream anew, which abandons this stream:
    // its later events are dropped. The manager keeps the stream while it
    // delivers.
    m_delivering = true;
    auto stillHeard = [&] { return closing || m_owner == owner; };
    auto* core = static_cast<PlayerAvmCore*>(owner->core());
    if (errorId != 0)
        dispatchFileIOErrorEvent(owner, core->playerString(kPlayerStringIoError), false, false, errorId,
                                 core->newStringUTF8(m_path.c_str()));
    if (progress && stillHeard())
        dispatchProgressEvent(owner, core->playerString(kPlayerStringProgress), false, false, bytesLoaded,
                              fileSize);
    if (outputProgress && stillHeard())
        dispatchProgressEvent(owner, core->playerString(kPlayerStringOutputProgress), false, false, bytesPending,
                              bytesTotal);
    if (complete && stillHeard())
        dispatchSimpleEvent(owner, core->playerString(kPlayerStringComplete), false, false);
    if (closeEvent && stillHeard())
        dispatchSimpleEvent(owner, core->playerString(kPlayerStringClose), false, false);
    m_delivering = false;
    if (closing) {
        detachOwner();
        m_closedByScript = true;
        requestClose();
        markClosed();
        return;
    }
    std::lock_guard<std::mutex> hold(m_lock);
    // Only a worker held back by the throttle waits for a delivery.
    if (m_workerWaiting)
        m_wake.notify_all();
    updateOwnerRetention();
}

// ---- The endpoint manager ----

bool AsyncFileStream::isReapable() const {
    return !m_delivering && m_workerEnded.load() && NetworkASync::isReapable();
}

void AsyncFileStream::onClose() {
    // The manager's lock is held: only this stream's own lock is taken.
    detachOwner();
    m_closedByScript = true;
    std::lock_guard<std::mutex> hold(m_lock);
    m_abandoned = true;
    m_closeRequested = true;
    m_wake.notify_all();
}

void AsyncFileStream::requestStop() {
    std::lock_guard<std::mutex> hold(m_lock);
    m_abandoned = true;
    m_wake.notify_all();
}

void AsyncFileStream::waitForStop(int32_t remainingMilliseconds, int32_t) {
    std::lock_guard<std::mutex> hold(m_lock);
    m_abandoned = true;
    if (remainingMilliseconds < kAbortMilliseconds)
        m_abortNow = true;
    m_wake.notify_all();
}

// ---- Under the lock ----

uint64_t AsyncFileStream::readLimit() const {
    return std::min(m_readAhead, kQueueCapacity);
}

bool AsyncFileStream::hasRoom() const {
    return uint64_t(m_readQueue.available()) < readLimit();
}

bool AsyncFileStream::needsMessage() {
    if (m_messagePending || m_abandoned)
        return false;
    m_messagePending = true;
    return true;
}

void AsyncFileStream::queueWrite(const void* source, uint32_t count, bool append, uint64_t offset) {
    WriteChunk* last = m_writes.empty() ? nullptr : m_writes.back().get();
    const bool continues = last != nullptr && !last->truncateAfter && last->data.size() <= kChunkLimit &&
                           (append || last->offset + last->data.size() == offset);
    if (!continues) {
        std::unique_ptr<WriteChunk> chunk = m_spare != nullptr ? std::move(m_spare) : std::make_unique<WriteChunk>();
        chunk->offset = offset;
        chunk->data.clear();
        chunk->done = 0;
        chunk->truncateAfter = false;
        m_writes.push_back(std::move(chunk));
        last = m_writes.back().get();
    }
    const auto* bytes = static_cast<const uint8_t*>(source);
    last->data.insert(last->data.end(), bytes, bytes + count);
    m_bytesTotal += count;
    m_bytesPending += count;
}

void AsyncFileStream::updateOwnerRetention() {
    bool keep = false;
    if (!isClosed() && m_owner != nullptr) {
        const bool listensForReads = m_listeners.ioError || m_listeners.progress || m_listeners.complete;
        keep = m_messagePending || !m_writes.empty() || m_opening ||
               (m_listeners.close && (m_closeRequested || m_closeDue)) ||
               (listensForReads && !m_closeDue && (m_mode & kFileOpenRead) && !m_endOfFile && hasRoom());
    }
    m_retained = keep ? m_owner : nullptr;
}

// ---- The worker ----

void AsyncFileStream::threadMain(void* stream) {
    static_cast<AsyncFileStream*>(stream)->workerMain();
}

void AsyncFileStream::workerMain() {
    // The worker's own file manager: its last error is nobody else's.
    PosixFileManager files("");
    const ZarvoFileString path(m_path.c_str());
    if (m_mode & kFileOpenWrite)
        files.createParentDirectory(path);
    std::unique_ptr<CTFile> file(files.openFile(path, m_mode));
    std::unique_lock<std::mutex> hold(m_lock);
    m_opening = false;
    bool post = false;
    int32_t endError = 0;
    if (file == nullptr) {
        m_errorId = files.getLastError() != kFileErrorNone ? files.getLastError() : kFileErrorMissing;
        post = needsMessage();
    } else {
        if (m_mode & kFileOpenRead) {
            m_readingEnabled = !(m_mode & kFileOpenWrite);
            uint64_t size = 0;
            file->getSize(&size);
            m_fileSize = size;
        }
        post = needsMessage();
        hold.unlock();
        if (post)
            postEventMessage();
        hold.lock();
        uint64_t fileOffset = 0;
        for (;;) {
            std::unique_ptr<WriteChunk> chunk;
            uint64_t readOffset = 0;
            bool stop = false;
            for (;;) {
                if (m_abortNow) {
                    stop = true;
                    break;
                }
                if (!m_writes.empty()) {
                    chunk = std::move(m_writes.front());
                    m_writes.pop_front();
                    break;
                }
                if (m_closeRequested) {
                    stop = true;
                    break;
                }
                if (m_readingEnabled && !m_endOfFile && hasRoom()) {
                    readOffset = m_readBase + uint64_t(m_readQueue.available());
                    break;
                }
                // An updating stream with reading off tells the main
                // thread, which switches reading on once the writes are
                // drained.
                if ((m_mode & kFileOpenRead) && (m_mode & kFileOpenWrite) && !m_readingEnabled && needsMessage()) {
                    hold.unlock();
                    postEventMessage();
                    hold.lock();
                    continue;
                }
                m_wake.wait(hold);
            }
            if (stop)
                break;
            if (chunk != nullptr)
                writeChunk(hold, *file, fileOffset, std::move(chunk), endError);
            else
                readBlock(hold, *file, fileOffset, readOffset, endError);
            if (endError != 0)
                break;
        }
        hold.unlock();
        file.reset();
        hold.lock();
        post = false;
        if (!m_abandoned) {
            if (endError != 0)
                m_errorId = endError;
            else
                m_closeDue = true;
            post = needsMessage();
        }
    }
    hold.unlock();
    if (post)
        postEventMessage();
    // The last touch of the stream: the manager may delete it from now on
    // (its thread object waits for this body to return).
    setIdle(true);
    m_workerEnded.store(true);
}

void AsyncFileStream::readBlock(std::unique_lock<std::mutex>& hold, CTFile& file, uint64_t& fileOffset,
                                uint64_t offset, int32_t& endError) {
    hold.unlock();
    uint8_t buffer[kReadBlock];
    if (offset != fileOffset) {
        uint64_t moved = 0;
        if (offset > uint64_t(INT64_MAX) || file.seek(int64_t(offset), 1, &moved) != 1) {
            hold.lock();
            m_endOfFile = m_completeDue = true;
            if (needsMessage()) {
                hold.unlock();
                postEventMessage();
                hold.lock();
            }
            return;
        }
        fileOffset = offset;
    }
    int32_t got = 0;
    if (file.read(buffer, int32_t(kReadBlock), &got) != 1) {
        endError = file.getLastError() != kFileErrorNone ? file.getLastError() : kFileErrorIO;
        hold.lock();
        return;
    }
    hold.lock();
    fileOffset += uint64_t(got);
    if (got == 0) {
        m_endOfFile = m_completeDue = true;
        if (needsMessage()) {
            hold.unlock();
            postEventMessage();
            hold.lock();
        }
        return;
    }
    // The main thread may have read, written or moved meanwhile: only the
    // bytes that continue the queue at its end are kept.
    const int64_t skip = int64_t(m_readBase + uint64_t(m_readQueue.available()) - offset);
    if (skip < 0 || skip >= got)
        return;
    m_readQueue.write(buffer + skip, got - int32_t(skip));
    const bool wasDue = m_progressDue;
    m_progressDue = true;
    throttle(hold, wasDue);
}

void AsyncFileStream::writeChunk(std::unique_lock<std::mutex>& hold, CTFile& file, uint64_t& fileOffset,
                                 std::unique_ptr<WriteChunk> chunk, int32_t& endError) {
    hold.unlock();
    uint64_t moved = 0;
    const bool appends = (m_mode & kFileOpenAppend) != 0;
    const bool seekFailed =
        appends ? file.seek(0, 2, &moved) != 1
                : chunk->offset != fileOffset &&
                      (chunk->offset > uint64_t(INT64_MAX) || file.seek(int64_t(chunk->offset), 1, &moved) != 1);
    if (seekFailed) {
        endError = file.getLastError() != kFileErrorNone ? file.getLastError() : kFileErrorIO;
        hold.lock();
        m_bytesPending -= chunk->left();
        return;
    }
    fileOffset = appends ? moved : chunk->offset;
    for (;;) {
        const uint32_t pass = uint32_t(std::min<size_t>(chunk->left(), kWritePass));
        int32_t written = 0;
        if (pass > 0) {
            written = file.writeChecked(chunk->data.data() + chunk->done, int32_t(pass));
            if (written > 0) {
                chunk->done += size_t(written);
                fileOffset += uint64_t(written);
            }
        }
        const bool refused = pass > 0 && written != int32_t(pass);
        const int32_t error = refused ? file.getLastError() : 0;
        bool truncated = true;
        if (chunk->left() == 0 && chunk->truncateAfter)
            truncated = file.truncate() == 1;
        hold.lock();
        m_readingEnabled = false;
        m_bytesPending -= uint64_t(std::max(written, 0));
        if (refused) {
            // A refusal without an error drops the chunk and goes on.
            m_bytesPending -= chunk->left();
            endError = error;
            if (error != 0)
                return;
            break;
        }
        if (!truncated) {
            endError = file.getLastError() != kFileErrorNone ? file.getLastError() : kFileErrorIO;
            return;
        }
        if (written > 0) {
            const bool wasDue = m_outputProgressDue;
            m_outputProgressDue = true;
            throttle(hold, wasDue);
        }
        if (chunk->left() == 0 || m_abortNow)
            break;
        hold.unlock();
    }
    if (m_spare == nullptr) {
        chunk->data.clear();
        m_spare = std::move(chunk);
    }
}

void AsyncFileStream::throttle(std::unique_lock<std::mutex>& hold, bool wasDue) {
    if (!wasDue) {
        m_undelivered = 0;
        if (needsMessage()) {
            hold.unlock();
            postEventMessage();
            hold.lock();
        }
        return;
    }
    if (++m_undelivered <= kThrottle)
        return;
    // Wait for the main thread to deliver; an abandoned stream has no one
    // delivering.
    m_workerWaiting = true;
    m_wake.wait(hold, [&] { return !m_messagePending || m_abandoned || m_abortNow || m_closeRequested; });
    m_workerWaiting = false;
}

}  // namespace PlayerScript
