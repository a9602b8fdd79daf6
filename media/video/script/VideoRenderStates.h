// The renderState events codecs queued while their nodes drew: sent at
// the start of the next frame, a VideoEvent to a Video's script object or
// a StageVideoEvent to the StageVideo whose hidden node the codec fed.
#pragma once

struct ActiveVideos;

namespace PlayerScript {

class PlayerAvmCore;

// Empties the queue, letting each codec's reference go.
void deliverVideoRenderStates(PlayerAvmCore* core, ActiveVideos& videos);

}  // namespace PlayerScript
