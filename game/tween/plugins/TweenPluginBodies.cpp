// The compiled bodies of TweenPlugin: sub-tweens and their updates, killing
// names, the registry and the relay of the tween's plugin events.
#include <cmath>

#include "TweenLibraryGlue.h"
#include "game/tween/TweenCalls.h"
#include "game/tween/plugins/PluginSupport.h"
#include "vm/core/Toplevel.h"
#include "vm/library/collections/ArrayObject.h"
#include "vm/strings/VmString.h"

namespace Tweening::TweenLibraryAbc::Compiled {

namespace {

using namespace Tweening::bodies;
namespace PluginStatic = Abc::TweenPlugin::Static;

}  // namespace

TaggedValue TweenPlugin::constructor(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    plugin::_changeFactor.set(self, 0);
    frame.constructSuper(self);
    plugin::_tweens.set(self, newArray(frame));
    return kUndefinedValue;
}

TaggedValue TweenPlugin::classInitializer(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    Nerith::slotField<double>(PluginStatic::kAnchor, PluginStatic::Offset::VERSION).set(self, 1.4);
    Nerith::slotField<double>(PluginStatic::kAnchor, PluginStatic::Offset::API).set(self, 1);
    return kUndefinedValue;
}

bool TweenPlugin::onInitTween(ScriptInstance* self, TaggedValue target, TaggedValue value, ScriptInstance*,
                              MethodEnv* env) {
    CompiledFrame frame(env);
    String* name = plugin::propName.get(self);
    addSubTween(frame, self, target, name, toNumber(get(frame, target, name)), value, name);
    return true;
}

TaggedValue TweenPlugin::addTween(ScriptInstance* self, TaggedValue object, String* propName, double start,
                                  TaggedValue end, String* overwriteProp, MethodEnv* env) {
    CompiledFrame frame(env);
    addSubTween(frame, self, object, propName, start, end, overwriteProp);
    return kUndefinedValue;
}

TaggedValue TweenPlugin::updateTweens(ScriptInstance* self, double changeFactor, MethodEnv* env) {
    CompiledFrame frame(env);
    updateSubTweens(frame, self, changeFactor);
    return kUndefinedValue;
}

double TweenPlugin::get_changeFactor(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    return plugin::_changeFactor.get(self);
}

TaggedValue TweenPlugin::set_changeFactor(ScriptInstance* self, double n, MethodEnv* env) {
    CompiledFrame frame(env);
    updateSubTweens(frame, self, n);
    plugin::_changeFactor.set(self, n);
    return kUndefinedValue;
}

TaggedValue TweenPlugin::killProps(ScriptInstance* self, TaggedValue lookup, MethodEnv* env) {
    CompiledFrame frame(env);
    Nerith::ArrayObject* names = arrayOf(plugin::overwriteProps.get(self));
    for (int64_t i = int64_t(lengthOf(names)) - 1; i >= 0; i--) {
        if (has(frame, lookup, at(names, uint32_t(i))))
            removeAt(frame, names, uint32_t(i));
    }
    Nerith::ArrayObject* tweens = arrayOf(plugin::_tweens.get(self));
    for (int64_t i = int64_t(lengthOf(tweens)) - 1; i >= 0; i--) {
        ScriptInstance* pt = Nerith::scriptObjectOf(at(tweens, uint32_t(i)));
        if (has(frame, lookup, Nerith::stringValue(channel::name.get(pt))))
            removeAt(frame, tweens, uint32_t(i));
    }
    return kUndefinedValue;
}

// Classes with a static "API" are registered under their propName; the
// one at the lower index wins a shared name.
bool TweenPlugin::static_activate(ScriptInstance* self, ScriptInstance* plugins, MethodEnv* env) {
    CompiledFrame frame(env);
    ScriptInstance* simpleTween = simpleTweenClass(frame);
    tween::onPluginEvent.set(
        simpleTween, Nerith::scriptObjectOf(frame.getProperty(PluginStatic::Name::onTweenEvent, self)));
    Nerith::ArrayObject* classes = arrayOf(plugins);
    if (classes == nullptr)
        Nerith::aotThrowNullReference(env);
    const TaggedValue registry = tween::plugins.get(simpleTween);
    for (int64_t i = int64_t(lengthOf(classes)) - 1; i >= 0; i--) {
        const TaggedValue cls = at(classes, uint32_t(i));
        const TaggedValue hasOwn = frame.call(get(frame, cls, "hasOwnProperty"), cls, frame.text("API"));
        if (!truthy(hasOwn))
            continue;
        const TaggedValue instance = frame.construct(cls);
        put(frame, registry, stringOf(frame, get(frame, instance, "propName")), cls);
    }
    return true;
}

bool TweenPlugin::static_onTweenEvent(ScriptInstance*, String* type, ScriptInstance* tween, MethodEnv* env) {
    CompiledFrame frame(env);
    if (tween == nullptr)
        Nerith::aotThrowNullReference(env);
    type = frame.core()->internString(type);
    if (type == frame.text("onInitAllProps")) {
        ScriptInstance* sorted = newArray(frame);
        Nerith::ArrayObject* list = arrayOf(sorted);
        for (ScriptInstance* pt = tween::cachedPT1.get(tween); pt != nullptr; pt = channel::nextNode.get(pt))
            push(list, pt->toValue());
        ScriptInstance* arrayClass = classOf(frame, Abc::Referenced::Array);
        const double flags = toNumber(get(frame, arrayClass->toValue(), "NUMERIC")) +
                             toNumber(get(frame, arrayClass->toValue(), "DESCENDING"));
        frame.call(get(frame, sorted->toValue(), "sortOn"), sorted->toValue(), frame.text("priority"), flags);
        const uint32_t length = lengthOf(list);
        for (int64_t i = int64_t(length) - 1; i >= 0; i--) {
            ScriptInstance* pt = Nerith::scriptObjectOf(at(list, uint32_t(i)));
            channel::nextNode.set(
                pt, uint32_t(i + 1) < length ? Nerith::scriptObjectOf(at(list, uint32_t(i + 1))) : nullptr);
            channel::prevNode.set(pt, i > 0 ? Nerith::scriptObjectOf(at(list, uint32_t(i - 1))) : nullptr);
        }
        tween::cachedPT1.set(tween, length != 0 ? Nerith::scriptObjectOf(at(list, 0)) : nullptr);
    }
    bool changed = false;
    for (ScriptInstance* pt = tween::cachedPT1.get(tween); pt != nullptr; pt = channel::nextNode.get(pt)) {
        if (!channel::isPlugin.get(pt))
            continue;
        const TaggedValue plugin = channel::target.get(pt);
        const TaggedValue hook = get(frame, plugin, type);
        if (!truthy(hook))
            continue;
        if (plugin::activeDisable.get(Nerith::scriptObjectOf(plugin)))
            changed = true;
        frame.call(hook, plugin);
    }
    return changed;
}

TaggedValue Script_TweenPlugin::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    return PlayerScript::classbodies::defineOneClass(global, Abc::TweenPlugin::kClassId,
                                                     Abc::Script_TweenPlugin::Global::Name::TweenPlugin,
                                                     {Abc::Referenced::Object}, env);
}

}  // namespace Tweening::TweenLibraryAbc::Compiled

namespace Tweening::bodies {

void addSubTween(CompiledFrame& frame, ScriptInstance* self, TaggedValue object, String* name, double start,
                 TaggedValue end, String* overwriteName) {
    if (Nerith::isNullOrUndefined(end))
        return;
    const double change = isNumber(end) ? toNumber(end) - start : toNumber(end);
    if (change == 0)
        return;
    String* channelName = overwriteName != nullptr && overwriteName->length() != 0 ? overwriteName : name;
    Nerith::ArrayObject* tweens = arrayOf(plugin::_tweens.get(self));
    setAt(tweens, lengthOf(tweens),
          calls::newPropTween(frame, object, name, start, change, channelName, false)->toValue());
}

TaggedValue roundedHalfAway(CompiledFrame& frame, double value) {
    return frame.value(toInt(value > 0 ? value + 0.5 : value - 0.5));
}

void updateSubTweens(CompiledFrame& frame, ScriptInstance* self, double factor) {
    Nerith::ArrayObject* tweens = arrayOf(plugin::_tweens.get(self));
    const bool round = plugin::round.get(self);
    Nerith::Toplevel* toplevel = frame.toplevel();
    for (int64_t i = int64_t(lengthOf(tweens)) - 1; i >= 0; i--) {
        ScriptInstance* pt = Nerith::scriptObjectOf(at(tweens, uint32_t(i)));
        const double value = channel::start.get(pt) + channel::change.get(pt) * factor;
        toplevel->setPublicProperty(channel::target.get(pt), channel::property.get(pt),
                                    round ? roundedHalfAway(frame, value) : frame.value(value));
    }
}

}  // namespace Tweening::bodies
