// The compiled bodies of the Proxy test block, written on the compiled-body
// layer as a compiler would emit them from the script each comment shows.
#include "ProxyBlockConstants.h"
#include "ProxyBlockGlue.h"
#include "tests/vm/blocks/TestBlockBodies.h"
#include "vm/core/AvmCore.h"
#include "vm/core/Toplevel.h"
#include "vm/exec/CompiledBody.h"
#include "vm/library/CoreLibraryBodies.h"
#include "vm/library/collections/ProxyClass.h"
#include "vm/library/e4x/QNameClass.h"

namespace CompiledBlocks::Proxies::Compiled {

namespace Block = CompiledBlocks::Proxies;
namespace RecorderSlots = Block::Recorder::Instance;
namespace Globals = Block::Script_Proxies::Global;

namespace {

constexpr auto kLog =
    Nerith::slotField<VmString*, Nerith::ProxyObject>(RecorderSlots::kAnchor, RecorderSlots::Offset::log);
constexpr auto kRecorderClass = Nerith::slotField<ScriptInstance*>(Globals::kAnchor, Globals::Offset::Recorder);

// (name is QName ? "q:" + (isAttribute(name) ? "@" : "") : "s:") + String(name)
VmString* describe(CompiledFrame& frame, ScriptInstance* self, TaggedValue name) {
    VmString* prefix = frame.text("s:");
    if (Nerith::QNameObject::isQName(frame.core(), name)) {
        const bool attribute = static_cast<Nerith::ProxyObject*>(self)->zarvo_proxy_isAttribute(name);
        prefix = frame.text(attribute ? "q:@" : "q:");
    }
    return Nerith::aotConcatStrings(frame.rec(), prefix, Nerith::aotValueToString(frame.rec(), name));
}

// log += hook + ":" + text + ";"
void note(CompiledFrame& frame, ScriptInstance* self, const char* hook, VmString* text) {
    VmString* line = Nerith::aotConcatStrings(frame.rec(), frame.text(hook), frame.text(":"));
    line = Nerith::aotConcatStrings(frame.rec(), line, text);
    line = Nerith::aotConcatStrings(frame.rec(), line, frame.text(";"));
    kLog.set(self, Nerith::aotConcatStrings(frame.rec(), kLog.get(self), line));
}

}  // namespace

// public var log:String = "";  public function Recorder() { super(); }
TaggedValue Recorder::constructor(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    kLog.set(self, frame.core()->emptyString());
    frame.constructSuper(self);
    return kUndefinedValue;
}

TaggedValue Recorder::classInitializer(ScriptInstance*, MethodEnv* env) {
    CompiledFrame frame(env);
    return kUndefinedValue;
}

// note("get", describe(name)); return describe(name);
TaggedValue Recorder::zarvo_proxy_getProperty(ScriptInstance* self, TaggedValue name, MethodEnv* env) {
    CompiledFrame frame(env);
    VmString* text = describe(frame, self, name);
    note(frame, self, "get", text);
    return Nerith::stringValue(text);
}

// note("set", describe(name) + "=" + value);
TaggedValue Recorder::zarvo_proxy_setProperty(ScriptInstance* self, TaggedValue name, TaggedValue value,
                                              MethodEnv* env) {
    CompiledFrame frame(env);
    VmString* text = Nerith::aotConcatStrings(frame.rec(), describe(frame, self, name), frame.text("="));
    note(frame, self, "set", Nerith::aotConcatStrings(frame.rec(), text, Nerith::aotValueToString(frame.rec(), value)));
    return kUndefinedValue;
}

// note("call", describe(name) + "(" + rest.length + ")"); return rest.length;
TaggedValue Recorder::zarvo_proxy_callProperty(ScriptInstance* self, TaggedValue name, TaggedValue*,
                                               std::uint32_t restCount, MethodEnv* env) {
    CompiledFrame frame(env);
    VmString* text = Nerith::aotConcatStrings(frame.rec(), describe(frame, self, name), frame.text("("));
    text = Nerith::aotConcatStrings(frame.rec(), text, frame.core()->unsignedToText(restCount));
    note(frame, self, "call", Nerith::aotConcatStrings(frame.rec(), text, frame.text(")")));
    return frame.value(restCount);
}

// note("has", describe(name)); return String(name) != "missing";
bool Recorder::zarvo_proxy_hasProperty(ScriptInstance* self, TaggedValue name, MethodEnv* env) {
    CompiledFrame frame(env);
    note(frame, self, "has", describe(frame, self, name));
    return !Nerith::aotStringsEqual(Nerith::aotValueToString(frame.rec(), name), frame.text("missing"));
}

// note("delete", describe(name)); return false;
bool Recorder::zarvo_proxy_deleteProperty(ScriptInstance* self, TaggedValue name, MethodEnv* env) {
    CompiledFrame frame(env);
    note(frame, self, "delete", describe(frame, self, name));
    return false;
}

// note("descendants", describe(name)); return this;
TaggedValue Recorder::zarvo_proxy_getDescendants(ScriptInstance* self, TaggedValue name, MethodEnv* env) {
    CompiledFrame frame(env);
    note(frame, self, "descendants", describe(frame, self, name));
    return self->toValue();
}

// Two names, "n1" and "n2", whose values are 10 and 20.
std::int32_t Recorder::zarvo_proxy_nextNameIndex(ScriptInstance*, std::int32_t index, MethodEnv* env) {
    CompiledFrame frame(env);
    return index < 2 ? index + 1 : 0;
}

VmString* Recorder::zarvo_proxy_nextName(ScriptInstance*, std::int32_t index, MethodEnv* env) {
    CompiledFrame frame(env);
    return Nerith::aotConcatStrings(frame.rec(), frame.text("n"), frame.core()->intToString(index));
}

TaggedValue Recorder::zarvo_proxy_nextValue(ScriptInstance*, std::int32_t index, MethodEnv* env) {
    CompiledFrame frame(env);
    return frame.value(index * 10);
}

// The script: the class Recorder over the scopes the compiler keeps.
TaggedValue Script_Proxies::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    CompiledFrame frame(env);
    Nerith::ScopeStack<3> scopes;
    scopes.push(global);
    // The bases, outermost first: Object, then Proxy.
    scopes.push(frame.toplevel()->objectClass());
    Nerith::ClassClosure* proxy =
        Nerith::scriptObjectOf(frame.getDefinition(Block::Referenced::Proxy))->asClassClosure();
    scopes.push(proxy);
    Nerith::ClassClosure* recorder = Nerith::newClass(frame, Block::Recorder::kClassId, scopes, proxy);
    frame.initProperty(Globals::Name::Recorder, global->toValue(), recorder);
    return kUndefinedValue;
}

// return new Recorder();
ScriptInstance* Script_Proxies::newRecorder(ScriptInstance* global, MethodEnv* env) {
    CompiledFrame frame(env);
    return Nerith::scriptObjectOf(frame.construct(kRecorderClass.get(global)->toValue()));
}

}  // namespace CompiledBlocks::Proxies::Compiled
