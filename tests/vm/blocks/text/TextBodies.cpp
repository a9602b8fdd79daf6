// The compiled bodies of the text test block, written on the compiled-body
// layer as a compiler would emit them from the script each comment shows.
// Every call goes through the core library by name, as script code's does.
#include "TextBlockConstants.h"
#include "TextBlockGlue.h"
#include "tests/vm/blocks/TestBlockBodies.h"
#include "vm/exec/CompiledBody.h"

namespace CompiledBlocks::Text::Compiled {

namespace Block = CompiledBlocks::Text;

namespace {

namespace Called = Block::Names::Instance::Name;
namespace Referenced = Block::Referenced;
namespace CountingSlots = Block::Script_Text::Activation::countingReplace;

constexpr auto kCalls = Nerith::slotField<std::int32_t>(CountingSlots::kAnchor, CountingSlots::Offset::calls);

// A global function of the core library: findpropstrict, then callproperty.
template <class... A>
TaggedValue callGlobal(CompiledFrame& frame, std::uint32_t name, A... args) {
    return frame.callProperty(name, frame.findDefinition(name)->toValue(), args...);
}

VmString* asString(CompiledFrame& frame, TaggedValue value) {
    return Nerith::aotCoerceToString(frame.rec(), value);
}

ScriptInstance* asObject(TaggedValue value) {
    return Nerith::isNull(value) || !Nerith::isObjectValue(value) ? nullptr : Nerith::scriptObjectOf(value);
}

}  // namespace

TEST_BLOCK_PLAIN_CLASS(Names)

TaggedValue Script_Text::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    CompiledFrame frame(env);
    Nerith::ScopeStack<2> scopes;
    scopes.push(global);
    Nerith::ClassClosure* object = Nerith::scriptObjectOf(frame.getDefinition(Referenced::Object))->asClassClosure();
    scopes.push(object);
    Nerith::ClassClosure* names = Nerith::newClass(frame, Block::Names::kClassId, scopes, object);
    frame.initProperty(Block::Script_Text::Global::Name::Names, global->toValue(), names);
    return kUndefinedValue;
}

// return new RegExp(source, flags);
ScriptInstance* Script_Text::pattern(ScriptInstance*, VmString* source, TaggedValue flags, MethodEnv* env) {
    CompiledFrame frame(env);
    return asObject(frame.construct(frame.getDefinition(Referenced::RegExp), source, flags));
}

// return re.exec(s);
TaggedValue Script_Text::execOn(ScriptInstance*, ScriptInstance* re, TaggedValue s, MethodEnv* env) {
    CompiledFrame frame(env);
    return frame.callProperty(Called::exec, frame.value(re), s);
}

// return re.test(s);
bool Script_Text::testOn(ScriptInstance*, ScriptInstance* re, TaggedValue s, MethodEnv* env) {
    CompiledFrame frame(env);
    return Nerith::aotToBoolean(frame.callProperty(Called::test, frame.value(re), s));
}

// return s.search(p);
std::int32_t Script_Text::searchIn(ScriptInstance*, VmString* s, TaggedValue p, MethodEnv* env) {
    CompiledFrame frame(env);
    return Nerith::aotToInt(frame.callProperty(Called::search, frame.value(s), p));
}

// return s.match(p);
TaggedValue Script_Text::matchIn(ScriptInstance*, VmString* s, TaggedValue p, MethodEnv* env) {
    CompiledFrame frame(env);
    return frame.callProperty(Called::match, frame.value(s), p);
}

// return s.replace(p, r);
VmString* Script_Text::replaceIn(ScriptInstance*, VmString* s, TaggedValue p, TaggedValue r, MethodEnv* env) {
    CompiledFrame frame(env);
    return asString(frame, frame.callProperty(Called::replace, frame.value(s), p, r));
}

// return s.split(p);
ScriptInstance* Script_Text::splitBy(ScriptInstance*, VmString* s, TaggedValue p, MethodEnv* env) {
    CompiledFrame frame(env);
    return asObject(frame.callProperty(Called::split, frame.value(s), p));
}

// return s.substr(start, len);
VmString* Script_Text::substrOf(ScriptInstance*, VmString* s, double start, double len, MethodEnv* env) {
    CompiledFrame frame(env);
    return asString(frame, frame.callProperty(Called::substr, frame.value(s), start, len));
}

// s.match(re); return re.lastIndex;
std::int32_t Script_Text::lastIndexAfterMatch(ScriptInstance*, VmString* s, ScriptInstance* re, MethodEnv* env) {
    CompiledFrame frame(env);
    frame.callProperty(Called::match, frame.value(s), re);
    return Nerith::aotToInt(frame.getProperty(Called::lastIndex, re));
}

// var calls:int = 0;
// var replaced:String = s.replace(re, function (m:*, ...rest):String { calls++; return "-"; });
// return replaced + calls;
VmString* Script_Text::countingReplace(ScriptInstance* global, VmString* s, ScriptInstance* re, MethodEnv* env) {
    CompiledFrame frame(env);
    ScriptInstance* activation = Nerith::aotNewActivation(env);
    kCalls.set(activation, 0);
    Nerith::ScopeStack<2> scopes;
    scopes.push(global);
    scopes.push(activation);
    Nerith::FunctionObject* counter =
        Nerith::newFunction(frame, Block::Script_Text::Method::countingReplace_function1, scopes);
    const TaggedValue replaced = frame.callProperty(Called::replace, frame.value(s), re, counter);
    return Nerith::aotConcatStrings(frame.rec(), asString(frame, replaced),
                                    Nerith::aotValueToString(frame.rec(), frame.value(kCalls.get(activation))));
}

// function (m:*, ...rest):String { calls++; return "-"; }
VmString* Script_Text::countingReplace_function1(TaggedValue, TaggedValue, TaggedValue*, std::uint32_t,
                                                 MethodEnv* env) {
    CompiledFrame frame(env);
    ScriptInstance* activation = Nerith::scriptObjectOf(frame.capturedScope(0));
    kCalls.set(activation, kCalls.get(activation) + 1);
    return frame.text("-");
}

// return component ? decodeURIComponent(uri) : decodeURI(uri);
VmString* Script_Text::decode(ScriptInstance*, VmString* uri, bool component, MethodEnv* env) {
    CompiledFrame frame(env);
    return asString(frame, callGlobal(frame, component ? Called::decodeURIComponent : Called::decodeURI, uri));
}

// return [encodeURIComponent, escape, unescape][kind](s);
VmString* Script_Text::coded(ScriptInstance*, std::int32_t kind, VmString* s, MethodEnv* env) {
    CompiledFrame frame(env);
    const std::uint32_t names[] = {Called::encodeURIComponent, Called::escape, Called::unescape};
    return asString(frame, callGlobal(frame, names[kind], s));
}

// return String(new RangeError(message));
VmString* Script_Text::rangeErrorText(ScriptInstance*, TaggedValue message, MethodEnv* env) {
    CompiledFrame frame(env);
    return Nerith::aotValueToString(frame.rec(), frame.construct(frame.getDefinition(Referenced::RangeError), message));
}

// return depth > 0 ? nestedTrace(depth - 1) : new Error("deep").getStackTrace();
TaggedValue Script_Text::nestedTrace(ScriptInstance* global, std::int32_t depth, MethodEnv* env) {
    CompiledFrame frame(env);
    if (depth > 0)
        return frame.callProperty(Block::Script_Text::Global::Name::nestedTrace, global->toValue(), depth - 1);
    const TaggedValue error = frame.construct(frame.getDefinition(Referenced::Error), frame.text("deep"));
    return frame.callProperty(Called::getStackTrace, error);
}

// Error.throwError(URIError, index, arg);
TaggedValue Script_Text::raiseById(ScriptInstance*, std::uint32_t index, TaggedValue arg, MethodEnv* env) {
    CompiledFrame frame(env);
    frame.callProperty(Called::throwError, frame.getDefinition(Referenced::Error),
                       frame.getDefinition(Referenced::URIError), index, arg);
    return kUndefinedValue;
}

// try { decodeURI(uri); return "none"; } catch (e:URIError) { return String(e); }
VmString* Script_Text::caughtText(ScriptInstance*, VmString* uri, MethodEnv* env) {
    CompiledFrame frame(env);
    return Nerith::tryCatch(
        frame, {{Referenced::URIError, 0}},
        [&]() -> VmString* {
            callGlobal(frame, Called::decodeURI, uri);
            return frame.text("none");
        },
        [&](const Nerith::Caught& caught) -> VmString* { return Nerith::aotValueToString(frame.rec(), caught.thrown); });
}

}  // namespace CompiledBlocks::Text::Compiled
