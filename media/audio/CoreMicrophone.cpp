#include "media/audio/CoreMicrophone.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "media/audio/IOSMicrophoneInput.h"
#include "media/audio/MicrophoneFormat.h"
#include "media/audio/MicrophoneReceiver.h"
#include "media/audio/StreamAudioRegistry.h"
#include "media/audio/codecs/G711.h"
#include "media/audio/codecs/NellymoserCodec.h"
#include "net/stream/MediaMessage.h"
#include "platform/ios/system/PlatformClock.h"
#include "player/util/TRandomFast.h"

namespace {

namespace mf = microphone_format;

int32_t samplesPerBlock(int32_t format, int32_t framesPerPacket) {
    switch (static_cast<uint8_t>(format)) {
        case mf::kNellymoser5:
        case mf::kNellymoser8: return 256;
        case mf::kNellymoser11: return 512;
        case mf::kNellymoser16: return 768;
        case mf::kNellymoser22: return 1024;
        case mf::kNellymoser44: return 2048;
        case mf::kSpeex: return 320 * framesPerPacket;
        default: return 80 * framesPerPacket;  // G.711
    }
}

int32_t snapRate(int32_t kilohertz) {
    if (kilohertz <= 5)
        return 5;
    if (kilohertz <= 8)
        return 8;
    if (kilohertz <= 11)
        return 11;
    if (kilohertz <= 16)
        return 16;
    if (kilohertz <= 22)
        return 22;
    return 44;
}

uint8_t nellymoserFormat(int32_t kilohertz) {
    switch (kilohertz) {
        case 5: return mf::kNellymoser5;
        case 8: return mf::kNellymoser8;
        case 11: return mf::kNellymoser11;
        case 16: return mf::kNellymoser16;
        case 22: return mf::kNellymoser22;
        default: return mf::kNellymoser44;
    }
}

int32_t rateOfFormat(uint8_t header) {
    switch (header) {
        case mf::kNellymoser16:
        case mf::kSpeex: return 16;
        case mf::kNellymoser8:
        case mf::kPcma:
        case mf::kPcmu: return 8;
        default: break;
    }
    static const int32_t kRates[4] = {5, 11, 22, 44};
    return kRates[(header >> 2) & 3];
}

}  // namespace

CoreMicrophone::CoreMicrophone(int32_t index, const char* name, int32_t gainSetting, bool echoSetting)
    : m_index(index), m_name(name != nullptr ? name : "") {
    for (int16_t& value : m_comfortNoise)
        value = static_cast<int16_t>(static_cast<int16_t>(integerNoise(getMillisecondsSinceStart())) % 3);
    speex_bits_init(&m_bits);
    if (gainSetting >= 1) {
        m_gain = std::min(gainSetting, 100);
        m_gainFactor = static_cast<float>(std::pow(10.0, m_gain / 50 - 1));
    }
    m_echoSuppression.store(echoSetting);
    // Rate 11 first: its format is the one capture falls back to.
    setRate(11);
    m_lastWorkingFormat = m_pendingFormat;
    setRate(8);
}

CoreMicrophone::~CoreMicrophone() {
    m_captureThread.stop(kStopMilliseconds);
    {
        CriticalSectionHolder hold(&m_encoderLock);
        if (m_nellymoser != nullptr)
            destroyEncoder(&m_nellymoser);
    }
    destroySpeex();
    speex_bits_destroy(&m_bits);
    delete m_input.exchange(nullptr);
}

void CoreMicrophone::setSilenceLevel(double level, int32_t timeout) {
    CriticalSectionHolder hold(&m_settingsLock);
    m_silenceLevel = std::clamp(level, 0.0, 100.0);
    m_silenceTimeout = timeout == -1 ? 2000 : std::max(timeout, 0);
}

int32_t CoreMicrophone::formatForCodec() {
    if (m_codec == "speex") {
        m_rate = 16;
        return mf::kSpeex;
    }
    if (m_codec == "pcmu" || m_codec == "pcma") {
        m_rate = 8;
        return m_codec == "pcmu" ? mf::kPcmu : mf::kPcma;
    }
    return nellymoserFormat(m_rate);
}

void CoreMicrophone::setRate(int32_t kilohertz) {
    {
        CriticalSectionHolder hold(&m_encoderLock);
        if (m_nellymoser != nullptr)
            destroyEncoder(&m_nellymoser);
    }
    CriticalSectionHolder hold(&m_settingsLock);
    m_rate = snapRate(kilohertz);
    m_pendingFormat = formatForCodec();
}

int CoreMicrophone::setCodec(const char* name) {
    std::string lower(name);
    for (char& c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (lower != "speex" && lower != "nellymoser" && lower != "pcma" && lower != "pcmu")
        return 1;
    int32_t rate;
    {
        CriticalSectionHolder hold(&m_settingsLock);
        if (lower == m_codec)
            return 0;
        m_codec = lower;
        rate = m_rate;
    }
    setRate(rate);
    return 0;
}

void CoreMicrophone::setGain(double gain) {
    CriticalSectionHolder hold(&m_settingsLock);
    if (gain < 0.001) {
        m_gain = 0;
        m_gainFactor = 0;
        return;
    }
    m_gain = std::min(gain, 100.0);
    m_gainFactor = static_cast<float>(std::pow(10.0, m_gain / 50 - 1));
}

void CoreMicrophone::setUseEchoSuppression(bool on, bool byScript) {
    CriticalSectionHolder hold(&m_settingsLock);
    if (byScript) {
        m_echoSuppression.store(on);
        m_echoNotSetByScript = false;
    } else if (m_echoNotSetByScript) {
        m_echoSuppression.store(on);
    }
}

void CoreMicrophone::setFramesPerPacket(int32_t frames) {
    CriticalSectionHolder hold(&m_settingsLock);
    if (m_codec == "nellymoser")
        return;
    m_framesPerPacket = std::clamp(frames, 1, 8);
    m_pendingFormat = formatForCodec();
}

void CoreMicrophone::setEncodeQuality(int32_t quality) {
    CriticalSectionHolder hold(&m_settingsLock);
    if (m_codec == "speex")
        m_encodeQuality = std::clamp(quality, 0, 10);
}

void CoreMicrophone::setNoiseSuppressionLevel(int32_t decibels) {
    CriticalSectionHolder hold(&m_settingsLock);
    if (m_codec == "speex")
        m_noiseSuppression = decibels < 1 ? decibels : 0;
}

void CoreMicrophone::setEnableVAD(int32_t vad) {
    CriticalSectionHolder hold(&m_settingsLock);
    if (m_codec == "speex")
        m_vad = vad;
}

int32_t CoreMicrophone::activityLevel() {
    const float level = m_activityLevel.load();
    if (level < 0)
        return -1;
    return static_cast<int32_t>(std::min(100.0, level * 100.0 / m_maximumLevel.load()));
}

#define SETTINGS_GETTER(type, name, field)           \
    type CoreMicrophone::name() {                     \
        CriticalSectionHolder hold(&m_settingsLock); \
        return field;                                 \
    }
SETTINGS_GETTER(int32_t, rate, m_rate)
SETTINGS_GETTER(double, gain, m_gain)
SETTINGS_GETTER(float, gainFactor, m_gainFactor)
SETTINGS_GETTER(double, silenceLevel, m_silenceLevel)
SETTINGS_GETTER(int32_t, silenceTimeout, m_silenceTimeout)
SETTINGS_GETTER(bool, useEchoSuppression, m_echoSuppression.load())
SETTINGS_GETTER(std::string, codec, m_codec)
SETTINGS_GETTER(int32_t, framesPerPacket, m_framesPerPacket)
SETTINGS_GETTER(int32_t, encodeQuality, m_encodeQuality)
SETTINGS_GETTER(int32_t, noiseSuppressionLevel, m_noiseSuppression)
SETTINGS_GETTER(int32_t, enableVAD, m_vad)
SETTINGS_GETTER(int32_t, pendingFormat, m_pendingFormat)
#undef SETTINGS_GETTER

void CoreMicrophone::addReceiver(MicrophoneReceiver* receiver) {
    CriticalSectionHolder hold(&m_receiverLock);
    m_receivers.insert(m_receivers.begin(), receiver);
}

void CoreMicrophone::removeReceiver(MicrophoneReceiver* receiver) {
    CriticalSectionHolder hold(&m_receiverLock);
    m_receivers.erase(std::remove(m_receivers.begin(), m_receivers.end(), receiver), m_receivers.end());
}

void CoreMicrophone::updateCapture(bool removing) {
    int32_t demand = 0;
    bool sampleData = false;
    {
        CriticalSectionHolder hold(&m_receiverLock);
        for (MicrophoneReceiver* receiver : m_receivers) {
            demand += receiver->demand();
            if (receiver->wantsSampleData()) {
                ++demand;
                sampleData = true;
            }
        }
    }
    if (sampleData != m_sampleDataWanted.load()) {
        m_sampleDataWanted.store(sampleData);
        CriticalSectionHolder hold(&m_sampleLock);
        m_sampleStore.clear();
        m_samplesTotal = 0;
    }
    const bool running = m_captureThread.isRunning();
    if (demand < (removing ? 2 : 1)) {
        if (running)
            m_captureThread.stop(kStopMilliseconds);
    } else if (!running) {
        startSafeThread(&m_captureThread, &CoreMicrophone::captureMain, this, TSafeThread::kRaisedSchedulingKind,
                        "microphone capture");
    }
}

void CoreMicrophone::takeSamples(std::vector<int16_t>* samples, int64_t* total) {
    CriticalSectionHolder hold(&m_sampleLock);
    samples->resize(m_sampleStore.size() / 2);
    if (!m_sampleStore.empty())
        std::memcpy(samples->data(), m_sampleStore.data(), m_sampleStore.size());
    m_sampleStore.clear();
    *total = m_samplesTotal;
}

int32_t CoreMicrophone::setUpRecord(int32_t format) {
    m_record.reset();
    m_record.format = format;
    m_record.sampleCount = samplesPerBlock(format, m_framesPerPacket);
    return m_record.sampleCount * 2;
}

bool CoreMicrophone::openCapture() {
    CriticalSectionHolder hold(&m_settingsLock);
    if (m_pendingFormat != -1)
        setUpRecord(m_pendingFormat);
    MicrophoneInput* input = m_input.load();
    if (input == nullptr) {
        input = new IOSMicrophoneInput(this);
        m_input.store(input);
        m_maximumLevel.store(input->maximumLevel());
    }
    bool opened = input->open(m_record.sampleCount * 2) != 0;
    if (opened && m_pendingFormat != -1) {
        m_lastWorkingFormat = m_pendingFormat;
    } else if (!opened) {
        setUpRecord(m_lastWorkingFormat);
        opened = input->open(m_record.sampleCount * 2) != 0;
    }
    m_pendingFormat = -1;
    if (!opened)
        return false;
    m_rate = rateOfFormat(static_cast<uint8_t>(m_record.format));
    m_captureBuffer.assign(static_cast<size_t>(m_record.sampleCount), 0);
    return true;
}

void CoreMicrophone::closeCapture() {
    MicrophoneInput* input = m_input.exchange(nullptr);
    if (input != nullptr) {
        input->close();
        delete input;
    }
    m_captureBuffer.clear();
    m_captureBuffer.shrink_to_fit();
    m_timingBase.store(0);
    m_samplesSinceBase = 0;
}

void CoreMicrophone::captureMain(void* microphone) { static_cast<CoreMicrophone*>(microphone)->captureLoop(); }

void CoreMicrophone::captureLoop() {
    if (!openCapture()) {
        closeCapture();
        m_activityLevel.store(-1);
        return;
    }
    m_silent.store(true);
    m_hasSilenceStart = false;
    for (;;) {
        int gotData = 0;
        int reserved = 0;
        MicrophoneInput* input = m_input.load();
        if (input == nullptr || input->read(m_captureBuffer.data(), &gotData, &reserved) == 0)
            break;
        if (!gotData)
            continue;
        bool reopened = false;
        bool failed = false;
        {
            CriticalSectionHolder hold(&m_settingsLock);
            if (m_pendingFormat != -1) {
                closeCapture();
                failed = !openCapture();
                reopened = true;
            }
        }
        if (failed)
            break;
        if (reopened)
            continue;
        const int32_t count = m_record.sampleCount;
        double meanAbsolute = 0;
        applyGain(m_captureBuffer.data(), count, &meanAbsolute);
        m_streamTime = blockTime(count);
        decideSpeech(meanAbsolute);
        const bool silent = m_silent.load();
        if (m_sampleDataWanted.load())
            storeSamples(m_captureBuffer.data(), count, silent);
        if (silent)
            m_timingBase.store(0);
        else
            encodeAndDeliver(m_captureBuffer.data(), count);
    }
    closeCapture();
    m_activityLevel.store(-1);
}

void CoreMicrophone::applyGain(int16_t* samples, int32_t count, double* meanAbsolute) {
    double damping = 1;
    if (m_echoSuppression.load() && !StreamAudioRegistry::shared().allEnded())
        damping = 0.5;
    float factor;
    {
        CriticalSectionHolder hold(&m_settingsLock);
        factor = m_gainFactor;
    }
    double sum = 0;
    for (int32_t i = 0; i < count; ++i) {
        const double value = std::trunc(damping * factor * samples[i]);
        samples[i] = static_cast<int16_t>(std::clamp(value, -32768.0, 32767.0));
        sum += std::abs(static_cast<int32_t>(samples[i]));
    }
    *meanAbsolute = count > 0 ? sum / count : 0;
    m_activityLevel.store(static_cast<float>(*meanAbsolute / damping));
}

int32_t CoreMicrophone::blockTime(int32_t count) {
    const int32_t now = getMillisecondsSinceStart();
    const int32_t t = std::max(m_streamTime, now);
    int32_t time = t;
    const int32_t base = m_timingBase.load();
    const int32_t rate = mf::captureRate(static_cast<uint8_t>(m_record.format));
    // samples × 1000 overflows 32 bits after about half a day at 44 kHz.
    const int32_t due =
        base + static_cast<int32_t>(static_cast<int64_t>(m_samplesSinceBase) * 1000 / rate);
    if (base != 0 && t < due) {
        time = due;
    } else {
        m_timingBase.store(t);
        m_samplesSinceBase = 0;
    }
    m_samplesSinceBase += count;
    return time;
}

void CoreMicrophone::decideSpeech(double meanAbsolute) {
    double threshold;
    int32_t timeout;
    {
        CriticalSectionHolder hold(&m_settingsLock);
        threshold = m_silenceLevel * m_maximumLevel.load() / 100;
        timeout = m_silenceTimeout;
    }
    if (meanAbsolute >= threshold) {
        m_hasSilenceStart = false;
        if (m_silent.exchange(false))
            notifyActivity();
        return;
    }
    if (m_silent.load())
        return;
    if (!m_hasSilenceStart) {
        m_hasSilenceStart = true;
        m_silenceStart = m_streamTime;
        return;
    }
    if (elapsedMillisecondsSince(m_silenceStart, m_streamTime) < timeout)
        return;
    m_silent.store(true);
    notifyActivity();
    MediaMessage* empty = MediaMessage::create(0);
    empty->setType(MediaMessage::kTypeAudio);
    empty->setTimestamp(static_cast<uint32_t>(m_streamTime));
    deliver(empty);
}

void CoreMicrophone::notifyActivity() {
    CriticalSectionHolder hold(&m_receiverLock);
    for (MicrophoneReceiver* receiver : m_receivers)
        receiver->activityChanged();
}

void CoreMicrophone::storeSamples(const int16_t* samples, int32_t count, bool silent) {
    CriticalSectionHolder hold(&m_sampleLock);
    m_samplesTotal += count;
    if (silent)
        return;
    const int32_t bytes = count * 2;
    if (m_storeCapacity == 0)
        m_storeCapacity = 4 * bytes;
    const int32_t needed = static_cast<int32_t>(m_sampleStore.size()) + bytes;
    while (needed > m_storeCapacity && m_storeCapacity <= kSampleStoreLimit)
        m_storeCapacity *= 2;
    if (needed > m_storeCapacity)
        return;  // the script is not draining: the block is dropped
    const auto* begin = reinterpret_cast<const uint8_t*>(samples);
    m_sampleStore.insert(m_sampleStore.end(), begin, begin + bytes);
}

void CoreMicrophone::encodeAndDeliver(const int16_t* samples, int32_t count) {
    const auto header = static_cast<uint8_t>(m_record.format);
    MediaMessage* packet = nullptr;
    if (header >= 0x40 && header <= 0x6F) {
        packet = encodeNellymoser(samples, count, header);
    } else {
        CriticalSectionHolder hold(&m_settingsLock);
        if (m_pendingFormat != -1)
            return;
        if (header == mf::kPcma || header == mf::kPcmu)
            packet = encodeG711(samples, header);
        else if (header == mf::kSpeex)
            packet = encodeSpeex(m_captureBuffer.data());
    }
    if (packet == nullptr)
        return;
    packet->setType(MediaMessage::kTypeAudio);
    packet->setTimestamp(static_cast<uint32_t>(m_streamTime));
    deliver(packet);
}

MediaMessage* CoreMicrophone::encodeNellymoser(const int16_t* samples, int32_t count, uint8_t header) {
    CriticalSectionHolder hold(&m_encoderLock);
    if (m_nellymoser == nullptr && createEncoder(&m_nellymoser) != nellymoser::kOk)
        return nullptr;
    const int32_t blocks = count / nellymoser::kBlockSamples;
    MediaMessage* packet = MediaMessage::create(static_cast<uint32_t>(1 + blocks * nellymoser::kBlockBytes));
    if (!packet->setLength(static_cast<uint32_t>(1 + blocks * nellymoser::kBlockBytes))) {
        MediaMessage::release(packet);
        return nullptr;
    }
    uint8_t* out = packet->data();
    out[0] = header;
    for (int32_t i = 0; i < blocks; ++i) {
        int16_t block[nellymoser::kBlockSamples];
        std::memcpy(block, samples + i * nellymoser::kBlockSamples, sizeof block);
        NellymoserBlock arguments{};
        arguments.samples = block;
        arguments.sampleCount = nellymoser::kBlockSamples;
        arguments.codedBuffer = out + 1 + i * nellymoser::kBlockBytes;
        arguments.bufferSize = nellymoser::kBlockBytes;
        if (encodeBlock(m_nellymoser, &arguments) != nellymoser::kOk) {
            MediaMessage::release(packet);
            return nullptr;
        }
    }
    return packet;
}

MediaMessage* CoreMicrophone::encodeG711(const int16_t* samples, uint8_t header) {
    const int32_t count = 80 * m_framesPerPacket;
    MediaMessage* packet = MediaMessage::create(static_cast<uint32_t>(1 + count));
    if (!packet->setLength(static_cast<uint32_t>(1 + count))) {
        MediaMessage::release(packet);
        return nullptr;
    }
    uint8_t* out = packet->data();
    out[0] = header;
    for (int32_t i = 0; i < count; ++i)
        out[1 + i] = header == mf::kPcma ? linearToAlaw(samples[i]) : linearToUlaw(samples[i]);
    return packet;
}

void CoreMicrophone::destroySpeex() {
    if (m_speex != nullptr)
        speex_encoder_destroy(m_speex);
    if (m_preprocessor != nullptr)
        speex_preprocess_state_destroy(m_preprocessor);
    m_speex = nullptr;
    m_preprocessor = nullptr;
}

MediaMessage* CoreMicrophone::encodeSpeex(int16_t* samples) {
    if (m_speex != nullptr) {
        spx_int32_t rate = 0;
        speex_encoder_ctl(m_speex, SPEEX_GET_SAMPLING_RATE, &rate);
        if (rate != m_rate * 1000)
            destroySpeex();
    }
    if (m_speex == nullptr) {
        m_speex = speex_encoder_init(m_rate == 8 ? &speex_nb_mode : &speex_wb_mode);
        if (m_speex == nullptr)
            return nullptr;
        spx_int32_t frameSize = 0;
        spx_int32_t rate = 0;
        speex_encoder_ctl(m_speex, SPEEX_GET_FRAME_SIZE, &frameSize);
        speex_encoder_ctl(m_speex, SPEEX_GET_SAMPLING_RATE, &rate);
        m_speexFrameSize = frameSize;
        m_preprocessor = speex_preprocess_state_init(frameSize, rate);
        spx_int32_t on = 1;
        speex_preprocess_ctl(m_preprocessor, SPEEX_PREPROCESS_SET_DENOISE, &on);
        speex_preprocess_ctl(m_preprocessor, SPEEX_PREPROCESS_SET_DEREVERB, &on);
    }
    spx_int32_t quality = m_encodeQuality;
    spx_int32_t vad = m_vad;
    spx_int32_t suppression = m_noiseSuppression;
    speex_encoder_ctl(m_speex, SPEEX_SET_QUALITY, &quality);
    speex_encoder_ctl(m_speex, SPEEX_SET_VAD, &vad);
    speex_preprocess_ctl(m_preprocessor, SPEEX_PREPROCESS_SET_NOISE_SUPPRESS, &suppression);
    speex_bits_reset(&m_bits);
    // Only the narrowband and wideband modes are made: their frames fit the
    // block and the comfort noise.
    const int32_t frames = std::min(m_framesPerPacket, m_record.sampleCount / m_speexFrameSize);
    for (int32_t f = 0; f < frames; ++f) {
        int16_t* frame = samples + f * m_speexFrameSize;
        if (m_noiseSuppression < 0)
            speex_preprocess_run(m_preprocessor, frame);
        double square = 0;
        for (int32_t i = 0; i < m_speexFrameSize; ++i)
            square += static_cast<double>(frame[i]) * frame[i];
        if (square / m_speexFrameSize < 3 && m_speexFrameSize <= kComfortNoiseSamples)
            std::memcpy(frame, m_comfortNoise, static_cast<size_t>(m_speexFrameSize) * 2);
        speex_encode_int(m_speex, frame, &m_bits);
    }
    const int32_t bytes = speex_bits_nbytes(&m_bits);
    MediaMessage* packet = MediaMessage::create(static_cast<uint32_t>(1 + bytes));
    if (!packet->setLength(static_cast<uint32_t>(1 + bytes))) {
        MediaMessage::release(packet);
        return nullptr;
    }
    packet->data()[0] = mf::kSpeex;
    speex_bits_write(&m_bits, reinterpret_cast<char*>(packet->data() + 1), bytes);
    return packet;
}

void CoreMicrophone::deliver(MediaMessage* packet) {
    CriticalSectionHolder hold(&m_receiverLock);
    MicrophoneReceiver* last = nullptr;
    for (MicrophoneReceiver* receiver : m_receivers) {
        if (receiver->demand() == 0)
            continue;
        if (last != nullptr)
            last->deliver(packet->clone(nullptr), m_streamTime);
        last = receiver;
    }
    if (last != nullptr)
        last->deliver(packet, m_streamTime);
    else
        MediaMessage::release(packet);
}
