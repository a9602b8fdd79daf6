// What attachAudio and attachVideo (attachCamera) do to a stream that
// publishes, for script and legacy NetStreams alike: a microphone or a
// camera starts feeding the stream (the one before lets it go), or the one
// attached lets it go. Either way the publishing clock goes on from where
// it is. The devices' own pumps then decide, frame by frame and packet by
// packet, whether the stream takes what they capture. Main thread only.
#pragma once

#include <cstdint>

class CameraInstance;
class MicrophoneInstance;
class NetStreamEngine;

// `microphone` feeds the stream; null (an object that is no microphone)
// changes nothing.
void attachPublishedMicrophone(NetStreamEngine& stream, MicrophoneInstance* microphone);
// The attached microphone lets the stream go; on a connection to a server
// an empty audio message tells the far end's decoder the sound ends.
void detachPublishedMicrophone(NetStreamEngine& stream);
// `camera` feeds the stream; null (an object that is no camera) changes
// nothing. `snapshotTrailerMs` -1 sends every frame; 0 or more one frame,
// followed that many ms later (from 1 ms on) by a one-byte trailer.
void attachPublishedCamera(NetStreamEngine& stream, CameraInstance* camera, int32_t snapshotTrailerMs);
// The attached camera lets the stream go.
void detachPublishedCamera(NetStreamEngine& stream);
