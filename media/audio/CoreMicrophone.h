// CoreMicrophone: the engine side of one microphone device. It owns the
// settings scripts expose, runs a capture thread that reads 16-bit mono
// blocks from the platform input, applies gain and echo suppression,
// measures the activity level, tells speech from silence, encodes speech
// (Nellymoser, G.711 or Speex), stamps each packet with a stream time and
// hands it to its receivers; it keeps the raw samples for "sampleData".
//
// Setters run on the script thread and only record a pending format; the
// capture thread applies it before its next block. They meet under the
// settings lock; the flags both threads read are atomics.
#pragma once

#include <speex/speex.h>
#include <speex/speex_bits.h>
#include <speex/speex_preprocess.h>

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "media/audio/SoundRecord.h"
#include "platform/ios/system/PlatformCriticalSection.h"
#include "platform/ios/system/TSafeThread.h"

class MediaMessage;
class MicrophoneInput;
class MicrophoneReceiver;
struct NellymoserCodec;

class CoreMicrophone {
public:
    static constexpr int32_t kComfortNoiseSamples = 320;
    static constexpr int32_t kSampleStoreLimit = 2048000;
    static constexpr uint32_t kStopMilliseconds = 2000;

    // `gainSetting` and `echoSetting` are the local settings' values.
    CoreMicrophone(int32_t index, const char* name, int32_t gainSetting, bool echoSetting);
    ~CoreMicrophone();
    CoreMicrophone(const CoreMicrophone&) = delete;
    CoreMicrophone& operator=(const CoreMicrophone&) = delete;

    void setSilenceLevel(double level, int32_t timeout);
    void setRate(int32_t kilohertz);
    // 0 known, 1 unknown (nothing changes).
    int setCodec(const char* name);
    void setGain(double gain);
    void setUseEchoSuppression(bool on, bool byScript);
    void setFramesPerPacket(int32_t frames);
    void setEncodeQuality(int32_t quality);
    void setNoiseSuppressionLevel(int32_t decibels);
    void setEnableVAD(int32_t vad);

    int32_t activityLevel();
    int32_t rate();
    double gain();
    float gainFactor();
    double silenceLevel();
    int32_t silenceTimeout();
    bool useEchoSuppression();
    std::string codec();
    int32_t framesPerPacket();
    int32_t encodeQuality();
    int32_t noiseSuppressionLevel();
    int32_t enableVAD();
    int32_t index() const { return m_index.load(); }
    void setIndex(int32_t index) { m_index.store(index); }
    const std::string& name() const { return m_name; }
    // The pending format, or the one capture uses.
    int32_t pendingFormat();
    bool isSilent() const { return m_silent.load(); }
    bool isCapturing() { return m_captureThread.isRunning(); }

    void addReceiver(MicrophoneReceiver* receiver);
    void removeReceiver(MicrophoneReceiver* receiver);
    // Recounts what the receivers want; starts or stops the capture thread.
    void updateCapture(bool removing);

    // For the platform input, on the capture thread.
    int32_t captureFormat() const { return m_record.format; }
    bool isCaptureStopRequested() { return m_captureThread.isStopRequested(); }

    // The stored samples for "sampleData", taken under the sample lock:
    // `take` gets the bytes (16-bit samples) and the total counted so far;
    // the store is emptied.
    void takeSamples(std::vector<int16_t>* samples, int64_t* total);
    bool wantsSampleData() const { return m_sampleDataWanted.load(); }

private:
    static void captureMain(void* microphone);
    void captureLoop();
    // Sets the record up for a capture format; the block's byte size.
    int32_t setUpRecord(int32_t format);
    bool openCapture();
    void closeCapture();
    void applyGain(int16_t* samples, int32_t count, double* meanAbsolute);
    int32_t blockTime(int32_t count);
    void decideSpeech(double meanAbsolute);
    void storeSamples(const int16_t* samples, int32_t count, bool silent);
    void encodeAndDeliver(const int16_t* samples, int32_t count);
    MediaMessage* encodeNellymoser(const int16_t* samples, int32_t count, uint8_t header);
    MediaMessage* encodeG711(const int16_t* samples, uint8_t header);
    MediaMessage* encodeSpeex(int16_t* samples);
    void destroySpeex();
    void deliver(MediaMessage* packet);
    void notifyActivity();
    int32_t formatForCodec();

    std::atomic<int32_t> m_index;
    std::string m_name;
    std::vector<MicrophoneReceiver*> m_receivers;
    PlatformCriticalSection m_receiverLock;
    TSafeThread m_captureThread{TSafeThread::kRaisedSchedulingKind};

    double m_silenceLevel = 10;
    int32_t m_silenceTimeout = 2000;
    int32_t m_rate = 8;
    double m_gain = 0;
    float m_gainFactor = 0;
    std::atomic<bool> m_echoSuppression{false};
    bool m_echoNotSetByScript = true;

    NellymoserCodec* m_nellymoser = nullptr;
    PlatformCriticalSection m_encoderLock;

    std::string m_codec = "nellymoser";
    int32_t m_framesPerPacket = 2;
    int16_t m_comfortNoise[kComfortNoiseSamples] = {};
    SpeexBits m_bits{};
    SpeexPreprocessState* m_preprocessor = nullptr;
    void* m_speex = nullptr;
    int32_t m_speexFrameSize = 0;
    int32_t m_noiseSuppression = -30;
    int32_t m_vad = 1;
    int32_t m_encodeQuality = 6;

    SoundRecord m_record;
    std::atomic<float> m_activityLevel{-1};
    int32_t m_pendingFormat = -1;
    int32_t m_lastWorkingFormat = -1;
    PlatformCriticalSection m_settingsLock;

    std::vector<int16_t> m_captureBuffer;
    int32_t m_streamTime = 0;
    std::atomic<int32_t> m_timingBase{0};
    int32_t m_samplesSinceBase = 0;
    bool m_hasSilenceStart = false;
    int32_t m_silenceStart = 0;

    std::vector<uint8_t> m_sampleStore;
    int32_t m_storeCapacity = 0;
    int64_t m_samplesTotal = 0;
    PlatformCriticalSection m_sampleLock;
    std::atomic<bool> m_sampleDataWanted{false};
    std::atomic<bool> m_silent{true};

    // Made when capture opens, destroyed when it closes, on the capture
    // thread; the script thread reads only its scale.
    std::atomic<MicrophoneInput*> m_input{nullptr};
    std::atomic<int32_t> m_maximumLevel{16384};
};
