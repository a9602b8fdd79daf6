// The compiled bodies of SimpleTween's instances: construction, preparing
// the channels, rendering, killing channels and enabling.
#include <cmath>

#include "TweenLibraryGlue.h"
#include "game/tween/SimpleTweenSupport.h"
#include "game/tween/TweenCalls.h"
#include "vm/core/Toplevel.h"
#include "vm/library/collections/ArrayObject.h"
#include "vm/objects/BuiltinClassTable.h"
#include "vm/strings/VmString.h"

namespace Tweening::TweenLibraryAbc::Compiled {

namespace {

using namespace Tweening::bodies;
namespace TweenNames = Abc::SimpleTween::Instance::Name;

// Prepares one plugin channel in front of the list; false when the plugin
// declines the value.
bool initPlugin(CompiledFrame& frame, ScriptInstance* self, TaggedValue pluginClass, TaggedValue value,
                bool& sort) {
    ScriptInstance* plugin = Nerith::scriptObjectOf(frame.construct(pluginClass));
    if (!calls::onInitTween(frame, plugin, tween::target.get(self), value, self))
        return false;
    Nerith::ArrayObject* names = arrayOf(plugin::overwriteProps.get(plugin));
    const uint32_t count = names != nullptr ? lengthOf(names) : 0;
    String* name = count == 1 ? stringOf(frame, at(names, 0)) : frame.text("_MULTIPLE_");
    ScriptInstance* head = calls::newPropTween(frame, plugin->toValue(), frame.text("changeFactor"), 0, 1,
                                               name, true, tween::cachedPT1.get(self));
    tween::cachedPT1.set(self, head);
    const TaggedValue lookup = tween::propTweenLookup.get(self);
    if (name == frame.text("_MULTIPLE_")) {
        for (int64_t i = int64_t(count) - 1; i >= 0; i--)
            putKey(frame, lookup, Nerith::stringValue(stringOf(frame, at(names, uint32_t(i)))),
                   head->toValue());
    } else {
        put(frame, lookup, channel::name.get(head), head->toValue());
    }
    if (plugin::priority.get(plugin) != 0) {
        channel::priority.set(head, plugin::priority.get(plugin));
        sort = true;
    }
    if (plugin::onDisable.get(plugin) != nullptr || plugin::onEnable.get(plugin) != nullptr)
        tween::_notifyPluginsOfEnabled.set(self, true);
    tween::_hasPlugins.set(self, true);
    return true;
}

// A plain channel of target[p]; a string end is an amount relative to the
// start.
void initProperty(CompiledFrame& frame, ScriptInstance* self, String* p, TaggedValue end) {
    const TaggedValue target = tween::target.get(self);
    const double start = toNumber(get(frame, target, p));
    const double change = isNumber(end) ? toNumber(end) - start : toNumber(end);
    ScriptInstance* head =
        calls::newPropTween(frame, target, p, start, change, p, false, tween::cachedPT1.get(self));
    tween::cachedPT1.set(self, head);
    put(frame, tween::propTweenLookup.get(self), p, head->toValue());
}

}  // namespace

// A null target is refused before the tween joins its timeline, so no
// half-made tween is left for a later frame to render against nothing.
TaggedValue SimpleTween::constructor(ScriptInstance* self, TaggedValue target, double duration,
                                     TaggedValue vars, MethodEnv* env) {
    CompiledFrame frame(env);
    if (Nerith::isNullOrUndefined(target)) {
        Nerith::ClassClosure* error = frame.toplevel()->builtinClass(Nerith::kBuiltinClassError);
        frame.throwValue(frame.construct(error->toValue(), frame.text("Cannot tween a null object.")));
    }
    frame.constructSuper(self, duration, vars);
    vars = core::vars.get(self);
    tween::target.set(self, target);
    if (isOfClass(frame, target, Abc::TweenCore::kName) && truthy(get(frame, vars, "timeScale")))
        core::cachedTimeScale.set(self, 1);
    tween::propTweenLookup.set(self, newObject(frame)->toValue());
    ScriptInstance* cls = simpleTweenClass(frame);
    tween::_ease.set(self, tween::defaultEase.get(cls));

    const TaggedValue manager = tween::overwriteManager.get(cls);
    const TaggedValue given = get(frame, vars, "overwrite");
    const double n = toNumber(given);
    if (!(n > -1) || (!truthy(get(frame, manager, "enabled")) && toNumber(given) > 1))
        tween::_overwrite.set(self, Nerith::aotToInt(get(frame, manager, "mode")));
    else
        tween::_overwrite.set(self, Nerith::aotToInt(given));

    ScriptInstance* masterList = tween::masterList.get(cls);
    const TaggedValue siblings = getKey(frame, masterList->toValue(), target);
    if (!truthy(siblings)) {
        putKey(frame, masterList->toValue(), target, newArray(frame, {self->toValue()})->toValue());
    } else if (tween::_overwrite.get(self) == 1) {
        frame.forEachValue(siblings, [&](TaggedValue sibling) {
            ScriptInstance* other = Nerith::scriptObjectOf(sibling);
            if (!core::gc.get(other))
                calls::setEnabled(frame, other, false, false);
        });
        putKey(frame, masterList->toValue(), target, newArray(frame, {self->toValue()})->toValue());
    } else {
        Nerith::ArrayObject* list = arrayOf(siblings);
        setAt(list, lengthOf(list), self->toValue());
    }

    if (core::active.get(self) || truthy(get(frame, vars, "immediateRender")))
        calls::renderTime(frame, self, 0, false, true);
    return kUndefinedValue;
}

TaggedValue SimpleTween::init(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    const TaggedValue vars = core::vars.get(self);
    const TaggedValue onInit = get(frame, vars, "onInit");
    if (truthy(onInit))
        applyCallback(frame, onInit, get(frame, vars, "onInitParams"));
    const TaggedValue ease = get(frame, vars, "ease");
    if (isFunction(frame, ease))
        tween::_ease.set(self, Nerith::scriptObjectOf(ease));
    if (truthy(get(frame, vars, "easeParams"))) {
        put(frame, vars, "proxiedEase", valueOf(tween::_ease.get(self)));
        tween::_ease.set(self, Nerith::scriptObjectOf(frame.getProperty(TweenNames::easeProxy, self)));
    }
    tween::cachedPT1.set(self, nullptr);
    tween::propTweenLookup.set(self, newObject(frame)->toValue());

    ScriptInstance* cls = simpleTweenClass(frame);
    const TaggedValue reserved = tween::_reservedProps.get(cls);
    const TaggedValue plugins = tween::plugins.get(cls);
    const TaggedValue target = tween::target.get(self);
    const bool targetIsCore = isOfClass(frame, target, Abc::TweenCore::kName);
    bool sort = false;
    frame.forEachName(vars, [&](TaggedValue key) {
        String* p = stringOf(frame, key);
        const TaggedValue name = Nerith::stringValue(p);
        if (has(frame, reserved, name) && !(targetIsCore && p == frame.text("timeScale")))
            return;
        const TaggedValue value = get(frame, vars, p);
        if (has(frame, plugins, name) && initPlugin(frame, self, get(frame, plugins, p), value, sort))
            return;
        initProperty(frame, self, p, value);
    });

    if (sort)
        onPluginEvent(frame, cls, "onInitAllProps", self);
    if (truthy(get(frame, vars, "runBackwards"))) {
        for (ScriptInstance* pt = tween::cachedPT1.get(self); pt != nullptr; pt = channel::nextNode.get(pt)) {
            channel::start.set(pt, channel::start.get(pt) + channel::change.get(pt));
            channel::change.set(pt, -channel::change.get(pt));
        }
    }
    core::_hasUpdate.set(self, !Nerith::isNullOrUndefined(get(frame, vars, "onUpdate")));
    const TaggedValue overwritten = tween::_overwrittenProps.get(self);
    if (!Nerith::isNullOrUndefined(overwritten)) {
        calls::killVars(frame, self, overwritten);
        if (tween::cachedPT1.get(self) == nullptr)
            calls::setEnabled(frame, self, false, false);
    }
    if (tween::_overwrite.get(self) > 1 && tween::cachedPT1.get(self) != nullptr) {
        const TaggedValue siblings = getKey(frame, tween::masterList.get(cls)->toValue(), target);
        Nerith::ArrayObject* list = arrayOf(siblings);
        if (list != nullptr && lengthOf(list) > 1) {
            const TaggedValue manager = tween::overwriteManager.get(cls);
            const TaggedValue changed =
                frame.callProperty(Abc::OverwriteManager::Static::Name::manageOverwrites, manager, self,
                                   tween::propTweenLookup.get(self), siblings, tween::_overwrite.get(self));
            if (truthy(changed)) {
                calls::init(frame, self);
                return kUndefinedValue;
            }
        }
    }
    core::initted.set(self, true);
    return kUndefinedValue;
}

TaggedValue SimpleTween::renderTime(ScriptInstance* self, double time, bool suppressEvents, bool force,
                                    MethodEnv* env) {
    CompiledFrame frame(env);
    const double prev = core::cachedTime.get(self);
    const double duration = core::cachedDuration.get(self);
    bool isComplete = false;
    if (time >= duration) {
        core::cachedTotalTime.set(self, duration);
        core::cachedTime.set(self, duration);
        tween::ratio.set(self, 1);
        isComplete = !core::cachedReversed.get(self);
        rawTimeAtEnd(self, time, force);
    } else if (time <= 0) {
        core::cachedTotalTime.set(self, 0);
        core::cachedTime.set(self, 0);
        tween::ratio.set(self, 0);
        if (time < 0)
            rawTimeBeforeStart(self, time, force, isComplete);
        if (core::cachedReversed.get(self) && prev != 0)
            isComplete = true;
    } else {
        core::cachedTotalTime.set(self, time);
        core::cachedTime.set(self, time);
        tween::ratio.set(self, ease(frame, self, time, duration));
    }
    if (core::cachedTime.get(self) == prev && !force)
        return kUndefinedValue;
    if (!core::initted.get(self)) {
        calls::init(frame, self);
        if (!isComplete && core::cachedTime.get(self) != 0)
            tween::ratio.set(self, ease(frame, self, core::cachedTime.get(self), duration));
    }
    if (!core::active.get(self) && !core::cachedPaused.get(self))
        core::active.set(self, true);
    if (prev == 0 && !suppressEvents && (core::cachedTime.get(self) != 0 || duration == 0))
        callOnStart(frame, self);
    writeChannels(frame, self);
    if (core::_hasUpdate.get(self) && !suppressEvents) {
        const TaggedValue vars = core::vars.get(self);
        applyCallback(frame, get(frame, vars, "onUpdate"), get(frame, vars, "onUpdateParams"));
    }
    if (isComplete)
        completeRender(frame, self, suppressEvents);
    return kUndefinedValue;
}

// A plugin channel that drives several names goes only when all of them
// are killed.
bool SimpleTween::killVars(ScriptInstance* self, TaggedValue vars, bool permanent, MethodEnv* env) {
    CompiledFrame frame(env);
    if (Nerith::isNullOrUndefined(tween::_overwrittenProps.get(self)))
        tween::_overwrittenProps.set(self, newObject(frame)->toValue());
    const TaggedValue overwritten = tween::_overwrittenProps.get(self);
    const TaggedValue lookup = tween::propTweenLookup.get(self);
    String* multiple = frame.text("_MULTIPLE_");
    bool changed = false;
    frame.forEachName(vars, [&](TaggedValue key) {
        String* p = stringOf(frame, key);
        const TaggedValue name = Nerith::stringValue(p);
        if (has(frame, lookup, name)) {
            ScriptInstance* pt = Nerith::scriptObjectOf(get(frame, lookup, p));
            if (channel::isPlugin.get(pt) && channel::name.get(pt) == multiple) {
                ScriptInstance* plugin = Nerith::scriptObjectOf(channel::target.get(pt));
                calls::killProps(frame, plugin, vars);
                if (lengthOf(arrayOf(plugin::overwriteProps.get(plugin))) == 0)
                    channel::name.set(pt, frame.text(""));
                if (p != plugin::propName.get(plugin) || channel::name.get(pt) == frame.text(""))
                    remove(frame, lookup, name);
            }
            if (channel::name.get(pt) != multiple) {
                unlinkChannel(self, pt);
                if (channel::isPlugin.get(pt)) {
                    ScriptInstance* plugin = Nerith::scriptObjectOf(channel::target.get(pt));
                    if (ScriptInstance* onDisable = plugin::onDisable.get(plugin)) {
                        frame.call(onDisable->toValue(), plugin->toValue());
                        if (plugin::activeDisable.get(plugin))
                            changed = true;
                    }
                }
                remove(frame, lookup, name);
            }
        }
        if (permanent && !Nerith::aotStrictEquals(vars, overwritten))
            put(frame, overwritten, p, Nerith::integerValue(1));
    });
    return changed;
}

TaggedValue SimpleTween::invalidate(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    if (tween::_notifyPluginsOfEnabled.get(self) && tween::cachedPT1.get(self) != nullptr)
        onPluginEvent(frame, simpleTweenClass(frame), "onDisable", self);
    tween::cachedPT1.set(self, nullptr);
    tween::_overwrittenProps.set(self, kNullObjectValue);
    core::_hasUpdate.set(self, false);
    core::initted.set(self, false);
    core::active.set(self, false);
    tween::_notifyPluginsOfEnabled.set(self, false);
    tween::propTweenLookup.set(self, newObject(frame)->toValue());
    return kUndefinedValue;
}

bool SimpleTween::setEnabled(ScriptInstance* self, bool enabled, bool ignoreTimeline, MethodEnv* env) {
    CompiledFrame frame(env);
    if (enabled) {
        ScriptInstance* masterList = tween::masterList.get(simpleTweenClass(frame));
        const TaggedValue target = tween::target.get(self);
        Nerith::ArrayObject* list = arrayOf(getKey(frame, masterList->toValue(), target));
        if (list == nullptr) {
            putKey(frame, masterList->toValue(), target, newArray(frame, {self->toValue()})->toValue());
        } else if (!contains(list, self)) {
            setAt(list, lengthOf(list), self->toValue());
        }
    }
    frame.callSuperMethod<bool(ScriptInstance*, bool, bool)>(Abc::TweenCore::Instance::Name::setEnabled, self,
                                                             enabled, ignoreTimeline);
    if (tween::_notifyPluginsOfEnabled.get(self) && tween::cachedPT1.get(self) != nullptr)
        return onPluginEvent(frame, simpleTweenClass(frame), enabled ? "onEnable" : "onDisable", self);
    return false;
}

// vars.proxiedEase.apply(null, [t, b, c, d].concat(vars.easeParams))
double SimpleTween::easeProxy(ScriptInstance* self, double t, double b, double c, double d, MethodEnv* env) {
    CompiledFrame frame(env);
    const TaggedValue vars = core::vars.get(self);
    ScriptInstance* arguments =
        newArray(frame, {frame.value(t), frame.value(b), frame.value(c), frame.value(d)});
    const TaggedValue all = frame.call(get(frame, arguments->toValue(), "concat"), arguments->toValue(),
                                       get(frame, vars, "easeParams"));
    return toNumber(applyCallback(frame, get(frame, vars, "proxiedEase"), all));
}

TaggedValue Script_SimpleTween::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    return PlayerScript::classbodies::defineOneClass(global, Abc::SimpleTween::kClassId,
                                                     Abc::Script_SimpleTween::Global::Name::SimpleTween,
                                                     {Abc::Referenced::Object, Abc::TweenCore::kName}, env);
}

}  // namespace Tweening::TweenLibraryAbc::Compiled
