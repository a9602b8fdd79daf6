// Sprite.soundTransform: the sound transform of the sprite's own timeline,
// kept in the timeline's stream-sound state. The player hands it to the
// timeline's sounds (and to those of timelines below) on its next idle pass.
#include "content/ScriptThread.h"
#include "content/StreamSound.h"
#include "display/SObject.h"
#include "display/SpriteObject.h"
#include "media/audio/script/SoundTransformObject.h"
#include "player/script/PlayerToplevel.h"

namespace PlayerScript {

namespace {

// The timeline whose display object the node is, or null for a node that
// shares its parent's timeline.
ScriptThread* ownTimeline(SObject* node) {
    ScriptThread* thread = node != nullptr ? node->thread() : nullptr;
    return thread != nullptr && thread->rootNode() == node ? thread : nullptr;
}

}  // namespace

Nerith::ScriptInstance* SpriteObject::get_soundTransform() {
    SoundXform xform;
    if (ScriptThread* timeline = ownTimeline(node()))
        xform = timeline->getStreamSound()->transform;
    return SoundTransformObject::create(PlayerToplevel::of(this), xform);
}

void SpriteObject::set_soundTransform(Nerith::ScriptInstance* sndTransform) {
    PlayerToplevel::checkObjectParameterNotNull(this, sndTransform, "soundTransform");
    if (ScriptThread* timeline = ownTimeline(node()))
        timeline->getStreamSound()->transform = static_cast<SoundTransformObject*>(sndTransform)->toXform();
}

}  // namespace PlayerScript
