// The compiled bodies of the XML test block, written on the compiled-body
// layer as a compiler would emit them from the script each comment shows.
// The E4X classes are found by name; their methods are called late-bound
// by their public names, so the prototype functions answer.
#include "XmlBlockConstants.h"
#include "XmlBlockGlue.h"
#include "tests/vm/blocks/TestBlockBodies.h"
#include "vm/exec/CompiledBody.h"
#include "vm/objects/ClassClosure.h"

namespace CompiledBlocks::Xml::Compiled {

namespace Block = CompiledBlocks::Xml;
namespace Globals = Block::Script_Xml::Global;
namespace Called = Block::Names::Instance::Name;
namespace Referenced = Block::Referenced;
namespace SampleSlots = Block::Sample::Instance;

namespace {

constexpr auto kLabel = Nerith::slotField<VmString*>(SampleSlots::kAnchor, SampleSlots::Offset::label);

// new XML(text)
TaggedValue newXML(CompiledFrame& frame, TaggedValue text) {
    return frame.construct(frame.getDefinition(Referenced::XML), text);
}

VmString* asString(CompiledFrame& frame, TaggedValue value) {
    return Nerith::aotCoerceToString(frame.rec(), value);
}

}  // namespace

TEST_BLOCK_PLAIN_CLASS(Names)

// public const label:String = "tile";
// public function Sample() { super(); }
TaggedValue Sample::constructor(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    kLabel.set(self, frame.text("tile"));
    frame.constructSuper(self);
    return kUndefinedValue;
}

NERITH_NOTHING_TO_SET_UP(Sample)

// public function get size():Number { return 4; }
double Sample::get_size(ScriptInstance*, MethodEnv* env) {
    CompiledFrame frame(env);
    return 4;
}

// public function scale(by:Number, round:Boolean = true):String { return label; }
VmString* Sample::scale(ScriptInstance* self, double, bool, MethodEnv* env) {
    CompiledFrame frame(env);
    return kLabel.get(self);
}

TaggedValue Script_Xml::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    CompiledFrame frame(env);
    Nerith::ScopeStack<2> scopes;
    scopes.push(global);
    Nerith::ClassClosure* object =
        Nerith::scriptObjectOf(frame.getDefinition(Referenced::Object))->asClassClosure();
    scopes.push(object);
    frame.initProperty(Globals::Name::Names, global->toValue(),
                       Nerith::newClass(frame, Block::Names::kClassId, scopes, object));
    frame.initProperty(Globals::Name::Sample, global->toValue(),
                       Nerith::newClass(frame, Block::Sample::kClassId, scopes, object));
    return kUndefinedValue;
}

namespace Script_Xml {

// return new Sample();
ScriptInstance* newSample(ScriptInstance*, MethodEnv* env) {
    CompiledFrame frame(env);
    return Nerith::scriptObjectOf(frame.construct(frame.getDefinition(Globals::Name::Sample)));
}

// XML.ignoreComments = !keepComments; XML.ignoreProcessingInstructions = !keepComments;
// XML.prettyPrinting = pretty;
// var s:String = new XML(text).toXMLString();
// XML.setSettings();
// return s;
VmString* printed(ScriptInstance*, VmString* text, bool keepComments, bool pretty, MethodEnv* env) {
    CompiledFrame frame(env);
    const TaggedValue xml = frame.getDefinition(Referenced::XML);
    frame.setProperty(Called::ignoreComments, xml, !keepComments);
    frame.setProperty(Called::ignoreProcessingInstructions, xml, !keepComments);
    frame.setProperty(Called::prettyPrinting, xml, pretty);
    VmString* s = asString(frame, frame.callProperty(Called::toXMLString, newXML(frame, frame.value(text))));
    frame.callProperty(Called::setSettings, xml);
    return s;
}

// return new XML(text).children()[index].toXMLString();
VmString* childPrinted(ScriptInstance*, VmString* text, std::int32_t index, MethodEnv* env) {
    CompiledFrame frame(env);
    const TaggedValue children = frame.callProperty(Called::children, newXML(frame, frame.value(text)));
    return asString(frame, frame.callProperty(Called::toXMLString, frame.getIndex(children, index)));
}

// return new XML(text);
ScriptInstance* parsed(ScriptInstance*, VmString* text, MethodEnv* env) {
    CompiledFrame frame(env);
    return Nerith::scriptObjectOf(newXML(frame, frame.value(text)));
}

// var r:XML = new XML(text); r.a = value; return r.toXMLString();
VmString* assignedA(ScriptInstance*, VmString* text, VmString* value, MethodEnv* env) {
    CompiledFrame frame(env);
    const TaggedValue r = newXML(frame, frame.value(text));
    frame.setProperty(Called::a, r, value);
    return asString(frame, frame.callProperty(Called::toXMLString, r));
}

// return new XML(text)..c.length();
std::int32_t descendantCount(ScriptInstance*, VmString* text, MethodEnv* env) {
    CompiledFrame frame(env);
    const TaggedValue found =
        Nerith::aotGetDescendants(frame.rec(), frame.name(Called::c), newXML(frame, frame.value(text)));
    return Nerith::aotToInt(frame.callProperty(Called::length, found));
}

// return new XMLList(text).name();
TaggedValue listName(ScriptInstance*, VmString* text, MethodEnv* env) {
    CompiledFrame frame(env);
    const TaggedValue list = frame.construct(frame.getDefinition(Referenced::XMLList), text);
    return frame.callProperty(Called::name, list);
}

// return String(new QName(uri, localName));
VmString* qnameText(ScriptInstance*, TaggedValue uri, TaggedValue localName, MethodEnv* env) {
    CompiledFrame frame(env);
    const TaggedValue qname = frame.construct(frame.getDefinition(Referenced::QName), uri, localName);
    return Nerith::aotValueToString(frame.rec(), qname);
}

}  // namespace Script_Xml

}  // namespace CompiledBlocks::Xml::Compiled
