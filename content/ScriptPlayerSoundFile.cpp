// The MP3 file a legacy Sound loads, carried by a content of its own. A
// file loaded whole becomes a one-frame SWF that defines it as sound
// character 1 (tag 1022), which the Sound starts, measures and reads the
// ID3 tags of. A streamed file becomes, as it arrives, a SWF stream of
// one MP3 frame a frame; its bytes take the raw road: they are appended to
// a buffer that grows while the content's stream sound may be reading it,
// so the growth happens under the sound lock and moves the stream's block
// with it.
#include <algorithm>
#include <cstring>
#include <vector>

#include "content/ContentSniffing.h"
#include "content/MpegStreamWrapper.h"
#include "content/ScriptPlayer.h"
#include "content/StreamSound.h"
#include "content/SwfTagCodes.h"
#include "content/SwfWriter.h"
#include "content/parsing/RefCountedBuffer.h"
#include "diagnostics/Telemetry.h"
#include "legacy/ScriptObject.h"
#include "legacy/ScriptObjectHandle.h"
#include "legacy/natives/LegacySoundRecord.h"
#include "media/audio/codecs/MpegAudioDecoder.h"
#include "media/audio/codecs/MpegAudioFrameInfo.h"
#include "memory/GC.h"
#include "memory/SystemMalloc.h"
#include "platform/ios/player/CTGlobals.h"
#include "platform/ios/system/PlatformCriticalSection.h"
#include "player/CorePlayer.h"

namespace {

using namespace contentsniffing;

constexpr uint16_t kSoundFileCharacterId = 1;
constexpr uint16_t kSoundFileFrameRate = 3072;
constexpr int32_t kSoundFileStageTwips = 20;
// MP3, 44.1 kHz, 16-bit, stereo.
constexpr uint8_t kSoundFileFormat = 0x2F;
constexpr double kSoundFileMixRate = 44100.0;
// The room a growing raw buffer keeps beyond a chunk: more while a stream
// sound reads it (fewer moves under the sound lock), most for big chunks.
constexpr int32_t kRawBufferReserve = 2048;
constexpr int32_t kStreamingRawBufferReserve = 0x20000;
constexpr int32_t kBigChunkRawBufferReserve = 0x100000;
constexpr int32_t kBigRawChunk = 0x500000;
// A streamed file's length is not known until its End tag.
constexpr int32_t kStreamedFileLength = 0x7FFFFFFF;
constexpr size_t kId3TailBytes = 128;
constexpr int kId3PhaseWhole = 3;
constexpr int kId3PhaseStart = 2;
constexpr int kId3PhaseEnd = 4;

// The samples of the consecutive valid frames from `start`, and the rate of
// the first.
int64_t countMp3FrameSamples(const uint8_t* data, size_t length, int32_t* rate) {
    int64_t samples = 0;
    *rate = 0;
    for (size_t at = 0; at + 4 <= length;) {
        MpegAudioFrameInfo info{};
        if (data[at] != 0xFF || MpegAudioDecoder::parseFrameInfo(data + at, &info) != 1)
            break;
        const size_t bytes = size_t(info.frameLengthBits / 8);
        if (bytes < 4 || bytes > length - at)
            break;
        if (*rate == 0)
            *rate = info.sampleRate;
        samples += info.samplesPerFrame;
        at += bytes;
    }
    return samples;
}

}  // namespace

ScriptObject* ScriptPlayer::legacySound() const {
    ScriptObjectHandle* handle = m_legacySound;
    return handle != nullptr ? handle->object() : nullptr;
}

void ScriptPlayer::setLegacySound(ScriptObject* sound) {
    m_legacySound = sound != nullptr ? sound->getScriptObjectHandle() : nullptr;
}

bool ScriptPlayer::isStreamedSoundFile() const {
    return m_soundLevel && (m_loadFlags & kLoadStreamedSound) != 0;
}

double ScriptPlayer::soundFileDurationMs() const {
    return m_mpegStream != nullptr ? m_mpegStream->durationMs() : 0;
}

int32_t ScriptPlayer::soundFileFrames() const {
    return m_mpegStream != nullptr ? m_mpegStream->framesWritten() : 0;
}

double ScriptPlayer::soundFileFrameMs() const {
    return m_mpegStream != nullptr ? m_mpegStream->framePeriodMs() : 0;
}

void ScriptPlayer::passId3Bytes(const uint8_t* bytes, size_t length, int phase) {
    if (ScriptObject* sound = legacySound())
        collectSoundFileId3(player(), sound, bytes, length, phase);
}

// ---- A file loaded whole -----------------------------------------------------------

void ScriptPlayer::wrapMp3AsSwf(const uint8_t* data, size_t length) {
    passId3Bytes(data, length, kId3PhaseWhole);
    const int64_t start = findMp3Start(data, length);
    if (start < 0)
        return;
    const uint8_t* frames = data + start;
    const size_t framesLength = length - size_t(start);
    int32_t rate = 0;
    const int64_t samples = countMp3FrameSamples(frames, framesLength, &rate);
    if (rate <= 0)
        return;
    const int contentVersion = m_contentVersion != 0 ? m_contentVersion : getSwfVersion();
    SwfWriter out;
    out.writeHeader(uint32_t(contentVersion < 7 ? 6 : contentVersion), kSoundFileStageTwips,
                    kSoundFileStageTwips, kSoundFileFrameRate, 1);
    out.beginTag(SwfTag::kInternalSound, true);
    out.writeU16(kSoundFileCharacterId);
    out.writeU8(kSoundFileFormat);
    const double scaled = double(samples) * (kSoundFileMixRate / double(rate)) + 0.5;
    out.writeU32(uint32_t(std::min(scaled, 4294967295.0)));
    out.writeU16(0);
    out.writeBytes(frames, framesLength);
    out.endTag();
    parseWrappedSwf(out);
}

// ---- A streamed file -------------------------------------------------------------

void ScriptPlayer::wrapMpegStream(const uint8_t* data, size_t length) {
    if (m_mpegStream == nullptr)
        m_mpegStream = std::make_unique<MpegStreamWrapper>();
    const bool collects = legacySound() != nullptr;
    if (collects)
        passId3Bytes(data, length, kId3PhaseStart);
    MpegStreamWrapper::TailWatcher tail;
    if (collects)
        tail = [this](const uint8_t* last) { passId3Bytes(last, kId3TailBytes, kId3PhaseEnd); };
    const int contentVersion = m_contentVersion != 0 ? m_contentVersion : getSwfVersion();
    const std::vector<uint8_t> swf = m_mpegStream->wrap(data, length, contentVersion, tail);
    if (!swf.empty() && swf.size() <= size_t(INT32_MAX))
        parseSwfHeader(swf.data(), int32_t(swf.size()), nullptr, true);
    // The frames' mean time paces the timeline as it grows.
    if (m_headerTailRead && m_mpegStream->framePeriodMs() > 0)
        setFrameRate(1000.0 / m_mpegStream->framePeriodMs());
}

void ScriptPlayer::growRawBuffer(int32_t needed, int32_t chunk) {
    RefCountedBuffer* buffer = parser().buffer();
    const int32_t reserve =
        streamSoundPlays() ? (chunk > kBigRawChunk ? kBigChunkRawBufferReserve : kStreamingRawBufferReserve)
                           : kRawBufferReserve;
    const int64_t capacity = int64_t(needed) + reserve;
    if (capacity >= int64_t(INT32_MAX)) {
        setStatus(kErrorNoBuffer);
        return;
    }
    auto* fresh = static_cast<uint8_t*>(TXgc::systemMalloc(size_t(capacity) + 1, TXgc::kSystemMallocCanFail));
    if (fresh == nullptr) {
        setStatus(kErrorNoBuffer);
        return;
    }
    const uint8_t* old = buffer->data;
    if (buffer->length > 0)
        std::memcpy(fresh, old, size_t(buffer->length));
    {
        // The output thread reads the stream's block out of these bytes.
        CriticalSectionHolder hold(&player()->globals()->soundLock);
        if (StreamSound* stream = streamSound()) {
            SoundRecord& record = stream->record;
            if (record.data != nullptr && record.data >= old && record.data <= old + buffer->length) {
                record.data = fresh + (record.data - old);
                record.dataMayMove = 1;
            }
        }
        buffer->data = fresh;
    }
    TXgc::systemFree(const_cast<uint8_t*>(old));
    m_rawCapacity = int32_t(capacity);
}

void ScriptPlayer::takeRawBytes(const uint8_t* bytes, int32_t length) {
    if (status() != 0 || length <= 0)
        return;
    CorePlayer* owner = player();
    TelemetrySpan span(owner != nullptr ? owner->telemetry() : nullptr, ".swf.data");
    TXgc::GC* gc = TXgc::GCBase::gcOf(this);
    if (parser().buffer() == nullptr) {
        // A known total sizes the buffer once, with a fifth to spare.
        const int64_t first = m_expectedTotal > 0 ? std::min<int64_t>(m_expectedTotal * 6 / 5, INT32_MAX - 1)
                                                  : int64_t(length) + kRawBufferReserve;
        const int32_t capacity = int32_t(std::max<int64_t>(first, length));
        auto* data =
            static_cast<uint8_t*>(TXgc::systemMalloc(size_t(capacity) + 1, TXgc::kSystemMallocCanFail));
        RefCountedBuffer* buffer = data != nullptr ? RefCountedBuffer::create(data, 0, true, gc) : nullptr;
        if (buffer == nullptr) {
            TXgc::systemFree(data);
            setStatus(kErrorNoBuffer);
            return;
        }
        parser().adopt(buffer);
        m_rawCapacity = capacity;
        m_declaredLength = kStreamedFileLength;
        m_attributesProcessed = true;
    }
    RefCountedBuffer* buffer = parser().buffer();
    if (int64_t(buffer->length) + length > m_rawCapacity) {
        if (int64_t(buffer->length) + length >= int64_t(INT32_MAX)) {
            setStatus(kErrorNoBuffer);
            return;
        }
        growRawBuffer(buffer->length + length, length);
        if (status() != 0)
            return;
    }
    std::memcpy(const_cast<uint8_t*>(buffer->data) + buffer->length, bytes, size_t(length));
    buffer->length += length;
    gc->signalDependentAllocation(size_t(length), RefCountedBuffer::kDependentMemoryKind);
    if (m_swfVersion == 0 && buffer->length > 3)
        setSwfVersion(buffer->data[3]);
    if (!m_headerTailRead) {
        readHeaderTail();
        return;
    }
    setStreamLength(buffer->length);
    countLoadedFrames();
}

// ---- Completion --------------------------------------------------------------------

void ScriptPlayer::completeSoundLevel(bool success) {
    CorePlayer* owner = player();
    // A file that was no MP3 did not load, whatever the stream said.
    const bool loaded = success && (m_contentKind == kKindMp3 || m_contentKind == kKindStreamedMp3);
    if (loaded && !isStreamedSoundFile() && m_headerTailRead)
        runToFrame(std::max(frameCount() - 1, 0));
    if (loaded)
        m_loadCompleted = true;
    ScriptObject* sound = legacySound();
    if (sound == nullptr || owner->isClosing())
        return;
    ScriptAtom outcome;
    outcome.setBool(loaded);
    owner->legacyStack(0).push(outcome);
    owner->callFunctionAndRun(sound, this, owner->cStringToStringAtom("onLoad", owner->getContentVersion()),
                              1, false, nullptr, 0, false);
    owner->legacyStack(0).pop();
}
