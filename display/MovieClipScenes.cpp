// A movie clip's labels and scenes: the label texts of its timeline, and
// the Scene and FrameLabel objects made for script each time it asks.
#include "PlayerLibraryConstants.h"
#include "content/SceneData.h"
#include "content/ScriptThread.h"
#include "display/FrameLabelObject.h"
#include "display/MovieClipObject.h"
#include "player/script/PlayerAvmCore.h"
#include "player/script/PlayerToplevel.h"
#include "vm/library/collections/ArrayClass.h"
#include "vm/library/collections/ArrayObject.h"
#include "vm/objects/BuiltinClassTable.h"
#include "vm/objects/ClassClosure.h"

namespace PlayerScript {

namespace {

constexpr int32_t kErrorNullReference = 1009;

// What a tag scan of a timeline without scene data fills: FrameLabel
// objects into the array.
struct LabelScan {
    PlayerAvmCore* core;
    Nerith::ClassClosure* frameLabelClass;
    Nerith::ArrayObject* labels;
    ScriptThread* timeline;
};

Nerith::ScriptInstance* newFrameLabel(PlayerAvmCore* core, Nerith::ClassClosure* cls, const char* name,
                                      int32_t frame, ScriptThread* timeline, int32_t sceneOffset) {
    Nerith::TaggedValue argv[] = {cls->toValue(), Nerith::stringValue(core->internStringUTF8(name)),
                                  Nerith::integerValue(frame)};
    auto* label = static_cast<FrameLabelObject*>(Nerith::scriptObjectOf(cls->construct(2, argv)));
    label->setTimeline(timeline, sceneOffset);
    return label;
}

bool addScannedLabel(void* context, int32_t frame, const char* name) {
    auto* scan = static_cast<LabelScan*>(context);
    const Nerith::TaggedValue label =
        newFrameLabel(scan->core, scan->frameLabelClass, name, frame + 1, scan->timeline, 0)->toValue();
    scan->labels->push(&label, 1);
    return true;
}

}  // namespace

Nerith::String* MovieClipObject::get_currentLabel() {
    ScriptThread* thread = timeline();
    if (thread == nullptr)
        return nullptr;
    PlayerAvmCore* core = playerCore();
    SceneData* scenes = thread->sceneData();
    if (scenes == nullptr || scenes->sceneCount() == 0) {
        const char* label = thread->currentLabel();
        return label != nullptr ? core->internStringUTF8(label) : nullptr;
    }
    const int32_t frame = timelineFrame();
    const char* last = nullptr;
    for (int32_t i = 0; i < scenes->labelCount() && scenes->label(i).frame <= frame; i++)
        last = scenes->label(i).name;
    return last != nullptr ? core->internStringUTF8(last) : nullptr;
}

Nerith::String* MovieClipObject::get_currentFrameLabel() {
    ScriptThread* thread = timeline();
    const char* label = thread != nullptr ? thread->labelOfFrame(timelineFrame()) : nullptr;
    return label != nullptr ? playerCore()->internStringUTF8(label) : nullptr;
}

Nerith::ScriptInstance* MovieClipObject::sceneObject(int32_t index) {
    PlayerAvmCore* core = playerCore();
    PlayerToplevel* toplevel = PlayerToplevel::of(this);
    Nerith::ClassClosure* frameLabelClass = toplevel->playerClass(PlayerLibraryAbc::FrameLabel::kClassId);
    Nerith::ClassClosure* sceneClass = toplevel->playerClass(PlayerLibraryAbc::Scene::kClassId);
    Nerith::ArrayObject* labels = Nerith::ArrayClass::ofToplevel(toplevel)->newArray();
    ScriptThread* thread = timeline();
    SceneData* scenes = thread != nullptr ? thread->sceneData() : nullptr;
    const char* name = "";
    int32_t frameCount = get_totalFrames();
    if (scenes != nullptr && scenes->sceneCount() > 0) {
        const SceneData::Scene& scene = scenes->scene(index);
        name = scene.name;
        frameCount = scene.frameCount;
        for (int32_t i = 0; i < scenes->labelCount(); i++) {
            const SceneData::Label& label = scenes->label(i);
            if (label.frame < scene.firstFrame || label.frame >= scene.firstFrame + scene.frameCount)
                continue;
            const Nerith::TaggedValue object =
                newFrameLabel(core, frameLabelClass, label.name, label.frame - scene.firstFrame + 1, thread,
                              scene.firstFrame)
                    ->toValue();
            labels->push(&object, 1);
        }
    } else {
        if (index != 0)
            return nullptr;
        if (thread != nullptr) {
            LabelScan scan{core, frameLabelClass, labels, thread};
            thread->visitFrameLabels(addScannedLabel, &scan);
        }
    }
    Nerith::TaggedValue argv[] = {sceneClass->toValue(), Nerith::stringValue(core->internStringUTF8(name)),
                                  labels->toValue(), Nerith::integerValue(frameCount)};
    return Nerith::scriptObjectOf(sceneClass->construct(3, argv));
}

Nerith::ScriptInstance* MovieClipObject::get_scenes() {
    ScriptThread* thread = timeline();
    SceneData* scenes = thread != nullptr ? thread->sceneData() : nullptr;
    const int32_t count = scenes != nullptr && scenes->sceneCount() > 0 ? scenes->sceneCount() : 1;
    Nerith::ArrayObject* result = Nerith::ArrayClass::ofToplevel(PlayerToplevel::of(this))->newArray();
    for (int32_t i = 0; i < count; i++) {
        const Nerith::TaggedValue scene = sceneObject(i)->toValue();
        result->push(&scene, 1);
    }
    return result;
}

Nerith::ScriptInstance* MovieClipObject::get_currentScene() {
    return sceneObject(currentSceneIndex());
}

Nerith::ScriptInstance* MovieClipObject::get_currentLabels() {
    Nerith::ScriptInstance* scene = get_currentScene();
    PlayerToplevel* toplevel = PlayerToplevel::of(this);
    if (scene == nullptr)
        toplevel->throwPlayerErrorOfClass(Nerith::kBuiltinClassTypeError, kErrorNullReference);
    return Nerith::scriptObjectOf(
        toplevel->getPublicProperty(scene->toValue(), playerCore()->internCString("labels")));
}

}  // namespace PlayerScript
