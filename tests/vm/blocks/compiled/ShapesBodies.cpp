// The compiled bodies of the compiled-body test block, written on the layer
// as a compiler would emit them from the script each comment shows.
#include "CompiledBlockConstants.h"
#include "CompiledBlockGlue.h"
#include "tests/vm/blocks/TestBlockBodies.h"
#include "vm/exec/CompiledBody.h"

namespace CompiledBlocks::Shapes::Compiled {

namespace Block = CompiledBlocks::Shapes;
using Nerith::slotField;

namespace {

namespace ShapeSlots = Block::Shape::Instance;
namespace ShapeStatics = Block::Shape::Static;
namespace SquareSlots = Block::Square::Instance;
namespace FailureSlots = Block::Failure::Instance;
namespace Globals = Block::Script_Shapes::Global;
namespace CounterSlots = Block::Script_Shapes::Activation::counter;

constexpr auto kLabel = slotField<VmString*>(ShapeSlots::kAnchor, ShapeSlots::Offset::label);
constexpr auto kScale = slotField<double>(ShapeSlots::kAnchor, ShapeSlots::Offset::scale);
constexpr auto kTag = slotField<TaggedValue>(ShapeSlots::kAnchor, ShapeSlots::Offset::tag);
constexpr auto kVisible = slotField<bool>(ShapeSlots::kAnchor, ShapeSlots::Offset::visible);
constexpr auto kKind = slotField<VmString*>(ShapeStatics::kAnchor, ShapeStatics::Offset::KIND);
constexpr auto kMade = slotField<std::int32_t>(ShapeStatics::kAnchor, ShapeStatics::Offset::made);
constexpr auto kSides =
    slotField<std::int32_t>(Block::Square::Static::kAnchor, Block::Square::Static::Offset::SIDES);
constexpr auto kSide = slotField<double>(SquareSlots::kAnchor, SquareSlots::Offset::side);
constexpr auto kCode = slotField<std::int32_t>(FailureSlots::kAnchor, FailureSlots::Offset::code);
constexpr auto kCount = slotField<std::int32_t>(CounterSlots::kAnchor, CounterSlots::Offset::count);

}  // namespace

// Class initializers without statements to run.
NERITH_NOTHING_TO_SET_UP(IArea)
NERITH_NOTHING_TO_SET_UP(Failure)

// Compiled initializers store the declared values that differ from a new
// object's zeroed slots, as the compiler emits them: the class's statics in
// its class initializer, the fields before the constructor's own statements.

// public static const KIND:String = "shape";
TaggedValue Shape::classInitializer(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    kKind.set(self, frame.text("shape"));
    return kUndefinedValue;
}

// public static const SIDES:int = 4;
TaggedValue Square::classInitializer(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    kSides.set(self, 4);
    return kUndefinedValue;
}

// protected var scale:Number = 1; public var tag:*; public var visible:Boolean = true;
// public function Shape(label:String = "shape") { super(); this.label = label; made++; }
TaggedValue Shape::constructor(ScriptInstance* self, VmString* label, MethodEnv* env) {
    CompiledFrame frame(env);
    kScale.set(self, 1);
    kTag.set(self, kUndefinedValue);
    kVisible.set(self, true);
    frame.constructSuper(self);
    kLabel.set(self, label);
    // `made` is found on the class object, the innermost scope of an
    // instance method.
    ScriptInstance* shapeClass = Nerith::scriptObjectOf(frame.capturedScope(0));
    kMade.set(shapeClass, kMade.get(shapeClass) + 1);
    return kUndefinedValue;
}

// public function area():Number { return 0; }
double Shape::area(ScriptInstance*, MethodEnv* env) {
    CompiledFrame frame(env);
    return 0;
}

// public function describe():String { return label; }
VmString* Shape::describe(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    return kLabel.get(self);
}

// public function get size():Number { return scale; }
double Shape::get_size(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    return kScale.get(self);
}

// public function set size(value:Number):void { scale = value; }
TaggedValue Shape::set_size(ScriptInstance* self, double value, MethodEnv* env) {
    CompiledFrame frame(env);
    kScale.set(self, value);
    return kUndefinedValue;
}

// public function Square(side:Number) { super("square"); this.side = side; }
TaggedValue Square::constructor(ScriptInstance* self, double side, MethodEnv* env) {
    CompiledFrame frame(env);
    frame.constructSuper(self, frame.text("square"));
    kSide.set(self, side);
    return kUndefinedValue;
}

// override public function area():Number { return side * side * size; }
double Square::area(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    return kSide.get(self) * kSide.get(self) * frame.callGetter<double>(ShapeSlots::Name::size, self);
}

// override public function describe():String { return super.describe() + " of " + SIDES; }
VmString* Square::describe(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    VmString* base = frame.callSuperMethod<VmString*(ScriptInstance*)>(ShapeSlots::Name::describe, self);
    const TaggedValue sides = frame.getProperty(Block::Square::Static::Name::SIDES, frame.capturedScope(0));
    VmString* of = Nerith::aotConcatStrings(frame.rec(), base, frame.text(" of "));
    return Nerith::aotConcatStrings(frame.rec(), of, Nerith::aotValueToString(frame.rec(), sides));
}

// public function Failure(code:int) { super(); this.code = code; }
TaggedValue Failure::constructor(ScriptInstance* self, std::int32_t code, MethodEnv* env) {
    CompiledFrame frame(env);
    frame.constructSuper(self);
    kCode.set(self, code);
    return kUndefinedValue;
}

// The script: its classes, made in order over the scopes the compiler keeps
// (each class's bases, outermost first).
TaggedValue Script_Shapes::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    CompiledFrame frame(env);
    Nerith::ScopeStack<3> scopes;
    scopes.push(global);
    // The base of every class here, from the core library.
    Nerith::ClassClosure* object =
        Nerith::scriptObjectOf(frame.getDefinition(Block::Referenced::Object))->asClassClosure();
    Nerith::ClassClosure* area = Nerith::newClass(frame, Block::IArea::kClassId, scopes, nullptr);
    frame.initProperty(Globals::Name::IArea, global->toValue(), area);

    scopes.push(object);
    Nerith::ClassClosure* shape = Nerith::newClass(frame, Block::Shape::kClassId, scopes, object);
    frame.initProperty(Globals::Name::Shape, global->toValue(), shape);
    scopes.push(shape);
    Nerith::ClassClosure* square = Nerith::newClass(frame, Block::Square::kClassId, scopes, shape);
    frame.initProperty(Globals::Name::Square, global->toValue(), square);
    scopes.pop();
    Nerith::ClassClosure* failure = Nerith::newClass(frame, Block::Failure::kClassId, scopes, object);
    frame.initProperty(Globals::Name::Failure, global->toValue(), failure);
    return kUndefinedValue;
}

// return first + second + rest.length;
std::int32_t Script_Shapes::total(ScriptInstance*, std::int32_t first, std::int32_t second, TaggedValue*,
                                  std::uint32_t restCount, MethodEnv* env) {
    CompiledFrame frame(env);
    return std::int32_t(std::uint32_t(first) + std::uint32_t(second) + restCount);
}

// return shape.area();   (shape:IArea)
double Script_Shapes::areaOf(ScriptInstance*, ScriptInstance* shape, MethodEnv* env) {
    CompiledFrame frame(env);
    return Nerith::aotToNumber(frame.callInterface(Block::IArea::Method::area, shape));
}

// shape.size = shape.size * factor; return shape.describe();   (shape:*)
TaggedValue Script_Shapes::lateBound(ScriptInstance*, TaggedValue shape, double factor, MethodEnv* env) {
    CompiledFrame frame(env);
    const double size = Nerith::aotToNumber(frame.getProperty(ShapeSlots::Name::size, shape));
    frame.setProperty(ShapeSlots::Name::size, shape, size * factor);
    return frame.callProperty(ShapeSlots::Name::describe, shape);
}

// var count:int = start; return function ():int { return count++; };
TaggedValue Script_Shapes::counter(ScriptInstance*, std::int32_t start, MethodEnv* env) {
    CompiledFrame frame(env);
    ScriptInstance* activation = Nerith::aotNewActivation(env);
    kCount.set(activation, start);
    Nerith::ScopeStack<1> scopes;
    scopes.push(activation);
    return Nerith::newFunction(frame, Block::Script_Shapes::Method::counter_function1, scopes)->toValue();
}

std::int32_t Script_Shapes::counter_function1(TaggedValue, MethodEnv* env) {
    CompiledFrame frame(env);
    ScriptInstance* activation = Nerith::scriptObjectOf(frame.capturedScope(0));
    const std::int32_t count = kCount.get(activation);
    kCount.set(activation, count + 1);
    return count;
}

// return depth == 0 ? 0 : 1 + recurse(depth - 1);
std::int32_t Script_Shapes::recurse(ScriptInstance* global, std::int32_t depth, MethodEnv* env) {
    CompiledFrame frame(env);
    if (depth == 0)
        return 0;
    return 1 + frame.callMethod<std::int32_t(ScriptInstance*, std::int32_t)>(Globals::Name::recurse, global,
                                                                             depth - 1);
}

// try {
//     if (kind == 1) throw new Failure(7);
//     if (kind == 2) throw "oops";
//     return 0;
// } catch (code:Failure) { return code.code; } catch (other) { return -1; }
std::int32_t Script_Shapes::guarded(ScriptInstance* global, std::int32_t kind, MethodEnv* env) {
    CompiledFrame frame(env);
    return Nerith::tryCatch(
        frame, {{Globals::Name::Failure, FailureSlots::Name::code}, {0, 0}},
        [&]() -> std::int32_t {
            if (kind == 1)
                frame.throwValue(frame.construct(frame.getProperty(Globals::Name::Failure, global), 7));
            if (kind == 2)
                frame.throwValue(Nerith::stringValue(frame.text("oops")));
            return 0;
        },
        [&](const Nerith::Caught& caught) -> std::int32_t {
            if (caught.clause == 1)
                return -1;
            // The catch variable, read by its name from the catch scope.
            const TaggedValue failure = frame.getProperty(FailureSlots::Name::code, caught.scope);
            return kCode.get(Nerith::scriptObjectOf(failure));
        });
}

// var sum:Number = 0; for each (var v:* in o) sum += Number(v); return sum;
double Script_Shapes::sumValues(ScriptInstance*, TaggedValue o, MethodEnv* env) {
    CompiledFrame frame(env);
    double sum = 0;
    frame.forEachValue(o, [&](TaggedValue v) { sum += Nerith::aotToNumber(v); });
    return sum;
}

// square.next = next;   (next:*, coerced to Square)
TaggedValue Script_Shapes::link(ScriptInstance*, ScriptInstance* square, TaggedValue next, MethodEnv* env) {
    CompiledFrame frame(env);
    frame.setProperty(SquareSlots::Name::next, square, next);
    return kUndefinedValue;
}

}  // namespace CompiledBlocks::Shapes::Compiled
