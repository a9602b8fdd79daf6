#include "media/audio/script/SoundObject.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>

#include <strings.h>
#include <vector>

#include "PlayerLibraryConstants.h"
#include "content/parsing/RefCountedBuffer.h"
#include "content/SCharacter.h"
#include "content/ScriptPlayer.h"
#include "media/audio/CharacterSound.h"
#include "media/audio/SoundDecoder.h"
#include "media/audio/SoundDecoderFactory.h"
#include "media/audio/SoundFormat.h"
#include "media/audio/SoundMix.h"
#include "media/audio/codecs/MpegAudioDecoder.h"
#include "media/audio/codecs/MpegAudioFrameInfo.h"
#include "media/audio/script/Id3Tags.h"
#include "media/audio/script/PcmResampler.h"
#include "media/audio/script/SoundChannelObject.h"
#include "media/audio/script/SoundDataBuffer.h"
#include "media/audio/script/SoundStreamLoader.h"
#include "memory/GCBase.h"
#include "net/SecurityContext.h"
#include "net/SecurityContextTable.h"
#include "net/script/URLRequestObject.h"
#include "net/script/UrlAccessErrors.h"
#include "net/url/ScriptScheme.h"
#include "net/url/provider/URLStreamProvider.h"
#include "net/url/UrlResolution.h"
#include "net/url/UrlStreamSecurity.h"
#include "platform/ios/player/CTGlobals.h"
#include "platform/ios/system/PlatformCriticalSection.h"
#include "player/CorePlayer.h"
#include "player/script/PlayerAvmCore.h"
#include "player/script/PlayerCodeContext.h"
#include "player/script/PlayerErrorIds.h"
#include "player/script/PlayerStrings.h"
#include "player/script/PlayerToplevel.h"
#include "player/script/events/EngineEventDispatch.h"
#include "player/url/MultipartBody.h"
#include "vm/errors/ErrorIds.h"
#include "vm/library/NativeClassCreation.h"
#include "vm/library/collections/ArrayClass.h"
#include "vm/library/collections/ArrayObject.h"
#include "vm/library/data/ByteArray.h"
#include "vm/library/data/ByteArrayClass.h"
#include "vm/objects/BuiltinClassTable.h"
#include "vm/strings/StringText.h"

namespace PlayerScript {

namespace {

// Errors of byte-array loads, and the stream error that ends a load.
constexpr int32_t kErrorArgumentsTooLong = 2084;
constexpr int32_t kErrorStreamError = 2032;
// The debugger's notice of a final URL that the redirect rule refused.
constexpr int32_t kRefusedRedirectNotice = 51;
constexpr int32_t kErrorTooManyPcmSamples = 3767;
constexpr int32_t kErrorSharedByteArray = 3735;
// The format word of a generated sound: its own codec, 44.1 kHz, 16-bit,
// stereo; and of converted PCM.
constexpr int32_t kGeneratedFormat = 0x10F;
constexpr int32_t kPcmDataFormat = 0x0F;
// PCM conversion: the output limits (1800 s of 44.1 kHz stereo 16-bit,
// and the older, larger one), and the content version that brings the
// first.
constexpr int64_t kPcmOutputLimit = 317520000;
constexpr int64_t kOlderPcmOutputLimit = 0x1FFFFFFF;
constexpr int32_t kPcmLimitVersion = 21;
// Extraction decodes at most this many samples at a time.
constexpr int32_t kExtractBlockSamples = 2048;
// A starved load looks at its length again after this many bytes.
constexpr int32_t kBufferCheckBytes = 2304;
constexpr int32_t kErrorDigestNotSupported = 2042;
// The format word of found MP3 data: 44.1 kHz, 16-bit, stereo.
constexpr int32_t kMp3DataFormat = 0x2F;
// A leading ID3v2 tag is looked for once this many bytes are there.
constexpr int32_t kLeadingTagProbeBytes = 13;
// Byte arrays are appended in pieces of this size.
constexpr uint32_t kAppendPieceBytes = 4096;
constexpr int32_t kFrameHeaderBytes = 4;

// ID3 fields that ID3Info names.
const struct {
    const char* frame;
    const char* property;
} kId3Properties[] = {{"TALB", "album"}, {"TCON", "genre"}, {"TPE1", "artist"}, {"TIT2", "songName"},
                      {"TYER", "year"},  {"TRCK", "track"}, {"COMM", "comment"}};

// Once content of the version that limits PCM conversion has converted,
// every content is held to that limit.
std::atomic<bool> g_pcmLimitApplies{false};

// A script Number as an unsigned 64-bit count: NaN and negatives give 0,
// values past the range the largest count.
uint64_t toUint64(double value) {
    if (!(value > 0))
        return 0;
    if (value >= 18446744073709551616.0)
        return UINT64_MAX;
    return uint64_t(value);
}

}  // namespace

SoundClass::SoundClass(Nerith::DispatchTable* classTable)
    : ClassClosure(classTable, Nerith::createNativeInstance<SoundObject>) {}

Nerith::ClassClosure* SoundClass::createClassClosure(Nerith::DispatchTable* classTable) {
    return Nerith::createNativeClassObject<SoundClass>(classTable);
}

SoundObject::SoundObject(Nerith::DispatchTable* vtable, Nerith::ScriptInstance* delegate)
    : EventDispatcherObject(vtable, delegate) {
    m_sound.sampleCount = SoundRecord::kUnknownSampleCount;
    if (PlayerCodeContext* context = PlayerToplevel::of(this)->currentPlayerContext()) {
        m_contentContext.set(TXgc::GCBase::of(this), this, context->securityContext());
        m_creatorContent = context->content();
    }
}

SoundObject::~SoundObject() {
    RefCountedBuffer::release(m_dataBuffer);
    // No channel reads the data now: a playing channel keeps its Sound.
    delete m_data;
    delete m_extractDecoder;
}

bool SoundObject::traceExact(TXgc::GCBase* gc, size_t cursor) {
    const bool more = EventDispatcherObject::traceExact(gc, cursor);
    if (cursor == 0) {
        gc->markReachable(m_contentContext.get());
        gc->markReachable(m_sampleData.value());
        gc->markReachable(m_url.value());
    }
    return more;
}

void SoundObject::bindEmbeddedSound(const SoundRecord& sound, RefCountedBuffer* buffer,
                                    SecurityContext* context) {
    RefCountedBuffer::release(m_dataBuffer);
    m_dataBuffer = buffer;
    m_sound = sound;
    m_sound.complete = 1;
    m_bytesLoaded = m_bytesTotal = uint32_t(sound.dataLength);
    m_contentContext.set(TXgc::GCBase::of(this), this, context);
}

void SoundObject::_load(Nerith::ScriptInstance* stream, bool checkPolicyFile, double bufferTime) {
    if (hasData() || m_sampleData || m_loader != nullptr)
        PlayerToplevel::of(this)->throwPlayerErrorOfClass(Nerith::kBuiltinClassIllegalOperationError,
                                                          kErrorCalledInWrongSequence);
    if (stream != nullptr) {
        loadUrl(stream, checkPolicyFile, bufferTime);
        return;
    }
    SCharacter* character = PlayerToplevel::of(this)->findCharacterForTraits(traits(), SCharacter::kSound);
    SoundRecord sound;
    RefCountedBuffer* buffer = nullptr;
    // A character too short for its header leaves the Sound empty.
    if (character != nullptr && readSoundCharacter(character, sound, &buffer))
        bindEmbeddedSound(sound, buffer, character->movie()->securityContext());
}

Nerith::ScriptInstance* SoundObject::play(double startTime, int32_t loops,
                                          Nerith::ScriptInstance* sndTransform) {
    if (!hasData()) {
        if (!hasListenersFor(playerCore()->playerString(kPlayerStringSampleData), false))
            PlayerToplevel::of(this)->throwPlayerErrorOfClass(Nerith::kBuiltinClassArgumentError,
                                                              kErrorInvalidSound);
        if (!m_sampleData) {
            becomeGenerated();
            // The first play of a generated sound plays it once.
            loops = 0;
        }
    }
    SoundChannelObject* channel = SoundChannelObject::create(PlayerToplevel::of(this));
    if (!channel->start(this, loops, startTime))
        return nullptr;
    if (sndTransform != nullptr)
        channel->set_soundTransform(sndTransform);
    return channel;
}

void SoundObject::becomeGenerated() {
    PlayerToplevel* toplevel = PlayerToplevel::of(this);
    Nerith::ClassClosure* cls = toplevel->builtinClass(Nerith::CoreLibraryAbc::ByteArray::kClassId);
    Nerith::TaggedValue argv[] = {cls->toValue()};
    auto* data = static_cast<Nerith::ByteArrayObject*>(Nerith::scriptObjectOf(cls->construct(0, argv)));
    data->store().setEndian(Nerith::ByteArray::kBigEndian);
    m_sampleData.set(this, data);
    CriticalSectionHolder hold(&playerCore()->player()->globals()->soundLock);
    m_sound.starved = 1;
    m_sound.format = kGeneratedFormat;
    m_sound.data = nullptr;
    m_sound.dataLength = INT32_MAX;
    m_sound.complete = 1;
}

double SoundObject::extract(Nerith::ScriptInstance* target, double length, double startPosition) {
    const uint32_t format = uint32_t(m_sound.format);
    if (target == nullptr || m_sound.dataLength == 0 || !isPlayableCodec(format) || !(length > 0))
        return 0;
    const uint64_t start = startPosition < 0 ? uint64_t(m_extractPosition) : toUint64(startPosition);
    const int64_t frames = int64_t(std::min<uint64_t>(toUint64(length), INT32_MAX));
    const bool fresh = m_extractDecoder == nullptr;
    if (fresh) {
        m_extractDecoder = createSoundDecoder(soundformat::codec(format));
        if (m_extractDecoder == nullptr)
            return 0;
    }
    if (fresh || start != uint64_t(m_extractPosition)) {
        m_extractDecoder->setup(&m_sound, true, false);
        m_extractPosition =
            m_extractDecoder->decompress(nullptr, int32_t(std::min<uint64_t>(start, INT32_MAX)));
    }
    const int shift = soundformat::rateShift(format);
    return double(extractFrames(static_cast<Nerith::ByteArrayObject*>(target)->store(), frames >> shift)
                  << shift);
}

int64_t SoundObject::extractFrames(Nerith::ByteArray& target, int64_t frames) {
    const uint32_t format = uint32_t(m_sound.format);
    const int repeat = 1 << soundformat::rateShift(format);
    const bool wide = soundformat::is16Bit(format);
    const bool stereo = soundformat::isStereo(format);
    int64_t decoded = 0;
    while (decoded < frames) {
        const int32_t count = m_extractDecoder->decompress(
            m_extractBlock, int32_t(std::min<int64_t>(frames - decoded, kExtractBlockSamples)));
        if (count <= 0)
            break;
        m_extractPosition += count;
        decoded += count;
        for (int32_t f = 0; f < count; f++) {
            int32_t left;
            int32_t right;
            if (wide) {
                const auto* v = reinterpret_cast<const int16_t*>(m_extractBlock);
                left = v[stereo ? 2 * f : f];
                right = v[stereo ? 2 * f + 1 : f];
            } else {
                left = m_extractBlock[stereo ? 2 * f : f] * 256 - 32768;
                right = m_extractBlock[stereo ? 2 * f + 1 : f] * 256 - 32768;
            }
            // Held for each 44.1 kHz sample the frame stands for.
            for (int r = 0; r < repeat; r++) {
                target.writeFloatBits(std::bit_cast<uint32_t>(float(left) / 32768.0f));
                target.writeFloatBits(std::bit_cast<uint32_t>(float(right) / 32768.0f));
            }
        }
    }
    return decoded;
}

void SoundObject::loadCompressedDataFromByteArray(Nerith::ScriptInstance* bytes, uint32_t bytesLength) {
    PlayerToplevel* toplevel = PlayerToplevel::of(this);
    toplevel->checkNullParameter(bytes, "byteArray");
    Nerith::ByteArray& array = static_cast<Nerith::ByteArrayObject*>(bytes)->store();
    if (array.isSharedWithOthers())
        toplevel->throwPlayerErrorOfClass(Nerith::kBuiltinClassArgumentError, kErrorSharedByteArray);
    if (bytesLength == 0 || uint64_t(array.position()) + bytesLength > array.length())
        toplevel->throwPlayerErrorOfClass(Nerith::kBuiltinClassArgumentError, kErrorArgumentsTooLong);
    m_streaming = false;
    m_bytesLoaded = m_bytesTotal = bytesLength;
    dispatchLoadProgress();
    // A "progress" listener may have moved the position.
    const uint32_t start = array.position();
    // The bytes go through a piece of our own: an "id3" listener may change
    // the array meanwhile.
    uint8_t piece[kAppendPieceBytes];
    for (uint32_t done = 0; done < bytesLength;) {
        const uint32_t count = std::min(kAppendPieceBytes, bytesLength - done);
        if (uint64_t(start) + done + count > array.length())
            break;
        std::memcpy(piece, array.bytes() + start + done, count);
        if (!appendData(piece, int32_t(count))) {
            dispatchIOErrorEvent(this, playerCore()->playerString(kPlayerStringIoError), false, false,
                                 kErrorStreamError, nullptr);
            return;
        }
        done += count;
    }
    array.setPosition(start + bytesLength);
    m_sound.complete = 1;
    if (const int32_t samples = countMp3Samples())
        m_sound.sampleCount = samples;
    if (m_data != nullptr && id3::hasTrailingTag(m_data->data(), m_data->length()))
        dispatchId3();
}

bool SoundObject::appendData(const uint8_t* bytes, int32_t count) {
    if (count < 1)
        return true;
    bool leadingTag = false;
    {
        CriticalSectionHolder hold(&playerCore()->player()->globals()->soundLock);
        if (m_data == nullptr)
            m_data = new SoundDataBuffer();
        if (!m_data->append(bytes, count))
            return false;
        // The buffer may have moved: decoders follow the record's pointer.
        m_sound.dataMayMove = 1;
        if (m_sound.data != nullptr)
            m_sound.data = m_data->data() + m_dataStart;
        m_sound.dataLength = m_data->length() - m_dataStart;
        if (m_streaming)
            checkBuffering(count);
        if (m_sound.format == 0)
            leadingTag = findAudioStart();
    }
    if (leadingTag)
        dispatchId3();
    return true;
}

bool SoundObject::findAudioStart() {
    const uint8_t* data = m_data->data();
    const int32_t used = m_data->length();
    if (used < kLeadingTagProbeBytes)
        return false;
    bool announce = false;
    const int32_t tag = id3::leadingTagSize(data, used);
    if (tag < 0)
        return false;
    if (tag > 0 && !m_leadingTagSeen) {
        m_leadingTagSeen = true;
        m_dataStart = m_mp3ScanPosition = tag;
        m_mp3SampleTotal = 0;
        announce = id3::leadingTagVersion(data) > 2;
    }
    MpegAudioFrameInfo info;
    for (int32_t at = m_dataStart; at <= used - kFrameHeaderBytes; at++) {
        if (!MpegAudioDecoder::parseFrameInfo(data + at, &info))
            continue;
        m_mp3SampleRate = info.sampleRate;
        m_sound.format = kMp3DataFormat;
        m_sound.data = data + m_dataStart;
        m_sound.dataLength = used - m_dataStart;
        break;
    }
    return announce;
}

int32_t SoundObject::countMp3Samples() {
    if (m_data == nullptr)
        return 0;
    const uint8_t* data = m_data->data();
    const int32_t used = m_data->length();
    MpegAudioFrameInfo info;
    while (m_mp3ScanPosition <= used - kFrameHeaderBytes) {
        if (MpegAudioDecoder::parseFrameInfo(data + m_mp3ScanPosition, &info)) {
            m_mp3SampleTotal += info.samplesPerFrame;
            m_mp3ScanPosition += std::max(info.frameLengthBits / 8, 1);
        } else {
            m_mp3ScanPosition++;
        }
    }
    if (m_mp3SampleRate == 0 || m_mp3SampleRate == 44100)
        return int32_t(std::min<int64_t>(m_mp3SampleTotal, SoundRecord::kUnknownSampleCount - 1));
    const double samples44 = std::ceil(double(m_mp3SampleTotal) * 44100 / m_mp3SampleRate);
    return int32_t(std::min<double>(samples44, SoundRecord::kUnknownSampleCount - 1));
}

void SoundObject::dispatchId3() {
    dispatchSimpleEvent(this, playerCore()->playerString(kPlayerStringId3), false, false);
}

namespace {

// PCM samples of a ByteArray, as values on the 16-bit scale.
class ByteArrayFrames final : public PcmResampler::FrameReader {
public:
    ByteArrayFrames(Nerith::ByteArray& bytes, bool floats, bool stereo)
        : m_bytes(bytes), m_floats(floats), m_stereo(stereo) {}
    void read(float* left, float* right) override {
        *left = value();
        *right = m_stereo ? value() : *left;
    }

private:
    float value() {
        if (m_floats)
            return float(double(std::bit_cast<float>(m_bytes.readFloatBits())) * 32767.0);
        return float(int16_t(m_bytes.readUnsignedShort()));
    }

    Nerith::ByteArray& m_bytes;
    const bool m_floats;
    const bool m_stereo;
};

}  // namespace

void SoundObject::loadPCMFromByteArray(Nerith::ScriptInstance* bytes, uint32_t samples,
                                       Nerith::String* format, bool stereo, double sampleRate) {
    PlayerToplevel* toplevel = PlayerToplevel::of(this);
    toplevel->checkNullParameter(bytes, "byteArray");
    toplevel->checkNullParameter(format, "format");
    PlayerAvmCore* core = playerCore();
    Nerith::String* name = core->internString(format);
    const bool floats = name == core->internCString("float");
    if (!floats && name != core->internCString("short"))
        toplevel->throwPlayerErrorOfClass(Nerith::kBuiltinClassArgumentError, kErrorParameterOfWrongType);
    if (!(sampleRate > 1.0) || sampleRate > 96000.0)
        toplevel->throwPlayerErrorOfClass(Nerith::kBuiltinClassArgumentError, kErrorArgumentsTooLong);
    const int32_t version = core->player()->getContentVersion();
    if (version >= kPcmLimitVersion)
        g_pcmLimitApplies = true;
    const int64_t limit = g_pcmLimitApplies ? kPcmOutputLimit : kOlderPcmOutputLimit;
    const int64_t outFrames = int64_t(std::floor(double(samples) * PcmResampler::kOutputRate / sampleRate));
    if (outFrames * 4 >= limit) {
        if (version >= kPcmLimitVersion)
            toplevel->throwPlayerErrorOfClass(Nerith::kBuiltinClassArgumentError, kErrorTooManyPcmSamples);
        return;
    }
    Nerith::ByteArray& array = static_cast<Nerith::ByteArrayObject*>(bytes)->store();
    // Two bytes a value are checked, whatever the format: floats that are
    // not all there end the conversion with the array's end-of-file error.
    const int64_t need = int64_t(samples) * (stereo ? 2 : 1) * 2;
    if (samples == 0 || int64_t(array.position()) + need > int64_t(array.length()))
        toplevel->throwPlayerErrorOfClass(Nerith::kBuiltinClassArgumentError, kErrorArgumentsTooLong);
    m_streaming = false;
    m_bytesLoaded = m_bytesTotal = uint32_t(need);
    auto converted = std::make_unique<SoundDataBuffer>();
    auto* out = reinterpret_cast<int16_t*>(converted->allocate(int32_t(outFrames * 4)));
    ByteArrayFrames input(array, floats, stereo);
    PcmResampler(sampleRate).convert(input, samples, out, outFrames);
    replaceData(converted.release());
}

void SoundObject::replaceData(SoundDataBuffer* bytes) {
    SoundMix* mix = playerCore()->player()->globals()->getSoundMix();
    // A channel cannot go on decoding data that is gone.
    mix->stopSound(&m_sound);
    delete m_extractDecoder;
    m_extractDecoder = nullptr;
    m_extractPosition = 0;
    {
        CriticalSectionHolder hold(&mix->soundLock());
        delete m_data;
        m_data = bytes;
        m_dataStart = 0;
        m_sound.format = kPcmDataFormat;
        m_sound.data = bytes->data();
        m_sound.dataLength = bytes->length();
        m_sound.sampleCount = SoundRecord::kUnknownSampleCount;
        m_sound.complete = 1;
    }
    // The content bytes of an embedded sound are no longer this Sound's.
    RefCountedBuffer::release(m_dataBuffer);
    m_dataBuffer = nullptr;
}

// ---- Loading from a URL ----

SecurityContext* SoundObject::callerContext() {
    PlayerCodeContext* caller = PlayerToplevel::of(this)->currentPlayerContext();
    return caller != nullptr ? caller->securityContext() : nullptr;
}

void SoundObject::loadUrl(Nerith::ScriptInstance* stream, bool checkPolicyFile, double bufferTime) {
    PlayerToplevel* toplevel = PlayerToplevel::of(this);
    auto* request = static_cast<URLRequestObject*>(stream);
    m_bufferTime = m_bufferingTarget = bufferTime;
    if (request->hasDigest())
        toplevel->throwPlayerErrorOfClass(Nerith::kBuiltinClassIOError, kErrorDigestNotSupported);
    SecurityContext* caller = callerContext();
    const Nerith::UTF8Text url(request->getUrlWithData());
    URLStreamProvider::Request load;
    const bool resolved =
        load.url.set(url.c_str(), caller != nullptr ? &caller->getUrlResolution() : nullptr, 1);
    // Sounds come from the web and from local files, never from script.
    const UrlKind kind = load.url.kind;
    if (!resolved || isScriptScheme(url.c_str()) ||
        !(kind == kUrlHttp || kind == kUrlLocalFile || kind == kUrlApp || kind == kUrlAppStorage)) {
        toplevel->throwPlayerErrorOfClass(
            Nerith::kBuiltinClassSecurityError, kErrorSandboxAccessDenied,
            {toplevel->errorArg("Sound.load"), toplevel->errorArg(caller != nullptr ? caller->getUrl() : ""),
             toplevel->errorArg(url.c_str())});
    }
    std::string headerText;
    if (request->buildHeaderText(headerText))
        load.headerText = headerText;
    load.method = request->methodText();
    load.userAgent = request->userAgentText();
    load.binaryBody = request->getBody(load.body);
    // The sandbox's rules for a stream from that URL: a body that may carry
    // a file upload leaves only from privileged code. The upload meets the
    // host's grant too when the stream starts.
    bool upload = false;
    if (!load.body.empty()) {
        Nerith::String* contentType = request->get_contentType();
        const std::string type = contentType != nullptr ? Nerith::UTF8Text(contentType).c_str() : "";
        upload = (checkMultipartBody(type.c_str(), load.body.data(), int32_t(load.body.size())) & 1) != 0;
    }
    const int32_t verdict = playerCore()->player()->checkUrlScheme(load.url.url.c_str(), caller,
                                                                   CorePlayer::kRequestStream, upload);
    if (verdict != CorePlayer::kUrlCheckAllowed)
        throwUrlAccessError(toplevel, verdict, "Sound.load", caller != nullptr ? caller->getUrl() : "",
                            load.url.url.c_str());
    load.requesterVersion = caller != nullptr ? caller->swfVersion() : 0;
    load.followRedirects = request->followRedirects();
    load.useCache = request->useCache();

    CorePlayer* player = playerCore()->player();
    m_checkPolicyFile = checkPolicyFile;
    m_streaming = true;
    m_bufferCheckCountdown = kBufferCheckBytes;
    {
        CriticalSectionHolder hold(&player->globals()->soundLock);
        m_sound.complete = 0;
        m_sound.starved = 1;
    }
    m_loader = new SoundStreamLoader(player, this);
    m_loader->setRequest(load, caller != nullptr ? std::make_unique<UrlStreamSecurity>(
                                                       player->gc(), caller, UrlStreamSecurity::kLocalRules)
                                                 : nullptr);
    m_loader->startSoon(checkPolicyFile);
    TXgc::GC* gc = player->gc();
    m_contentContext.set(
        TXgc::GCBase::of(this), this,
        player->securityContexts().getContextForContent(gc, load.url, load.requesterVersion));
}

void SoundObject::forgetLoader(SoundStreamLoader* loader) {
    if (m_loader == loader)
        m_loader = nullptr;
}

void SoundObject::onLoadOpened() {
    dispatchSimpleEvent(this, playerCore()->playerString(kPlayerStringOpen), false, false);
}

void SoundObject::onLoadLength(int64_t expectedLength) {
    m_bytesTotal = expectedLength < 0 ? 0 : uint32_t(std::min<int64_t>(expectedLength, UINT32_MAX));
    dispatchLoadProgress();
}

bool SoundObject::onLoadData(const uint8_t* bytes, int32_t count) {
    if (!appendData(bytes, count))
        return false;
    m_bytesLoaded += uint32_t(std::max(count, 0));
    dispatchLoadProgress();
    return true;
}

void SoundObject::dispatchLoadProgress() {
    PlayerScript::PlayerAvmCore* core = playerCore();
    dispatchProgressEvent(this, core->internCString("progress"), false, false, m_bytesLoaded, m_bytesTotal);
}

bool SoundObject::onLoadFinalUrl(const char* url, const UrlResolution& requested,
                                 SecurityContext* requester) {
    // The final URL keeps the query that was asked for; an "mhtml:" URL
    // stops before its part's '!'.
    std::string final = url;
    const char* asked = requested.url.c_str();
    if (const char* query = asked != nullptr ? std::strchr(asked, '?') : nullptr)
        final = final.substr(0, final.find('?')) + query;
    if (const size_t mhtml = final.find("mhtml:"); mhtml != std::string::npos)
        final = final.substr(mhtml, final.find('!', mhtml) - mhtml);
    m_url.set(this, core()->newStringUTF8(final.c_str()));
    UrlResolution resolved;
    if (!resolved.set(final.c_str()))
        return false;
    CorePlayer* player = playerCore()->player();
    m_contentContext.set(TXgc::GCBase::of(this), this,
                         player->securityContexts().getContextForContent(
                             player->gc(), resolved, m_contentContext ? m_contentContext->swfVersion() : 0));
    const char* host = resolved.host.c_str();
    const char* askedHost = requested.host.c_str();
    m_redirectInaccessible =
        (host == nullptr) != (askedHost == nullptr) || (host != nullptr && strcasecmp(host, askedHost) != 0);
    if (player->securityContexts().refusesFinalUrl(requester, requested, resolved)) {
        player->notifyDebuggerSecurityError(final.c_str(), requester->getUrl(), kRefusedRedirectNotice);
        return false;
    }
    return true;
}

void SoundObject::onLoadComplete() {
    {
        // All of it is there: nothing is buffering any more.
        CriticalSectionHolder hold(&playerCore()->player()->globals()->soundLock);
        m_sound.complete = 1;
        m_sound.starved = 0;
    }
    if (const int32_t samples = countMp3Samples()) {
        CriticalSectionHolder hold(&playerCore()->player()->globals()->soundLock);
        m_sound.sampleCount = samples;
    }
    if (m_data != nullptr && id3::hasTrailingTag(m_data->data(), m_data->length()))
        dispatchId3();
    dispatchSimpleEvent(this, playerCore()->playerString(kPlayerStringComplete), false, false);
}

void SoundObject::onLoadFailed() {
    PlayerAvmCore* core = playerCore();
    if (core->player()->isClosing() || core->player()->isTearingDown())
        return;
    dispatchIOErrorEvent(this, core->playerString(kPlayerStringIoError), false, false, kErrorStreamError,
                         m_url ? m_url.value() : nullptr);
}

void SoundObject::onLoadRefused(int32_t errorId, const std::string& requesterUrl, const std::string& targetUrl) {
    PlayerAvmCore* core = playerCore();
    if (core->player()->isClosing() || core->player()->isTearingDown())
        return;
    dispatchSecurityErrorEvent(this, errorId, core->newStringUTF8(requesterUrl.c_str()),
                               core->newStringUTF8(targetUrl.c_str()));
}

void SoundObject::checkBuffering(int32_t count) {
    m_bufferCheckCountdown -= count;
    if (m_sound.starved && m_bufferCheckCountdown > 0)
        return;
    const double length = get_length();
    if (m_sound.starved && length < m_bufferingTarget)
        return;
    m_sound.starved = 0;
    m_bufferCheckCountdown = kBufferCheckBytes;
    m_bufferingTarget = length + m_bufferTime;
}

void SoundObject::close() {
    if (m_loader == nullptr)
        PlayerToplevel::of(this)->throwPlayerErrorOfClass(Nerith::kBuiltinClassIOError, kErrorStreamNotOpen);
    m_loader->close();
}

bool SoundObject::get_isBuffering() {
    CriticalSectionHolder hold(&playerCore()->player()->globals()->soundLock);
    return m_sound.starved != 0;
}

bool SoundObject::get_isURLInaccessible() {
    if (!m_contentContext)
        return true;
    SecurityContext* caller = callerContext();
    if (caller == nullptr || caller == m_contentContext || caller->canAccess(m_contentContext, 0))
        return false;
    return m_redirectInaccessible;
}

Nerith::String* SoundObject::get_url() {
    if (!get_isURLInaccessible())
        return m_url.value();
    // Only the scheme and host of a URL the caller may not see.
    UrlResolution resolved;
    UrlResolution schemeAndHost;
    if (!m_url || !resolved.set(Nerith::UTF8Text(m_url.value()).c_str()) ||
        !resolved.getSchemeAndHost(schemeAndHost) || schemeAndHost.url.c_str() == nullptr)
        return core()->emptyString();
    return core()->newStringUTF8(schemeAndHost.url.c_str());
}

double SoundObject::get_length() {
    if (m_sound.sampleCount == SoundRecord::kUnknownSampleCount) {
        // Data still arriving: what its frames hold so far.
        if (m_sound.format == 0 || m_sound.complete)
            return 0;
        const int32_t samples = countMp3Samples();
        return playerCore()->player()->getContentVersion() >= 10 ? samples / 44.1
                                                                 : double(samples) * 1000 / m_mp3SampleRate;
    }
    if (m_mp3SampleRate != 0)
        return double(m_sound.sampleCount) * 1000 / 44100;
    const int64_t samples44 = int64_t(m_sound.sampleCount)
                              << soundformat::rateShift(uint32_t(m_sound.format));
    return double(samples44) / 44.1;
}

Nerith::ScriptInstance* SoundObject::get_id3() {
    PlayerToplevel* toplevel = PlayerToplevel::of(this);
    Nerith::ClassClosure* cls = toplevel->playerClass(PlayerLibraryAbc::ID3Info::kClassId);
    Nerith::TaggedValue argv[] = {cls->toValue()};
    Nerith::ScriptInstance* info = Nerith::scriptObjectOf(cls->construct(0, argv));
    PlayerCodeContext* caller = toplevel->currentPlayerContext();
    SecurityContext* callerContext = caller != nullptr ? caller->securityContext() : nullptr;
    if (callerContext != nullptr && callerContext != m_contentContext &&
        !callerContext->canAccess(m_contentContext, 0)) {
        toplevel->throwPlayerErrorOfClass(
            Nerith::kBuiltinClassSecurityError, kErrorSandboxAccessDenied,
            {toplevel->errorArg("Sound.id3"), toplevel->errorArg(callerContext->getUrl()),
             toplevel->errorArg(m_contentContext ? m_contentContext->getUrl() : "")});
    }
    // Tags are read from loaded MP3 data only (ID3v1 at its end, ID3v2 at
    // its start, which wins): an embedded sound has none.
    if (!hasData() || m_data == nullptr || (uint32_t(m_sound.format) & 0xFF70) != 0x20)
        return info;
    std::vector<id3::Field> fields;
    if (m_sound.complete)
        id3::readTrailingTag(m_data->data(), m_data->length(), fields);
    const size_t firstLeading = fields.size();
    id3::readLeadingTag(m_data->data(), m_data->length(), fields);
    Nerith::ArrayObject* comments = nullptr;
    for (size_t i = 0; i < fields.size(); i++) {
        const id3::Field& field = fields[i];
        const Nerith::TaggedValue text = Nerith::stringValue(core()->newStringUTF8(field.text.c_str()));
        const bool leading = i >= firstLeading;
        const char* property = leading ? nullptr : field.name.c_str();
        for (const auto& known : kId3Properties) {
            if (leading && field.name == known.frame)
                property = known.property;
        }
        if (property != nullptr)
            toplevel->setPublicProperty(info->toValue(), core()->internCString(property), text);
        if (!leading)
            continue;
        if (field.name != "COMM") {
            toplevel->setPublicProperty(info->toValue(), core()->internCString(field.name.c_str()), text);
            continue;
        }
        if (comments == nullptr) {
            comments = Nerith::ArrayClass::ofToplevel(toplevel)->newArray();
            toplevel->setPublicProperty(info->toValue(), core()->internCString("COMM"), comments->toValue());
        }
        Nerith::TaggedValue value = text;
        comments->push(&value, 1);
    }
    return info;
}

}  // namespace PlayerScript
