// The compiled bodies of the bezier plugins: point lists turned into chains
// of quadratic segments, the target moved along them, and turned along the
// curve when asked.
#include <cmath>

#include "TweenLibraryGlue.h"
#include "game/tween/TweenCalls.h"
#include "game/tween/plugins/PluginFields.h"
#include "game/tween/plugins/PluginSupport.h"
#include "vm/library/collections/ArrayObject.h"
#include "vm/strings/VmString.h"

namespace Tweening::TweenLibraryAbc::Compiled {

namespace {

using namespace Tweening::bodies;
namespace BezierStatic = Abc::BezierPlugin::Static;
constexpr auto kRad2Deg = Nerith::slotField<double>(BezierStatic::kAnchor, BezierStatic::Offset::_RAD2DEG);

TaggedValue segment(CompiledFrame& frame, double start, double control, double end) {
    return newArray(frame, {frame.value(start), frame.value(control), frame.value(end)})->toValue();
}

double element(CompiledFrame& frame, TaggedValue array, int32_t index) {
    return toNumber(frame.getIndex(array, index));
}

// The segments' three numbers as one trace line.
void traceSegment(CompiledFrame& frame, TaggedValue segmentValue) {
    trace(frame,
          stringOf(frame, frame.call(get(frame, segmentValue, "join"), segmentValue, frame.text(","))));
}

// A point value: a number as it is, anything else relative to the current.
double pointValue(CompiledFrame&, TaggedValue value, TaggedValue current) {
    return isNumber(value) ? toNumber(value) : toNumber(current) + toNumber(value);
}

bool onInitBezier(CompiledFrame& frame, ScriptInstance* self, TaggedValue value, ScriptInstance* tween,
                  bool through) {
    if (!isArray(value))
        return false;
    frame.callMethod<TaggedValue(ScriptInstance*, ScriptInstance*, ScriptInstance*, bool)>(
        Abc::BezierPlugin::Instance::Name::init, self, tween, Nerith::scriptObjectOf(value), through);
    return true;
}

// Steps 1 to 3 of the setter: every property at the factor on its segment.
void placeOnCurve(CompiledFrame& frame, ScriptInstance* self, double n) {
    plugin::_changeFactor.set(self, n);
    const TaggedValue target = kBezierTarget.get(self);
    const TaggedValue beziers = kBezierBeziers.get(self);
    const bool round = plugin::round.get(self);
    frame.forEachName(beziers, [&](TaggedValue key) {
        String* p = stringOf(frame, key);
        Nerith::ArrayObject* segments = arrayOf(get(frame, beziers, p));
        const uint32_t count = lengthOf(segments);
        if (count == 0)
            return;
        if (n == 1) {
            put(frame, target, p, frame.value(element(frame, at(segments, count - 1), 2)));
            return;
        }
        const int32_t i = n < 0 ? 0 : n >= 1 ? int32_t(count) - 1 : toInt(count * n);
        const double t = (n - i * (1.0 / count)) * count;
        const TaggedValue b = at(segments, uint32_t(i));
        const double b0 = element(frame, b, 0), b1 = element(frame, b, 1), b2 = element(frame, b, 2);
        const double value = b0 + t * (t * (b2 - b0) + (1 - t) * 2 * (b1 - b0));
        put(frame, target, p, round ? roundedHalfAway(frame, value) : frame.value(value));
    });
}

}  // namespace

bool BezierPlugin::onInitTween(ScriptInstance* self, TaggedValue, TaggedValue value, ScriptInstance* tween,
                               MethodEnv* env) {
    CompiledFrame frame(env);
    return onInitBezier(frame, self, value, tween, false);
}

bool BezierThroughPlugin::onInitTween(ScriptInstance* self, TaggedValue, TaggedValue value,
                                      ScriptInstance* tween, MethodEnv* env) {
    CompiledFrame frame(env);
    return onInitBezier(frame, self, value, tween, true);
}

// The tween's own tweens of the same properties are dropped: only the
// curve moves them.
TaggedValue BezierPlugin::init(ScriptInstance* self, ScriptInstance* tween, ScriptInstance* beziers,
                               bool through, MethodEnv* env) {
    CompiledFrame frame(env);
    if (tween == nullptr || beziers == nullptr)
        Nerith::aotThrowNullReference(env);
    const TaggedValue target = tween::target.get(tween);
    kBezierTarget.set(self, target);
    TaggedValue vars = core::vars.get(tween);
    if (Nerith::aotEquals(frame.rec(), get(frame, vars, "isTV"), Nerith::kTrueValue))
        vars = get(frame, vars, "exposedVars");
    const TaggedValue orient = get(frame, vars, "orientToBezier");
    if (Nerith::aotEquals(frame.rec(), orient, Nerith::kTrueValue)) {
        ScriptInstance* entry = newArray(
            frame, {Nerith::stringValue(frame.text("x")), Nerith::stringValue(frame.text("y")),
                    Nerith::stringValue(frame.text("rotation")), frame.value(0.0), frame.value(0.01)});
        kBezierOrientData.set(self, newArray(frame, {entry->toValue()}));
        kBezierOrient.set(self, true);
    } else if (isArray(orient)) {
        kBezierOrientData.set(self, Nerith::scriptObjectOf(orient));
        kBezierOrient.set(self, true);
    }

    ScriptInstance* props = newObject(frame);
    Nerith::ArrayObject* points = arrayOf(beziers);
    for (uint32_t i = 0; i < lengthOf(points); i++) {
        const TaggedValue point = at(points, i);
        frame.forEachName(point, [&](TaggedValue key) {
            String* p = stringOf(frame, key);
            if (get(frame, props->toValue(), p) == Nerith::kUndefinedValue)
                put(frame, props->toValue(), p, newArray(frame, {get(frame, target, p)})->toValue());
            push(arrayOf(get(frame, props->toValue(), p)),
                 frame.value(pointValue(frame, get(frame, point, p), get(frame, target, p))));
        });
    }
    frame.forEachName(props->toValue(), [&](TaggedValue key) {
        String* p = stringOf(frame, key);
        push(arrayOf(plugin::overwriteProps.get(self)), Nerith::stringValue(p));
        const TaggedValue end = get(frame, vars, p);
        if (end == Nerith::kUndefinedValue)
            return;
        push(arrayOf(get(frame, props->toValue(), p)),
             frame.value(pointValue(frame, end, get(frame, target, p))));
        ScriptInstance* killed = newObject(frame);
        put(frame, killed->toValue(), p, Nerith::kTrueValue);
        calls::killVars(frame, tween, killed->toValue(), false);
        remove(frame, vars, Nerith::stringValue(p));
    });
    kBezierBeziers.set(self,
                       frame.callProperty(BezierStatic::Name::parseBeziers,
                                          frame.getDefinition(Abc::BezierPlugin::kName), props, through));
    return kUndefinedValue;
}

TaggedValue BezierPlugin::killProps(ScriptInstance* self, TaggedValue lookup, MethodEnv* env) {
    CompiledFrame frame(env);
    const TaggedValue beziers = kBezierBeziers.get(self);
    if (!Nerith::isNullOrUndefined(beziers)) {
        frame.forEachName(beziers, [&](TaggedValue key) {
            if (has(frame, lookup, key))
                remove(frame, beziers, key);
        });
    }
    frame.callSuperMethod<TaggedValue(ScriptInstance*, TaggedValue)>(
        Abc::TweenPlugin::Instance::Name::killProps, self, lookup);
    return kUndefinedValue;
}

// Turning along the curve looks a little ahead: the positions there go to
// the scratch object, unrounded.
TaggedValue BezierPlugin::set_changeFactor(ScriptInstance* self, double n, MethodEnv* env) {
    CompiledFrame frame(env);
    placeOnCurve(frame, self, n);
    if (!kBezierOrient.get(self))
        return kUndefinedValue;
    Nerith::ArrayObject* entries = arrayOf(kBezierOrientData.get(self));
    const TaggedValue target = kBezierTarget.get(self);
    ScriptInstance* current = newObject(frame);
    for (int64_t i = int64_t(lengthOf(entries)) - 1; i >= 0; i--) {
        const TaggedValue entry = at(entries, uint32_t(i));
        for (int32_t k = 0; k < 2; k++) {
            String* name = stringOf(frame, frame.getIndex(entry, k));
            put(frame, current->toValue(), name, get(frame, target, name));
        }
    }
    const bool round = plugin::round.get(self);
    kBezierTarget.set(self, kBezierFuture.get(self));
    plugin::round.set(self, false);
    kBezierOrient.set(self, false);
    const double rad2deg = kRad2Deg.get(classOf(frame, Abc::BezierPlugin::kName));
    for (int64_t i = int64_t(lengthOf(entries)) - 1; i >= 0; i--) {
        const TaggedValue entry = at(entries, uint32_t(i));
        const TaggedValue ahead = frame.getIndex(entry, 4);
        calls::setChangeFactor(frame, self, n + (truthy(ahead) ? toNumber(ahead) : 0.01));
        const double given = toNumber(frame.getIndex(entry, 3));
        const double add = given != 0 && !std::isnan(given) ? given : 0;
        String* xName = stringOf(frame, frame.getIndex(entry, 0));
        String* yName = stringOf(frame, frame.getIndex(entry, 1));
        const TaggedValue future = kBezierFuture.get(self);
        const double dx =
            toNumber(get(frame, future, xName)) - toNumber(get(frame, current->toValue(), xName));
        const double dy =
            toNumber(get(frame, future, yName)) - toNumber(get(frame, current->toValue(), yName));
        put(frame, target, stringOf(frame, frame.getIndex(entry, 2)),
            frame.value(std::atan2(dy, dx) * rad2deg + add));
    }
    kBezierTarget.set(self, target);
    plugin::round.set(self, round);
    kBezierOrient.set(self, true);
    return kUndefinedValue;
}

TaggedValue BezierPlugin::static_parseBeziers(ScriptInstance*, TaggedValue props, bool through,
                                              MethodEnv* env) {
    CompiledFrame frame(env);
    ScriptInstance* all = newObject(frame);
    frame.forEachName(props, [&](TaggedValue key) {
        String* p = stringOf(frame, key);
        const TaggedValue a = get(frame, props, p);
        Nerith::ArrayObject* points = arrayOf(a);
        ScriptInstance* b = newArray(frame);
        Nerith::ArrayObject* segments = arrayOf(b);
        put(frame, all->toValue(), p, b->toValue());
        const int32_t length = int32_t(lengthOf(points));
        auto pointAt = [&](int32_t i) { return element(frame, a, i); };
        auto controlOf = [&](int32_t i) { return element(frame, at(segments, uint32_t(i)), 1); };
        auto endOf = [&](int32_t i) { return element(frame, at(segments, uint32_t(i)), 2); };
        if (through) {
            if (length > 2) {
                push(segments,
                     segment(frame, pointAt(0), pointAt(1) - (pointAt(2) - pointAt(0)) / 4, pointAt(1)));
                for (int32_t i = 1; i < length - 1; i++)
                    push(segments, segment(frame, pointAt(i), pointAt(i) + (pointAt(i) - controlOf(i - 1)),
                                           pointAt(i + 1)));
            } else if (length == 2) {
                push(segments, segment(frame, pointAt(0), (pointAt(0) + pointAt(1)) / 2, pointAt(1)));
            }
            return;
        }
        if (length >= 4) {
            push(segments, segment(frame, pointAt(0), pointAt(1), (pointAt(1) + pointAt(2)) / 2));
            traceSegment(frame, at(segments, 0));
            for (int32_t i = 2; i < length - 2; i++) {
                push(segments, segment(frame, endOf(i - 2), pointAt(i), (pointAt(i) + pointAt(i + 1)) / 2));
                traceSegment(frame, at(segments, lengthOf(segments) - 1));
            }
            push(segments, segment(frame, endOf(int32_t(lengthOf(segments)) - 1), pointAt(length - 2),
                                   pointAt(length - 1)));
            traceSegment(frame, at(segments, lengthOf(segments) - 1));
        } else if (length == 3) {
            push(segments, segment(frame, pointAt(0), pointAt(1), pointAt(2)));
        } else if (length == 2) {
            push(segments, segment(frame, pointAt(0), (pointAt(0) + pointAt(1)) / 2, pointAt(1)));
        }
    });
    return all->toValue();
}

}  // namespace Tweening::TweenLibraryAbc::Compiled
