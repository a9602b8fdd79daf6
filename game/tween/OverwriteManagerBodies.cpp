// The compiled bodies of OverwriteManager (which tweens of a target lose
// channels when another starts) and of TweenEvent.
#include "TweenLibraryGlue.h"
#include "game/tween/TweenCalls.h"
#include "vm/library/collections/ArrayObject.h"

namespace Tweening::TweenLibraryAbc::Compiled {

namespace {

using namespace Tweening::bodies;
namespace ManagerStatic = Abc::OverwriteManager::Static;
namespace EventStatic = Abc::TweenEvent::Static;

constexpr double kStartMargin = 0.0000000001;
constexpr double kSameStart = 0.0000000002;

// The node's start on the root clock: scale and offset summed up the chain.
double globalStart(ScriptInstance* node, double start) {
    double scale = core::cachedTimeScale.get(node);
    double offset = start;
    for (ScriptInstance* t = core::timeline.get(node); t != nullptr; t = core::timeline.get(t)) {
        scale *= core::cachedTimeScale.get(t);
        offset += core::cachedStartTime.get(t);
    }
    return scale * offset;
}

double globalScale(ScriptInstance* node) {
    double scale = core::cachedTimeScale.get(node);
    for (ScriptInstance* t = core::timeline.get(node); t != nullptr; t = core::timeline.get(t))
        scale *= core::cachedTimeScale.get(t);
    return scale;
}

}  // namespace

TaggedValue OverwriteManager::constructor(ScriptInstance* self, MethodEnv* env) {
    return constructBase(self, env);
}

TaggedValue OverwriteManager::classInitializer(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    Nerith::slotField<double>(ManagerStatic::kAnchor, ManagerStatic::Offset::version).set(self, 6.1);
    Nerith::slotField<int32_t>(ManagerStatic::kAnchor, ManagerStatic::Offset::NONE).set(self, 0);
    Nerith::slotField<int32_t>(ManagerStatic::kAnchor, ManagerStatic::Offset::ALL_IMMEDIATE).set(self, 1);
    Nerith::slotField<int32_t>(ManagerStatic::kAnchor, ManagerStatic::Offset::AUTO).set(self, 2);
    Nerith::slotField<int32_t>(ManagerStatic::kAnchor, ManagerStatic::Offset::CONCURRENT).set(self, 3);
    Nerith::slotField<int32_t>(ManagerStatic::kAnchor, ManagerStatic::Offset::ALL_ONSTART).set(self, 4);
    Nerith::slotField<int32_t>(ManagerStatic::kAnchor, ManagerStatic::Offset::PREEXISTING).set(self, 5);
    return kUndefinedValue;
}

int32_t OverwriteManager::static_init(ScriptInstance* self, int32_t defaultMode, MethodEnv* env) {
    CompiledFrame frame(env);
    tween::overwriteManager.set(simpleTweenClass(frame), self->toValue());
    overwrite::mode.set(self, defaultMode);
    overwrite::enabled.set(self, true);
    return defaultMode;
}

bool OverwriteManager::static_manageOverwrites(ScriptInstance* self, ScriptInstance* tween, TaggedValue props,
                                               ScriptInstance* targetTweens, int32_t mode, MethodEnv* env) {
    CompiledFrame frame(env);
    if (tween == nullptr || targetTweens == nullptr)
        Nerith::aotThrowNullReference(env);
    Nerith::ArrayObject* siblings = arrayOf(targetTweens);
    bool changed = false;
    if (mode >= 4) {
        const uint32_t length = lengthOf(siblings);
        for (uint32_t i = 0; i < length; i++) {
            ScriptInstance* each = Nerith::scriptObjectOf(at(siblings, i));
            if (each != tween) {
                if (calls::setEnabled(frame, each, false, false))
                    changed = true;
            } else if (mode == 5) {
                break;
            }
        }
        return changed;
    }

    const double start = core::cachedStartTime.get(tween) + kStartMargin;
    ScriptInstance* overlaps = newArray(frame);
    ScriptInstance* cousins = newArray(frame);
    Nerith::ArrayObject* overlapList = arrayOf(overlaps);
    Nerith::ArrayObject* cousinList = arrayOf(cousins);
    ScriptInstance* ownTimeline = core::timeline.get(tween);
    for (int64_t i = int64_t(lengthOf(siblings)) - 1; i >= 0; i--) {
        ScriptInstance* each = Nerith::scriptObjectOf(at(siblings, uint32_t(i)));
        const double eachStart = core::cachedStartTime.get(each);
        if (each == tween || core::gc.get(each) ||
            (!core::initted.get(each) && start - eachStart <= kSameStart))
            continue;
        if (core::timeline.get(each) != ownTimeline) {
            if (!truthy(frame.callProperty(ManagerStatic::Name::getGlobalPaused, self->toValue(), each)))
                push(cousinList, each->toValue());
        } else if (eachStart <= start &&
                   eachStart + calls::totalDuration(frame, each) + kStartMargin > start &&
                   !core::cachedPaused.get(each) &&
                   !(core::cachedDuration.get(tween) == 0 && start - eachStart <= kSameStart)) {
            push(overlapList, each->toValue());
        }
    }
    if (lengthOf(cousinList) != 0) {
        const double globalTweenStart = globalStart(tween, start);
        for (int64_t i = int64_t(lengthOf(cousinList)) - 1; i >= 0; i--) {
            ScriptInstance* cousin = Nerith::scriptObjectOf(at(cousinList, uint32_t(i)));
            const double cousinScale = globalScale(cousin);
            const double cousinStart = globalStart(cousin, core::cachedStartTime.get(cousin));
            if (cousinStart <= globalTweenStart &&
                (cousinStart + calls::totalDuration(frame, cousin) * cousinScale + kStartMargin >
                     globalTweenStart ||
                 core::cachedDuration.get(cousin) == 0))
                push(overlapList, cousin->toValue());
        }
    }
    if (lengthOf(overlapList) == 0)
        return false;
    for (int64_t i = int64_t(lengthOf(overlapList)) - 1; i >= 0; i--) {
        ScriptInstance* each = Nerith::scriptObjectOf(at(overlapList, uint32_t(i)));
        if (mode == 2) {
            if (calls::killVars(frame, each, props))
                changed = true;
            if (tween::cachedPT1.get(each) == nullptr && core::initted.get(each))
                calls::setEnabled(frame, each, false, false);
        } else if (calls::setEnabled(frame, each, false, false)) {
            changed = true;
        }
    }
    return changed;
}

bool OverwriteManager::static_getGlobalPaused(ScriptInstance*, ScriptInstance* tween, MethodEnv* env) {
    CompiledFrame frame(env);
    for (ScriptInstance* node = tween; node != nullptr; node = core::timeline.get(node)) {
        if (core::cachedPaused.get(node))
            return true;
    }
    return false;
}

TaggedValue Script_OverwriteManager::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    return PlayerScript::classbodies::defineOneClass(
        global, Abc::OverwriteManager::kClassId, Abc::Script_OverwriteManager::Global::Name::OverwriteManager,
        {Abc::Referenced::Object}, env);
}

// ---- TweenEvent ----

TaggedValue TweenEvent::constructor(ScriptInstance* self, String* type, bool bubbles, bool cancelable,
                                    MethodEnv* env) {
    CompiledFrame frame(env);
    frame.constructSuper(self, type, bubbles, cancelable);
    return kUndefinedValue;
}

TaggedValue TweenEvent::classInitializer(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    Nerith::slotField<double>(EventStatic::kAnchor, EventStatic::Offset::VERSION).set(self, 1.1);
    const struct {
        uint32_t offset;
        const char* text;
    } constants[] = {{EventStatic::Offset::START, "start"},
                     {EventStatic::Offset::UPDATE, "change"},
                     {EventStatic::Offset::COMPLETE, "complete"},
                     {EventStatic::Offset::REVERSE_COMPLETE, "reverseComplete"},
                     {EventStatic::Offset::REPEAT, "repeat"},
                     {EventStatic::Offset::INIT, "init"}};
    for (const auto& constant : constants)
        Nerith::SlotField<String*>(Nerith::slotField<String*>(EventStatic::kAnchor, 0).offset() +
                                   constant.offset)
            .set(self, frame.text(constant.text));
    return kUndefinedValue;
}

// return new TweenEvent(type, bubbles, cancelable);
ScriptInstance* TweenEvent::clone(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    return Nerith::scriptObjectOf(
        frame.construct(frame.getDefinition(Abc::TweenEvent::kName), get(frame, self->toValue(), "type"),
                        get(frame, self->toValue(), "bubbles"), get(frame, self->toValue(), "cancelable")));
}

TaggedValue Script_TweenEvent::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    return PlayerScript::classbodies::defineOneClass(global, Abc::TweenEvent::kClassId,
                                                     Abc::Script_TweenEvent::Global::Name::TweenEvent,
                                                     {Abc::Referenced::Object, Abc::Referenced::Event}, env);
}

}  // namespace Tweening::TweenLibraryAbc::Compiled
