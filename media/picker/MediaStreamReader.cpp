#include "media/picker/MediaStreamReader.h"

#include <cstring>

#include "media/picker/MediaBuffer.h"
#include "player/util/NetworkASyncMessage.h"
#include "vm/core/Toplevel.h"
#include "vm/errors/ErrorIds.h"

namespace {

// Carries nothing: the reader's flags are the news.
class MediaStreamNotice final : public NetworkASyncMessageImpl {
public:
    void deliver(NetworkASync* endpoint) override { static_cast<MediaStreamReader*>(endpoint)->onNotice(); }
};

}  // namespace

MediaStreamReader* MediaStreamReader::create(MessageQueue& queue, std::weak_ptr<MediaStreamTarget> stream,
                                             std::unique_ptr<PlatformMediaBuffer> source,
                                             Nerith::Toplevel* toplevel) {
    return new MediaStreamReader(queue, std::move(stream), std::move(source), toplevel);
}

MediaStreamReader::MediaStreamReader(MessageQueue& queue, std::weak_ptr<MediaStreamTarget> stream,
                                     std::unique_ptr<PlatformMediaBuffer> source, Nerith::Toplevel* toplevel)
    : NetworkASync(queue), m_toplevel(toplevel), m_streamRef(std::move(stream)), m_source(std::move(source)) {
    m_total = m_source ? m_source->size() : 0;
}

// The manager deletes the reader only once its worker's body has returned;
// the thread object still waits for the thread's last touch of it.
MediaStreamReader::~MediaStreamReader() {
    m_source.reset();
    m_worker.stop(TSafeThread::kDestructorStopMilliseconds);
}

void MediaStreamReader::updateKeepAlive(bool mayRelease) {
    std::shared_ptr<MediaStreamTarget> stream = m_streamRef.lock();
    const bool inFlight = m_noticePending || m_closeRequested || m_loading;
    if (stream && !isClosed() && inFlight)
        m_streamHold = std::move(stream);
    else if (mayRelease)
        m_streamHold.reset();
}

bool MediaStreamReader::needsNotice() {
    if (m_noticePending)
        return false;
    m_noticePending = true;
    return true;
}

void MediaStreamReader::postNotice() { postMessage(new MediaStreamNotice()); }

void MediaStreamReader::start() {
    if (!m_idle)
        return;
    // A closed cycle's worker that has not yet seen the request is let end
    // first (the request is set and signalled, so it ends at its next pass);
    // the close it would report belongs to the cycle script already closed.
    bool joinOldWorker = false;
    {
        CriticalSectionHolder hold(&m_lock);
        joinOldWorker = !m_loading;
    }
    if (joinOldWorker && m_worker.isRunning()) {
        m_worker.stop(kJoinMilliseconds);
        CriticalSectionHolder hold(&m_lock);
        m_closeNotice = false;
    }
    setIdle(false);
    bool post = false;
    {
        CriticalSectionHolder hold(&m_lock);
        updateKeepAlive(true);
        m_closeRequested = false;
        if (!m_loading) {
            m_announced = 0;
            m_position = 0;
            m_loading = true;
            updateKeepAlive(true);
            if (!startSafeThread(&m_worker, &MediaStreamReader::threadMain, this, 1, "MediaStreamReader")) {
                m_loadFailed = true;
                m_loading = false;
                post = needsNotice();
                updateKeepAlive(true);
            }
        }
        m_idle = false;
    }
    if (!m_worker.isRunning())
        setIdle(true);
    if (post)
        postNotice();
}

void MediaStreamReader::threadMain(void* reader) { static_cast<MediaStreamReader*>(reader)->run(); }

void MediaStreamReader::run() {
    bool post = false;
    bool loaded = false;
    {
        CriticalSectionHolder hold(&m_lock);
        if (!m_source) {
            m_loadFailed = true;
            m_loading = false;
            post = needsNotice();
        }
    }
    if (!post) {
        loaded = m_source->load();
        CriticalSectionHolder hold(&m_lock);
        if (!loaded) {
            m_loadFailed = true;
            post = needsNotice();
        } else {
            m_total = m_source->size();
        }
        m_loading = false;
        updateKeepAlive(false);
    }
    int spins = 0;
    while (loaded) {
        CriticalSectionHolder hold(&m_lock);
        if (m_closeRequested) {
            m_closeRequested = false;
            m_closeNotice = true;
            post = needsNotice();
            updateKeepAlive(false);
            break;
        }
        // Nothing left to release (an empty encoding): sleep until a close
        // request signals.
        if (m_announced >= m_total || (m_chunkPending && ++spins >= kSpinsBeforeWait)) {
            m_workerWaiting = true;
            m_wakeup.wait();
            m_workerWaiting = false;
            continue;
        }
        if (m_chunkPending)
            continue;
        m_chunkPending = true;
        m_announced += kChunkBytes;
        const bool complete = m_announced >= m_total;
        if (complete) {
            m_announced = m_total;
            m_completeNotice = true;
        }
        spins = 0;
        post = needsNotice();
        updateKeepAlive(false);
        if (complete)
            break;
        if (post) {
            m_lock.untrack();
            m_lock.unlock();
            postNotice();
            m_lock.enter();
            post = false;
        }
    }
    if (post)
        postNotice();
    setIdle(true);
}

void MediaStreamReader::onNotice() {
    if (!m_streamRef.lock()) {
        close();
        return;
    }
    bool finishing = false;
    bool progress = false;
    bool complete = false;
    bool closed = false;
    uint32_t loadedBytes = 0;
    uint32_t totalBytes = 0;
    {
        CriticalSectionHolder hold(&m_lock);
        m_noticePending = false;
        if (m_loadFailed) {
            m_completeNotice = false;
            m_chunkPending = false;
            m_loadFailed = false;
            finishing = true;
        } else if (m_chunkPending) {
            progress = m_announced != m_position || m_completeNotice;
            m_chunkPending = false;
        }
        if (m_completeNotice) {
            m_completeNotice = false;
            m_idle = true;
            complete = true;
        }
        if (m_closeNotice) {
            m_closeNotice = false;
            m_idle = true;
            closed = true;
        }
        loadedBytes = m_announced;
        totalBytes = m_total;
    }
    // Dispatching runs script, which may drop the stream object: it is held
    // here until the events are out.
    std::shared_ptr<MediaStreamTarget> stream = m_streamRef.lock();
    if (finishing) {
        CriticalSectionHolder hold(&m_lock);
        m_streamHold.reset();
    }
    if (stream) {
        if (finishing)
            stream->dispatchStreamError();
        if (progress)
            stream->dispatchProgress(loadedBytes, totalBytes);
        if (complete)
            stream->dispatchComplete();
        if (closed)
            stream->dispatchClose();
    }
    {
        CriticalSectionHolder hold(&m_lock);
        if (m_workerWaiting)
            m_wakeup.signal();
        if (!finishing)
            updateKeepAlive(true);
    }
    if (finishing) {
        close();
        NetworkASync::close();
    }
}

void MediaStreamReader::close() {
    if (m_idle)
        return;
    {
        CriticalSectionHolder hold(&m_lock);
        m_closeRequested = true;
        m_wakeup.signal();
        updateKeepAlive(true);
    }
    m_idle = true;
}

bool MediaStreamReader::isOpen() {
    CriticalSectionHolder hold(&m_lock);
    return m_source && m_source->isLoaded();
}

uint32_t MediaStreamReader::available() {
    CriticalSectionHolder hold(&m_lock);
    return m_announced - m_position;
}

bool MediaStreamReader::readReleased(void* destination, uint32_t count) {
    CriticalSectionHolder hold(&m_lock);
    if (m_announced - m_position < count || !m_source || !m_source->read(destination, m_position, count))
        return false;
    m_position += count;
    return true;
}

void MediaStreamReader::read(void* destination, uint32_t count) {
    if (!readReleased(destination, count))
        m_toplevel->throwEOFError(Nerith::kErrorEndOfFileEncountered);
}
