#include "game/tween/SimpleTweenSupport.h"

#include "vm/core/Toplevel.h"
#include "vm/library/collections/ArrayObject.h"
#include "vm/strings/VmString.h"

namespace Tweening::bodies {

bool isFunction(CompiledFrame& frame, TaggedValue value) {
    return Nerith::aotTypeofString(frame.rec(), value) == frame.text("function");
}

double ease(CompiledFrame& frame, ScriptInstance* tween, double time, double duration) {
    ScriptInstance* function = tween::_ease.get(tween);
    if (function == nullptr)
        Nerith::aotThrowNullReference(frame.env());
    return toNumber(frame.call(function->toValue(), kNullObjectValue, time, 0.0, 1.0, duration));
}

void writeChannels(CompiledFrame& frame, ScriptInstance* tween) {
    const double ratio = tween::ratio.get(tween);
    Nerith::Toplevel* toplevel = frame.toplevel();
    for (ScriptInstance* pt = tween::cachedPT1.get(tween); pt != nullptr; pt = channel::nextNode.get(pt)) {
        const double value = channel::start.get(pt) + ratio * channel::change.get(pt);
        toplevel->setPublicProperty(channel::target.get(pt), channel::property.get(pt), frame.value(value));
    }
}

bool onPluginEvent(CompiledFrame& frame, ScriptInstance* simpleTweenClass, const char* type,
                   ScriptInstance* tween) {
    ScriptInstance* relay = tween::onPluginEvent.get(simpleTweenClass);
    if (relay == nullptr)
        Nerith::aotThrowNullReference(frame.env());
    return truthy(frame.call(relay->toValue(), kNullObjectValue, frame.text(type), tween));
}

bool contains(Nerith::ArrayObject* list, ScriptInstance* object) {
    const uint32_t length = list->getLength();
    for (uint32_t i = 0; i < length; i++) {
        if (Nerith::aotStrictEquals(list->getIndexedProperty(i), object->toValue()))
            return true;
    }
    return false;
}

}  // namespace Tweening::bodies
