// What NetStream.attachAudio and NetStream.attachCamera do to a stream:
// the microphone or camera a script object stands for starts feeding the
// stream (the old one lets it go), or, for anything that is no object, the
// device attached lets it go. Either way the publishing clock goes on from
// where it is (PublishedDeviceAttach, which legacy streams share). Main
// thread only.
#pragma once

#include <cstdint>

#include "vm/values/TaggedValue.h"

namespace PlayerScript {

class BoundNetStreamEngine;
class NetStreamObject;

// An object that is no Microphone of the player changes nothing. Letting a
// microphone go sends an empty audio message, the end of the sound.
void attachStreamMicrophone(NetStreamObject* stream, BoundNetStreamEngine& engine, Nerith::TaggedValue microphone);
// An object that is no Camera of the player changes nothing.
// `snapshotMilliseconds` -1 publishes every frame; any other value one
// frame, followed that many ms later (from 1 ms on) by a one-byte trailer.
void attachStreamCamera(NetStreamObject* stream, BoundNetStreamEngine& engine, Nerith::TaggedValue camera,
                        int32_t snapshotMilliseconds);

}  // namespace PlayerScript
