#include "display/MovieClipObject.h"

#include <algorithm>
#include <cmath>

#include "content/SceneData.h"
#include "content/ScriptPlayer.h"
#include "content/ScriptThread.h"
#include "display/SObject.h"
#include "player/script/ContentScripts.h"
#include "player/script/PlayerAvmCore.h"
#include "player/script/PlayerCodeContext.h"
#include "player/script/PlayerToplevel.h"
#include "vm/library/NativeClassCreation.h"
#include "vm/objects/BuiltinClassTable.h"
#include "vm/strings/StringText.h"
#include "vm/strings/VmString.h"
#include "player/script/PlayerErrorIds.h"

namespace PlayerScript {

namespace {

constexpr int32_t kErrorLabelNotFound = 2109;
// The running code's compatibility bit under which a label a timeline
// without scenes lacks is an error.
constexpr uint32_t kMissingLabelIsError = 0x1;

bool missingLabelIsError(PlayerAvmCore* core) {
    PlayerCodeContext* context = PlayerCodeContext::from(core->currentCodeContext());
    return context != nullptr && (context->playerFlags().word & kMissingLabelIsError) != 0;
}

}  // namespace

MovieClipClass::MovieClipClass(Nerith::DispatchTable* classTable)
    : ClassClosure(classTable, Nerith::createNativeInstance<MovieClipObject>) {}

Nerith::ClassClosure* MovieClipClass::createClassClosure(Nerith::DispatchTable* classTable) {
    return Nerith::createNativeClassObject<MovieClipClass>(classTable);
}

MovieClipObject::MovieClipObject(Nerith::DispatchTable* vtable, Nerith::ScriptInstance* delegate)
    : SpriteObject(vtable, delegate) {
    setFlags(flags() | kIsMovieClip);
}

MovieClipObject::~MovieClipObject() {
    TXgc::GCBase::clearRCField(&m_frameScripts);
}

bool MovieClipObject::traceExact(TXgc::GCBase* gc, size_t cursor) {
    const bool more = SpriteObject::traceExact(gc, cursor);
    if (cursor == 0)
        gc->markReachable(m_frameScripts.value());
    return more;
}

MovieClipObject* MovieClipObject::ofNode(PlayerAvmCore* core, SObject* node) {
    DisplayObject* object = node != nullptr ? asDisplayObject(core, node->scriptObject()) : nullptr;
    return object != nullptr && (object->flags() & kIsMovieClip) ? static_cast<MovieClipObject*>(object)
                                                                 : nullptr;
}

ScriptThread* MovieClipObject::timeline() const {
    SObject* own = node();
    ScriptThread* thread = own != nullptr ? own->thread() : nullptr;
    // A node placed under a timeline shares its parent's until it has one
    // of its own.
    return thread != nullptr && thread->rootNode() == own ? thread : nullptr;
}

int32_t MovieClipObject::timelineFrame() const {
    ScriptThread* thread = timeline();
    return thread != nullptr ? std::max(thread->currentFrame(), 0) : 0;
}

int32_t MovieClipObject::currentSceneIndex() const {
    ScriptThread* thread = timeline();
    SceneData* scenes = thread != nullptr ? thread->sceneData() : nullptr;
    if (scenes == nullptr || scenes->sceneCount() == 0)
        return 0;
    const int32_t frame = timelineFrame();
    int32_t index = 0;
    for (int32_t i = 1; i < scenes->sceneCount() && scenes->scene(i).firstFrame <= frame; i++)
        index = i;
    return index;
}

// ---- Playback ----------------------------------------------------------------

void MovieClipObject::play() {
    if (ScriptThread* thread = timeline())
        thread->play(true);
    m_playing = 1;
}

void MovieClipObject::stop() {
    if (ScriptThread* thread = timeline())
        thread->stop();
    m_playing = 0;
}

void MovieClipObject::nextFrame() {
    navigate(timelineFrame() + 1, false);
}

void MovieClipObject::prevFrame() {
    navigate(timelineFrame() - 1, false);
}

void MovieClipObject::gotoAndPlay(Nerith::TaggedValue frame, Nerith::String* scene) {
    navigate(resolveFrame(frame, scene), true);
}

void MovieClipObject::gotoAndStop(Nerith::TaggedValue frame, Nerith::String* scene) {
    navigate(resolveFrame(frame, scene), false);
}

void MovieClipObject::nextScene() {
    ScriptThread* thread = timeline();
    SceneData* scenes = thread != nullptr ? thread->sceneData() : nullptr;
    int32_t target = 0;
    if (scenes != nullptr && scenes->sceneCount() > 0)
        target = scenes->scene(std::min(currentSceneIndex() + 1, scenes->sceneCount() - 1)).firstFrame;
    navigate(target, true);
}

void MovieClipObject::prevScene() {
    ScriptThread* thread = timeline();
    SceneData* scenes = thread != nullptr ? thread->sceneData() : nullptr;
    int32_t target = 0;
    if (scenes != nullptr && scenes->sceneCount() > 0)
        target = scenes->scene(std::max(currentSceneIndex() - 1, 0)).firstFrame;
    navigate(target, true);
}

int32_t MovieClipObject::get_currentFrame() {
    ScriptThread* thread = timeline();
    SceneData* scenes = thread != nullptr ? thread->sceneData() : nullptr;
    const int32_t first =
        scenes != nullptr && scenes->sceneCount() > 0 ? scenes->scene(currentSceneIndex()).firstFrame : 0;
    return timelineFrame() - first + 1;
}

int32_t MovieClipObject::get_totalFrames() {
    ScriptThread* thread = timeline();
    return thread != nullptr ? thread->frameCount() : 1;
}

int32_t MovieClipObject::get_framesLoaded() {
    ScriptThread* thread = timeline();
    if (thread == nullptr)
        return 1;
    ScriptPlayer* content = thread->scriptPlayer();
    if (content != thread)
        return thread->frameCount();
    return std::min(std::max(content->framesLoaded(), 0), thread->frameCount());
}

bool MovieClipObject::get_isPlaying() {
    return get_totalFrames() >= 2 && m_playing != 0;
}

// ---- Navigation ----------------------------------------------------------------

int32_t MovieClipObject::resolveFrame(Nerith::TaggedValue frame, Nerith::String* scene) {
    PlayerAvmCore* core = playerCore();
    ScriptThread* thread = timeline();
    SceneData* scenes = thread != nullptr ? thread->sceneData() : nullptr;
    const bool hasScenes = scenes != nullptr && scenes->sceneCount() > 0;
    int32_t base = 0;
    int32_t sceneIndex = -1;
    if (scene != nullptr) {
        if (!hasScenes)
            raiseArgumentError(kErrorSceneNotFound, scene);
        Nerith::String* wanted = core->internString(scene);
        for (int32_t i = 0; i < scenes->sceneCount() && sceneIndex < 0; i++) {
            if (core->internStringUTF8(scenes->scene(i).name) == wanted)
                sceneIndex = i;
        }
        if (sceneIndex < 0)
            raiseArgumentError(kErrorSceneNotFound, wanted);
        base = scenes->scene(sceneIndex).firstFrame;
    } else if (hasScenes) {
        sceneIndex = currentSceneIndex();
        base = scenes->scene(sceneIndex).firstFrame;
    }

    if (Nerith::isIntegerValue(frame))
        return base + int32_t(Nerith::integerOf(frame)) - 1;
    Nerith::String* text = core->valueToString(frame);
    const double number = text->length() > 0 ? core->valueToNumber(Nerith::stringValue(text)) : NAN;
    if (!std::isnan(number))
        return base + int32_t(std::clamp(std::trunc(number), -2147483648.0, 2147483647.0)) - 1;

    // A label.
    if (sceneIndex >= 0) {
        const SceneData::Scene& record = scenes->scene(sceneIndex);
        Nerith::String* wanted = core->internString(text);
        for (int32_t i = 0; i < scenes->labelCount(); i++) {
            const SceneData::Label& label = scenes->label(i);
            if (label.frame >= record.firstFrame && label.frame < record.firstFrame + record.frameCount &&
                core->internStringUTF8(label.name) == wanted)
                return label.frame;
        }
        raiseArgumentError(kErrorLabelNotFound, wanted, core->internStringUTF8(record.name));
    }
    const int32_t found =
        thread != nullptr ? thread->findFrameLabel(Nerith::UTF8Text(text).c_str(), 0, true) : -1;
    if (found < 0 && missingLabelIsError(core))
        raiseArgumentError(kErrorLabelNotFound, text, core->newStringUTF8(""));
    return found;
}

void MovieClipObject::navigate(int32_t target, bool startPlaying) {
    if (m_inFrameScript) {
        m_pendingFrame = target;
        m_pendingPlay = startPlaying ? 1 : 0;
        return;
    }
    goTo(target, startPlaying, true);
}

void MovieClipObject::goTo(int32_t target, bool startPlaying, bool restartAtEnd) {
    ScriptThread* thread = timeline();
    if (thread == nullptr)
        return;
    thread->gotoFrame(target);
    if (startPlaying) {
        thread->play(restartAtEnd);
        m_playing = 1;
    }
    // From SWF 10 on the frame's queued actions run at once.
    ScriptPlayer* content = thread->scriptPlayer();
    if (content != nullptr && content->getSwfVersion() >= 10)
        executeQueuedActions(playerCore());
}

void MovieClipObject::applyPendingNavigation() {
    if (m_pendingFrame == -1)
        return;
    const int32_t target = m_pendingFrame;
    m_pendingFrame = -1;
    goTo(target, m_pendingPlay != 0, false);
}

void MovieClipObject::raiseArgumentError(int32_t id, Nerith::String* first, Nerith::String* second) {
    PlayerToplevel* toplevel = PlayerToplevel::of(this);
    if (second != nullptr)
        toplevel->throwPlayerErrorOfClass(Nerith::kBuiltinClassArgumentError, id, {first, second});
    toplevel->throwPlayerErrorOfClass(Nerith::kBuiltinClassArgumentError, id, {first});
}

}  // namespace PlayerScript
