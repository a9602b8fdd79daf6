// The numbered operations of a NetStream, as the script class's constants
// hold them: its natives dispatch on them and its compiled bodies pass them.
#pragma once

#include <cstdint>

namespace PlayerScript::NetStreamOperation {

enum : uint32_t {
    kClose = 0,
    kAttachAudio = 1,
    kAttachVideo = 2,
    kSend = 3,
    kSetBufferTime = 4,
    kCall = 202,
    kGetTime = 300,
    kGetCurrentFps = 301,
    kGetBufferTime = 302,
    kGetBufferLength = 303,
    kGetLiveDelay = 304,
    kGetBytesLoaded = 305,
    kGetBytesTotal = 306,
    kGetTotalFrames = 307,
    kSetTotalFrames = 308,
    kGetVideoCodecID = 311,
    kSetVideoCodecID = 312,
    kGetAudioCodecID = 313,
    kSetAudioCodecID = 314,
    kGetInfo = 343,
    kGetMulticastInfo = 344,
    kAttach = 345,
    kGetMaxPauseBufferTime = 400,
    kSetMaxPauseBufferTime = 401,
    kGetBufferTimeMax = 410,
    kSetBufferTimeMax = 411,
    kGetBackBufferTime = 450,
    kSetBackBufferTime = 451,
    kGetBackBufferLength = 452,
    kStep = 453,
    kGetInBufferSeek = 454,
    kSetInBufferSeek = 455,
};

}  // namespace PlayerScript::NetStreamOperation
