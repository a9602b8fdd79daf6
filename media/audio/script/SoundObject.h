// SoundClass and SoundObject: the class object of zarvo.media.Sound and the
// engine side of a Sound: the record of its one sound (the mixer's channels
// read it on the output thread), where its data came from, and the security
// context of that data. Its data comes from the embedded sound character
// that its script class is bound to, from MP3 bytes of a ByteArray
// (appended to its data buffer, whose ID3 tags it reads), from PCM samples
// of a ByteArray converted to 44.1 kHz 16-bit stereo, from its
// "sampleData" listeners as it plays, or streamed from a URL (Sound.load,
// through its SoundStreamLoader: it plays while it loads, buffering its
// buffer time ahead). Its samples can be decoded back into a ByteArray
// (extract).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "media/audio/SoundRecord.h"
#include "memory/GCMember.h"
#include "memory/RCMember.h"
#include "player/script/events/EventDispatcherObject.h"

class RefCountedBuffer;
class ScriptPlayer;
class SecurityContext;
class SoundDataBuffer;
class SoundDecoder;
class SoundStreamLoader;
class UrlResolution;

namespace Nerith {
class ByteArray;
class ByteArrayObject;
}  // namespace Nerith

namespace PlayerScript {

class SoundClass final : public Nerith::ClassClosure {
public:
    explicit SoundClass(Nerith::DispatchTable* classTable);
    static Nerith::ClassClosure* createClassClosure(Nerith::DispatchTable* classTable);
};

class SoundObject final : public EventDispatcherObject {
public:
    SoundObject(Nerith::DispatchTable* vtable, Nerith::ScriptInstance* delegate);
    // Lets go of the content bytes an embedded sound's record points into.
    ~SoundObject() override;
    bool traceExact(TXgc::GCBase* gc, size_t cursor) override;

    SoundRecord& record() { return m_sound; }
    bool hasData() const { return m_sound.data != nullptr; }
    // The ByteArray "sampleData" listeners write into; null until the
    // first play of a generated sound.
    Nerith::ByteArrayObject* sampleData() const { return m_sampleData.value(); }
    SecurityContext* contentContext() const { return m_contentContext; }
    // The content whose code made the Sound (not kept alive by it: the
    // content stops the Sound's channels when it goes).
    const ScriptPlayer* creatorContent() const { return m_creatorContent; }
    // The Sound takes a copy of an embedded sound's record (whose data lies
    // in `buffer`, a reference the Sound takes over; null for data that
    // outlives it): complete, every byte loaded, the data's context
    // `context`.
    void bindEmbeddedSound(const SoundRecord& sound, RefCountedBuffer* buffer, SecurityContext* context);

    // ---- Its URL load (SoundStreamLoader's callbacks) ----
    // The loader goes or lets the Sound go.
    void forgetLoader(SoundStreamLoader* loader);
    void onLoadOpened();
    // The length the response announces (-1: unknown).
    void onLoadLength(int64_t expectedLength);
    // False when the data would pass its limit (the load then fails).
    bool onLoadData(const uint8_t* bytes, int32_t count);
    // The URL the response comes from, after redirects; false refuses it
    // (the redirect rule for the requester's context, reported to the
    // debugger; the load then fails with "ioError").
    bool onLoadFinalUrl(const char* url, const UrlResolution& requested, SecurityContext* requester);
    void onLoadComplete();
    void onLoadFailed();
    // The requester may not upload the request's body (2049) or send its
    // header lines (2170) to the URL: "securityError" with that id, naming
    // both.
    static constexpr int32_t kErrorUploadRefused = 2049;
    static constexpr int32_t kErrorHeadersRefused = 2170;
    void onLoadRefused(int32_t errorId, const std::string& requesterUrl, const std::string& targetUrl);

    // ---- Natives ----
    // IllegalOperationError 2037 for a Sound with data or a load; without a
    // request the sound character of the object's class is bound.
    void _load(Nerith::ScriptInstance* stream, bool checkPolicyFile, double bufferTime);
    // ArgumentError 2068 without data; null when the mixer refuses.
    Nerith::ScriptInstance* play(double startTime, int32_t loops, Nerith::ScriptInstance* sndTransform);
    double extract(Nerith::ScriptInstance* target, double length, double startPosition);
    void loadCompressedDataFromByteArray(Nerith::ScriptInstance* bytes, uint32_t bytesLength);
    void loadPCMFromByteArray(Nerith::ScriptInstance* bytes, uint32_t samples, Nerith::String* format,
                              bool stereo, double sampleRate);
    // IOError 2029: no load can be in progress.
    void close();
    // Null for data that did not come from a URL; the empty string while
    // the URL is inaccessible.
    Nerith::String* get_url();
    bool get_isURLInaccessible();
    double get_length();
    // The output thread marks a sound that ran out of data.
    bool get_isBuffering();
    uint32_t get_bytesLoaded() { return m_bytesLoaded; }
    int32_t get_bytesTotal() { return int32_t(m_bytesTotal); }
    Nerith::ScriptInstance* get_id3();

private:
    // A first play with a "sampleData" listener and no data makes the Sound
    // a generated one.
    void becomeGenerated();
    // Decodes up to `frames` frames at the sound's own rate from the
    // extract position and writes them to `target` as 44.1 kHz float pairs;
    // answers the frames decoded.
    int64_t extractFrames(Nerith::ByteArray& target, int64_t frames);
    // Makes the buffer hold `bytes` (converted PCM) instead of what it had.
    void replaceData(SoundDataBuffer* bytes);
    // Sound.load with a request: checks it and starts the loader.
    void loadUrl(Nerith::ScriptInstance* stream, bool checkPolicyFile, double bufferTime);
    // While starved, the sound plays on once its buffer time is loaded.
    void checkBuffering(int32_t count);
    // The running code's security context, or null.
    SecurityContext* callerContext();
    // Appends loaded bytes to the data buffer, under the sound lock, and
    // looks for where the MP3 data starts (past a leading ID3v2 tag); false,
    // with nothing appended, when the data would pass its limit.
    bool appendData(const uint8_t* bytes, int32_t count);
    // "progress" with the bytes loaded and the total of the URL load.
    void dispatchLoadProgress();
    // Under the sound lock: the first MP3 frame header from the data's
    // start sets the record's format and data; whether a leading ID3v2 tag
    // of version 3 or later was found now.
    bool findAudioStart();
    // The MP3 samples of the data, at 44.1 kHz, counted on from where the
    // last count stopped.
    int32_t countMp3Samples();
    void dispatchId3();

    SoundRecord m_sound;
    RefCountedBuffer* m_dataBuffer = nullptr;
    uint32_t m_bytesLoaded = 0;
    uint32_t m_bytesTotal = 0;
    TXgc::GCMember<SecurityContext> m_contentContext;
    const ScriptPlayer* m_creatorContent = nullptr;
    // Loaded bytes (owned), the offset of the audio after a leading ID3v2
    // tag, and the MP3 frames counted so far.
    SoundDataBuffer* m_data = nullptr;
    int32_t m_dataStart = 0;
    bool m_leadingTagSeen = false;
    int32_t m_mp3ScanPosition = 0;
    int64_t m_mp3SampleTotal = 0;
    int32_t m_mp3SampleRate = 0;
    TXgc::RCMember<Nerith::ByteArrayObject> m_sampleData;
    // The URL load: its loader (which holds this Sound), the final URL,
    // and the buffering of what arrives.
    SoundStreamLoader* m_loader = nullptr;
    TXgc::RCMember<Nerith::String> m_url;
    bool m_checkPolicyFile = false;
    bool m_streaming = false;
    bool m_redirectInaccessible = false;
    int32_t m_bufferCheckCountdown = 2304;
    double m_bufferTime = 1000;
    double m_bufferingTarget = 1000;
    // Extraction: where the last extract stopped (samples at the sound's
    // rate), its decoder (owned) and the block it decodes into.
    int64_t m_extractPosition = 0;
    SoundDecoder* m_extractDecoder = nullptr;
    uint8_t m_extractBlock[8192];
};

}  // namespace PlayerScript
