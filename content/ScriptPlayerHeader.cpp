// The header road of a content's SWF bytes: the 8-byte header, the body
// inflated or copied into one buffer of the declared length, the
// FileAttributes tag, the security context, then the count of the frames
// that are completely loaded.
#include <algorithm>
#include <cstring>
#include <string>

#include "content/parsing/RefCountedBuffer.h"
#include "content/SCharacter.h"
#include "content/ScriptPlayer.h"
#include "content/parsing/SwfDecompressor.h"
#include "content/SwfTagCodes.h"
#include "memory/GC.h"
#include "net/SecurityContext.h"
#include "player/CorePlayer.h"
#include "player/script/PlayerToplevel.h"
#include "vm/core/AvmCore.h"
#include "vm/objects/ScriptInstance.h"
#include "vm/values/TaggedValue.h"

namespace {

// The attributes are read once this much of the file is in (or all of it).
constexpr int32_t kAttributesReadLength = 35;
// The header tail is read once the loaded length passes it.
constexpr int32_t kHeaderTailReadLength = 20;

}  // namespace

int32_t ScriptPlayer::loadedLength() const {
    RefCountedBuffer* buffer = const_cast<ScriptPlayer*>(this)->parser().buffer();
    return buffer != nullptr ? buffer->length : 0;
}

void ScriptPlayer::freeDecompressor() {
    delete m_decompressor;
    m_decompressor = nullptr;
}

void ScriptPlayer::parseSwfHeader(const uint8_t* bytes, int32_t length, uint8_t* stopFlag, bool) {
    if (status() != 0 || bytes == nullptr || length <= 0)
        return;
    // A streamed MP3's frames are appended as they are made.
    if (m_mpegStream != nullptr) {
        takeRawBytes(bytes, length);
        return;
    }
    if (m_declaredLength == -1 && !collectHeader(bytes, length))
        return;
    if (status() != 0)
        return;
    takeBody(bytes, length);
    if (status() != 0)
        return;
    if (!m_attributesProcessed && !processAttributes())
        return;
    // SWF 8 reads its URL's query again as each part of the file arrives.
    if (getSwfVersion() == 8 && legacyTarget().isUndefined())
        applyQueryString();
    (void)stopFlag;
    readHeaderTail();
    scanDebuggerTags();
}

bool ScriptPlayer::collectHeader(const uint8_t*& bytes, int32_t& length) {
    const int32_t take = std::min(length, 8 - m_headerCollected);
    std::memcpy(m_header + m_headerCollected, bytes, size_t(take));
    m_headerCollected += take;
    bytes += take;
    length -= take;
    if (m_headerCollected < 8)
        return false;
    freeDecompressor();
    const uint8_t letter = m_header[0];
    if (m_header[2] != 'S' || m_header[1] != 'W' || (letter != 'C' && letter != 'F' && letter != 'Z')) {
        setStatus(kErrorBadHeader);
        return false;
    }
    setSwfVersion(m_header[3]);
    if (m_header[3] == 0) {
        setStatus(kErrorBadHeader);
        return false;
    }
    const uint32_t declared = headerDeclaredLength();
    if (declared <= 7) {
        setStatus(kErrorBadHeader);
        return false;
    }
    // One byte more than the file is allocated; a length whose buffer an
    // int32 cannot measure is one the heap cannot give.
    if (declared >= uint32_t(INT32_MAX)) {
        setStatus(kErrorNoBuffer);
        return false;
    }
    m_declaredLength = int32_t(declared);
    if (letter != 'F') {
        m_decompressor = SwfDecompressor::create(letter == 'Z' ? SwfDecompressor::Kind::Lzma
                                                               : SwfDecompressor::Kind::Zlib);
        if (m_decompressor == nullptr) {
            setStatus(kErrorNoBuffer);
            return false;
        }
    }
    // The buffer's length is the loaded length: every read stays inside
    // what arrived. The collector hears of the memory as it fills, and a
    // large buffer takes memory only as it fills.
    TXgc::GC* gc = TXgc::GCBase::gcOf(this);
    RefCountedBuffer* buffer = RefCountedBuffer::createWithRoom(size_t(m_declaredLength) + 1, gc);
    if (buffer != nullptr && !buffer->makeWritable(8)) {
        RefCountedBuffer::release(buffer);
        buffer = nullptr;
    }
    if (buffer == nullptr) {
        setStatus(kErrorNoBuffer);
        return false;
    }
    std::memcpy(const_cast<uint8_t*>(buffer->data), m_header, 8);
    buffer->length = 8;
    gc->signalDependentAllocation(8, RefCountedBuffer::kDependentMemoryKind);
    parser().adopt(buffer);
    setStream(8, 8, 0);
    return true;
}

void ScriptPlayer::takeBody(const uint8_t* bytes, int32_t length) {
    RefCountedBuffer* buffer = parser().buffer();
    if (buffer == nullptr || length <= 0)
        return;
    auto* data = const_cast<uint8_t*>(buffer->data);
    int32_t added = 0;
    if (m_decompressor != nullptr) {
        if (m_decompressor->kind() == SwfDecompressor::Kind::Lzma) {
            if (getSwfVersion() < kFirstLzmaVersion) {
                setStatus(kErrorDecompression);
                return;
            }
            if (!m_decompressor->collectLzmaHeader(bytes, length))
                return;
        }
        if (!m_decompressor->step(bytes, length, *buffer, m_declaredLength, &added)) {
            setStatus(kErrorDecompression);
            return;
        }
        data[0] = 'F';
    } else {
        added = std::min(length, m_declaredLength - buffer->length);
        if (added > 0 && !buffer->makeWritable(size_t(buffer->length) + size_t(added))) {
            setStatus(kErrorNoBuffer);
            return;
        }
        if (added > 0)
            std::memcpy(data + buffer->length, bytes, size_t(added));
    }
    if (added <= 0)
        return;
    buffer->length += added;
    TXgc::GCBase::gcOf(this)->signalDependentAllocation(size_t(added),
                                                        RefCountedBuffer::kDependentMemoryKind);
    setStreamLength(buffer->length);
}

bool ScriptPlayer::processAttributes() {
    const int32_t loaded = loadedLength();
    // With the whole file in nothing is waited for: what is missing or
    // damaged is found by the header tail and the tags.
    const bool whole = loaded >= m_declaredLength;
    if (loaded < kAttributesReadLength && !whole)
        return false;
    SwfStreamParser reader;
    reader.attachShared(parser(), 8, loaded);
    SRECT frame;
    reader.getRect(frame);
    const bool headerFits = !reader.overrun && loaded - reader.position >= 4;
    if (!headerFits && !whole)
        return false;
    int code = SwfStreamParser::kTagIncomplete;
    if (headerFits) {
        reader.skipBytes(4);
        const int32_t tagStart = reader.position;
        code = reader.readTagHeader(loaded);
        if (code == SwfStreamParser::kTagMalformed && !whole)
            return false;
        // Only an incomplete FileAttributes tag is waited for.
        if (code == SwfStreamParser::kTagIncomplete && !whole) {
            reader.position = tagStart;
            if (loaded - tagStart < 2 || reader.getUI16() >> 6 == SwfTag::kFileAttributes)
                return false;
        }
    }
    if (code == SwfTag::kFileAttributes) {
        m_fileAttributes = reader.end - reader.position >= 4 ? reader.getUI32() : 0;
        if ((m_fileAttributes & kAttributeScript3) != 0) {
            setScriptVersion3(true);
            if (getSwfVersion() <= 8)
                player()->setContentError(url(),
                                          "its FileAttributes ask for script version 3, which SWF version " +
                                              std::to_string(getSwfVersion()) + " cannot carry");
        }
    }
    // This system runs its own application content: the root gets the
    // application's security context.
    CorePlayer* owner = player();
    if (owner->rootPlayer() == this && securityContext() == nullptr)
        setSecurityContext(owner->securityContexts().getApplicationContext(owner->gc()));
    // A movie's URL query gives it variables; a content that only carries
    // a variables load's text is no movie.
    if (getSwfVersion() != 8 && legacyTarget().isUndefined()) {
        applyQueryString();
        if (Nerith::ScriptInstance* parameters = m_parameters.value())
            parameters->deleteNamedProperty(
                Nerith::stringValue(getToplevel()->core()->internStringUTF8("resourceModuleURLs")));
    }
    m_attributesProcessed = true;
    m_fileAttributes |= kAttributesApplied;
    return true;
}

void ScriptPlayer::readHeaderTail() {
    const int32_t loaded = loadedLength();
    if (!m_headerTailRead) {
        // A whole file this short is read too: its header may not fit.
        if (loaded <= kHeaderTailReadLength && loaded < m_declaredLength)
            return;
        SwfStreamParser& stream = parser();
        stream.position = 8;
        stream.end = loaded;
        stream.overrun = 0;
        stream.initBits();
        stream.getRect(m_stageRect);
        setFrameRate(stream.getUI16() / 256.0);
        setFrameCount(stream.getUI16());
        if (stream.overrun) {
            // Too short to hold its own header: the content is damaged.
            player()->setContentError(url(), "the file is too short to hold its SWF header");
            stream.overrun = 0;
        }
        m_headerTailRead = true;
        setStream(stream.position, loaded, 0);
        m_frameScanPosition = stream.position;
    }
    countLoadedFrames();
}

void ScriptPlayer::countLoadedFrames() {
    const int32_t loaded = loadedLength();
    if (loaded >= m_declaredLength) {
        m_framesLoaded = kAllFramesLoaded;
        return;
    }
    if (m_framesLoaded < 0)
        m_framesLoaded = 0;
    SwfStreamParser scan;
    scan.attachShared(parser(), m_frameScanPosition, loaded);
    for (;;) {
        const int32_t tagStart = scan.position;
        const int code = scan.readTagHeader(loaded);
        if (code == SwfStreamParser::kTagIncomplete)
            break;
        if (code == SwfStreamParser::kTagMalformed) {
            player()->setContentError(url(),
                                      "the tag header at byte " + std::to_string(tagStart) + " is malformed");
            break;
        }
        if (code == SwfTag::kShowFrame)
            m_framesLoaded++;
        scan.position = scan.end;
        m_frameScanPosition = scan.position;
        if (code == 0)
            break;
    }
}

void ScriptPlayer::setFrameRate(double framesPerSecond) {
    m_frameRate = framesPerSecond;
    m_framePeriodMs = framesPerSecond > 0 ? 1000.0 / framesPerSecond : 1;
}

bool ScriptPlayer::getStageSizePixels(int32_t* width, int32_t* height) const {
    if (status() != 0 || !m_headerTailRead)
        return false;
    *width = (m_stageRect.xmax - m_stageRect.xmin) / 20;
    *height = (m_stageRect.ymax - m_stageRect.ymin) / 20;
    return true;
}
