#include "net/stream/media/ProgressiveMediaSource.h"

#include <algorithm>

#include "net/stream/CacheFileMediaStream.h"
#include "net/stream/MediaByteStream.h"
#include "net/stream/media/FileMediaStream.h"
#include "net/stream/media/MemoryMediaStream.h"
#include "net/stream/media/XmpScanner.h"

namespace {

constexpr uint32_t kRetryMilliseconds = 50;
constexpr uint32_t kStopMilliseconds = 10000;

// The hold of a section that its holder lets go of for a while.
class SectionHold {
public:
    explicit SectionHold(PlatformCriticalSection* section) : m_section(section) { m_section->enter(); }
    ~SectionHold() { leave(); }
    void enter() {
        if (!m_held)
            m_section->enter();
        m_held = true;
    }
    void leave() {
        if (m_held) {
            m_section->untrack();
            m_section->unlock();
        }
        m_held = false;
    }

private:
    PlatformCriticalSection* m_section;
    bool m_held = true;
};

}  // namespace

ProgressiveMediaSource::ProgressiveMediaSource(ProgressiveSourceHost* host, CTFileManager* fileManager,
                                               int contentVersion, bool amf3Mode, bool nativePlaybackTarget)
    : m_host(host),
      m_fileManager(fileManager),
      m_nativePlaybackTarget(nativePlaybackTarget),
      m_producer(&m_ring, contentVersion, amf3Mode) {
    startSafeThread(&m_worker, workerBody, this, 0, "ProgressiveMediaSource");
}

ProgressiveMediaSource::~ProgressiveMediaSource() {
    m_closing.store(true);
    m_event.signal();
    m_worker.stop(kStopMilliseconds);
    clearRing();
    SectionHold hold(&m_lock);
    m_pending.clear();
    m_pendingBytes = 0;
}

int ProgressiveMediaSource::startPlay(const std::string& url, const std::string& localPath) {
    {
        SectionHold hold(&m_lock);
        m_ring.clear();
        m_cacheToFile = true;
        m_url = url;
        m_localPath = localPath;
        m_totalLength = -1;
        m_availableLength.store(0);
        m_bytesLoaded = 0;
        m_downloadComplete = false;
        m_flags = kFlagWaitOrOpenLocal;
    }
    m_event.signal();
    return 1;
}

void ProgressiveMediaSource::seek(uint32_t timeMs) {
    {
        SectionHold hold(&m_lock);
        m_seekTime = timeMs;
        m_flags |= kFlagSeekRequested;
        m_ring.clear();
    }
    m_event.signal();
}

void ProgressiveMediaSource::clearRing() {
    SectionHold hold(&m_lock);
    m_ring.clear();
}

uint64_t ProgressiveMediaSource::pendingBytes() {
    SectionHold hold(&m_lock);
    return m_pendingBytes;
}

int64_t ProgressiveMediaSource::bytesLoaded() {
    SectionHold hold(&m_lock);
    return m_bytesLoaded;
}

int64_t ProgressiveMediaSource::bytesTotal() {
    SectionHold hold(&m_lock);
    return std::max<int64_t>(m_totalLength, 0);
}

uint32_t ProgressiveMediaSource::flags() {
    SectionHold hold(&m_lock);
    return m_flags;
}

uint32_t ProgressiveMediaSource::lastSeekableTime() {
    SectionHold hold(&m_lock);
    return m_lastSeekableTime;
}

bool ProgressiveMediaSource::cacheMode() {
    SectionHold hold(&m_lock);
    return m_cacheMode;
}

uint32_t ProgressiveMediaSource::takeReports() {
    SectionHold hold(&m_lock);
    const uint32_t taken = m_flags & (kReportFlags | kFlagHandOver);
    if ((m_flags & kFlagHandOver) != 0)
        m_flags = kFlagHandOver;
    else
        m_flags &= ~kReportFlags;
    return taken;
}

bool ProgressiveMediaSource::appendToStream(const uint8_t* bytes, size_t length) {
    m_stream->acquire(0);
    int64_t at = 0;
    bool written = m_stream->seek(0, MediaByteStream::kFromEnd, &at) != 0 &&
                   m_stream->write(bytes, int64_t(length)) != 0;
    int64_t size = 0;
    if (written && m_stream->size(&size) != 0)
        m_availableLength.store(size);
    m_stream->release(0);
    return written;
}

void ProgressiveMediaSource::feed(const uint8_t* bytes, size_t length, int64_t expectedTotalLength) {
    if (bytes == nullptr) {
        endOfDownload();
        return;
    }
    bool failed = false;
    {
        SectionHold hold(&m_lock);
        if (expectedTotalLength > 0)
            m_totalLength = expectedTotalLength;
        m_bytesLoaded += int64_t(length);
        if (m_stream == nullptr) {
            if (m_cacheToFile) {
                auto cache = std::make_unique<CacheFileMediaStream>();
                if (cache->open() != 0) {
                    m_stream = std::move(cache);
                    m_cacheMode = true;
                }
            }
            if (m_stream == nullptr) {
                // Without a temporary file the download stays in memory.
                auto memory = std::make_unique<MemoryMediaStream>();
                memory->open();
                m_stream = std::move(memory);
                m_cacheMode = false;
            }
        }
        if (m_stream->isOpen()) {
            // What waits never passes the limit: the room left is compared.
            if (m_cacheMode && length <= kMostPendingBytes - m_pendingBytes) {
                // The worker writes it to the cache file.
                m_pending.push_back({std::vector<uint8_t>(bytes, bytes + length), false});
                m_pendingBytes += length;
            } else {
                // Memory, or more than may wait: what waits goes first.
                while (flushPending()) {
                }
                failed = !appendToStream(bytes, length);
            }
        }
    }
    m_event.signal();
    if (failed)
        m_host->closeEngine();
}

void ProgressiveMediaSource::endOfDownload() {
    bool notFound = false;
    bool failed = false;
    {
        SectionHold hold(&m_lock);
        if (m_stream == nullptr) {
            notFound = true;
        } else if (m_cacheMode) {
            m_pending.push_back({{}, true});
        } else {
            m_stream->acquire(0);
            int64_t size = 0;
            failed = m_stream->size(&size) == 0;
            const int64_t reader = m_stream->savedPosition();
            m_stream->release(0);
            if (!failed) {
                const bool changed = size != m_totalLength;
                m_downloadComplete = true;
                m_totalLength = size;
                if (changed && reader >= size)
                    m_flags |= kFlagEndOfData;
            }
        }
    }
    if (notFound) {
        m_host->reportStatus("NetStream.Play.StreamNotFound", "error", "");
        return;
    }
    m_event.signal();
    if (failed)
        m_host->closeEngine();
}

bool ProgressiveMediaSource::flushPending() {
    if (m_stream == nullptr || !m_stream->isOpen())
        return !m_pending.empty();
    uint32_t budget = std::max<uint32_t>(1, m_ring.freeSlots());
    while (budget-- > 0 && !m_pending.empty()) {
        Chunk chunk = std::move(m_pending.front());
        m_pending.pop_front();
        m_pendingBytes -= chunk.bytes.size();
        if (chunk.end) {
            m_stream->acquire(0);
            int64_t size = 0;
            const bool sized = m_stream->size(&size) != 0;
            const int64_t reader = m_stream->savedPosition();
            m_stream->release(0);
            if (sized) {
                m_downloadComplete = true;
                m_totalLength = size;
                if (reader >= size)
                    m_flags |= kFlagEndOfData;
            }
            continue;
        }
        m_lock.untrack();
        m_lock.unlock();
        appendToStream(chunk.bytes.data(), chunk.bytes.size());
        m_lock.enter();
    }
    return !m_pending.empty();
}

void ProgressiveMediaSource::sleepMilliseconds(uint32_t milliseconds) {
    // The event doubles as the sleep: a feed or a stop ends it early.
    m_event.wait(milliseconds);
}

bool ProgressiveMediaSource::openLocal() {
    m_flags &= ~kFlagWaitOrOpenLocal;
    m_producer.startOver();
    if (!m_localPath.empty()) {
        if (m_stream == nullptr)
            m_stream = std::make_unique<FileMediaStream>(m_fileManager, ZarvoFileString(m_localPath.c_str()));
        MediaByteStream* stream = m_stream.get();
        m_lock.untrack();
        m_lock.unlock();
        const bool opened = stream->open() != 0;
        int64_t size = 0;
        if (opened) {
            stream->acquire(0);
            stream->size(&size);
            stream->release(0);
        }
        m_lock.enter();
        if (opened) {
            m_totalLength = size;
            m_availableLength.store(size);
            m_bytesLoaded = size;
            m_downloadComplete = true;
            return false;
        }
        m_flags |= kFlagReportNotFound;
    } else {
        if (m_stream != nullptr && m_stream->isOpen())
            return false;
        // Nothing has arrived yet: wait for the download.
        m_flags |= kFlagWaitOrOpenLocal;
    }
    m_lock.untrack();
    m_lock.unlock();
    sleepMilliseconds(kRetryMilliseconds);
    m_lock.enter();
    return true;
}

void ProgressiveMediaSource::workerBody(void* source) {
    static_cast<ProgressiveMediaSource*>(source)->workerLoop();
}

void ProgressiveMediaSource::workerLoop() {
    MediaProducer& producer = m_producer;
    while (!m_closing.load() && !m_worker.isStopRequested()) {
        m_worker.waitWhileSuspended();
        producer.workDone = true;
        SectionHold hold(&m_lock);
        const bool chunksRemain = flushPending();
        if ((m_flags & kFlagEndOfData) != 0)
            producer.addEndOfSequence();
        const bool tookRound = (m_flags & kFlagWaitOrOpenLocal) != 0 && openLocal();
        if (!tookRound && m_stream != nullptr && m_stream->isOpen()) {
            producer.stream = m_stream.get();
            producer.readError = false;
            producer.totalLength = m_totalLength;
            if (producer.containerKind == MediaProducer::kContainerUnknown && !producer.sniffDone) {
                const uint32_t before = m_flags;
                hold.leave();
                const uint32_t after = producer.sniff(before, m_nativePlaybackTarget, &m_closing);
                hold.enter();
                m_flags = (m_flags & ~(before & ~after)) | (after & ~before);
            }
            if (producer.containerKind == MediaProducer::kContainerMp4 && producer.xmpScanPending &&
                producer.scanner != nullptr) {
                const int64_t total = m_totalLength;
                hold.leave();
                producer.stream->acquire(1);
                const int found = producer.scanner->scan(producer.stream, &m_closing, total, XmpScanner::kFreshScan);
                producer.stream->release(1);
                hold.enter();
                if (found == 1 || producer.scanner->done())
                    producer.xmpScanPending = false;
            }
            producer.beginRound();
            if (producer.containerKind != MediaProducer::kContainerUnknown) {
                if ((m_flags & kFlagSeekRequested) != 0) {
                    producer.seekTime = m_seekTime;
                    producer.seekRequested = true;
                    // Reading moves: an end it had reached is ahead of it
                    // again unless the seek finds it there.
                    m_flags &= ~kFlagEndOfData;
                    m_ring.clear();
                    hold.leave();
                    producer.seekToTime();
                    hold.enter();
                    if (!producer.seekRequested)
                        m_flags &= ~kFlagSeekRequested;
                } else if (m_ring.freeSlots() > producer.pendingTextImage.size() + 1) {
                    hold.leave();
                    producer.produce();
                    hold.enter();
                }
            }
            if (producer.endReached)
                m_flags |= kFlagEndOfData;
            if (producer.seekInvalid) {
                m_flags = (m_flags | kFlagReportInvalidTime) & ~kFlagSeekRequested;
                m_lastSeekableTime = producer.lastSeekableTime;
            }
            if (producer.seekDone)
                m_flags |= kFlagReportSeekNotify;
            if (producer.structureInvalid)
                m_flags |= kFlagReportStructureInvalid;
            producer.completeRound();
        }
        // A round openLocal took slept on the event, so a feed's signal in
        // that sleep is spent: look again rather than wait for another.
        const bool again = chunksRemain || tookRound || !producer.workDone;
        hold.leave();
        if (!again) {
            if (m_worker.isStopRequested() || m_closing.load())
                break;
            m_event.wait(ThreadEvent::kWaitForever);
        }
    }
    CriticalSectionHolder closeHold(&m_streamCloseLock);
    SectionHold hold(&m_lock);
    producer.stream = nullptr;
    m_stream.reset();
    producer.clearMp4Index();
    producer.flvIndex.clear();
}
