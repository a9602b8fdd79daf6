// The rules a stream's decoder is set up by: the decoder's own buffer time,
// which audio flags the decoder opens with (found by walking the queued
// audio against the first queued video), and whether a component takes
// the stream's codecs.
#pragma once

#include <cstdint>

#include "net/stream/MediaComponent.h"

class MediaMessage;

namespace decodersetup {

// MP3, 44 kHz, 16-bit, stereo: what a stream whose queued audio is all
// empty is opened with.
constexpr int32_t kEmptyAudioFlags = 0x2F;
// Audio starting this much after the video is a stream without audio.
constexpr int32_t kLateAudioMs = 300;

// bufferTime less 350 ms, within 100..2000 ms; 0 for a zero buffer time.
uint32_t decoderBufferTime(uint32_t bufferTime);

struct AudioChoice {
    // The first audio byte, or kNoTrack, or kEmptyAudioFlags.
    int32_t flags = 2048;
    // An end-of-audio sample goes at the video's time first: the audio
    // starts a little after the video.
    bool endOfAudioAtVideo = false;
};
// `audio` is the head of the queued audio messages (linked by next),
// `video` the head of the video queue; either may be null.
AudioChoice chooseAudioFlags(const MediaMessage* audio, const MediaMessage* video);

// The codecs the component's lists take. The audio word goes through a
// converter when the lists take linear PCM (0) and the stream has video.
struct CodecSupport {
    bool supported = false;
    bool convertAudio = false;
};
CodecSupport checkCodecSupport(const CodecLists& lists, int32_t videoCodec, int32_t audioWord);

// The stream's audio output format from FLV audio flags: rate bits 2..3
// (5512, 11025, 22050, 44100 Hz), bit 1 16-bit, bit 0 stereo.
void formatFromAudioFlags(int32_t flags, OutputFormat& format);

}  // namespace decodersetup
