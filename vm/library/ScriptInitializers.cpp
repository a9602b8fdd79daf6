// The builtin script's initializer: its constants, the core classes from
// Object to the vector specialisations, in the order the VM's builtin class
// table and every later script rely on, then Object's prototype functions,
// the describeType element templates, and the describeType flags with their
// combination.
#include <cmath>

#include "CoreLibraryConstants.h"
#include "CoreLibraryGlue.h"
#include "vm/library/CoreLibraryBodies.h"
#include "vm/names/Multiname.h"

namespace Nerith::CoreLibraryAbc::Compiled {

namespace {

namespace Abc = Nerith::CoreLibraryAbc;
namespace Globals = Abc::Script_Builtin::Global;

template <class T>
constexpr SlotField<T> globalSlot(uint32_t offset) {
    return SlotField<T>(compiledbody::kPlainObjectSlotStart + offset);
}

// The describeType flags, each a slot and its value, in declaration order.
struct DescribeFlag {
    uint32_t name;
    uint32_t offset;
    uint32_t value;
};
constexpr DescribeFlag kDescribeFlags[] = {
    {Globals::Name::HIDE_NSURI_METHODS, Globals::Offset::HIDE_NSURI_METHODS, 1},
    {Globals::Name::INCLUDE_BASES, Globals::Offset::INCLUDE_BASES, 2},
    {Globals::Name::INCLUDE_INTERFACES, Globals::Offset::INCLUDE_INTERFACES, 4},
    {Globals::Name::INCLUDE_VARIABLES, Globals::Offset::INCLUDE_VARIABLES, 8},
    {Globals::Name::INCLUDE_ACCESSORS, Globals::Offset::INCLUDE_ACCESSORS, 16},
    {Globals::Name::INCLUDE_METHODS, Globals::Offset::INCLUDE_METHODS, 32},
    {Globals::Name::INCLUDE_METADATA, Globals::Offset::INCLUDE_METADATA, 64},
    {Globals::Name::INCLUDE_CONSTRUCTOR, Globals::Offset::INCLUDE_CONSTRUCTOR, 128},
    {Globals::Name::INCLUDE_TRAITS, Globals::Offset::INCLUDE_TRAITS, 256},
    {Globals::Name::USE_ITRAITS, Globals::Offset::USE_ITRAITS, 512},
    {Globals::Name::HIDE_OBJECT, Globals::Offset::HIDE_OBJECT, 1024},
};

// The element templates of describeType, in declaration order.
struct ElementTemplate {
    uint32_t name;
    const char* text;
};
constexpr ElementTemplate kElementTemplates[] = {
    {Globals::Name::extendsXml, "<extendsClass/>"},
    {Globals::Name::implementsXml, "<implementsInterface/>"},
    {Globals::Name::constructorXml, "<constructor/>"},
    {Globals::Name::constantXml, "<constant/>"},
    {Globals::Name::variableXml, "<variable/>"},
    {Globals::Name::accessorXml, "<accessor/>"},
    {Globals::Name::methodXml, "<method/>"},
    {Globals::Name::parameterXml, "<parameter/>"},
    {Globals::Name::metadataXml, "<metadata/>"},
    {Globals::Name::argXml, "<arg/>"},
    {Globals::Name::typeXml, "<type/>"},
    {Globals::Name::factoryXml, "<factory/>"},
};

}  // namespace

TaggedValue Script_Builtin::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    CompiledFrame frame(env);
    namespace Name = Globals::Name;
    using corelibrary::defineClass;
    const TaggedValue self = global->toValue();

    // The builtin namespace, the pool's constant that every builtin-namespace
    // name is declared in (AS3::isPrototypeOf among them).
    Nerith::Namespace* as3 = frame.name(Abc::Object::Instance::Name::AS3_isPrototypeOf)->ns();
    globalSlot<Nerith::Namespace*>(Globals::Offset::AS3).set(global, as3);
    globalSlot<double>(Globals::Offset::NaN).set(global, NAN);
    globalSlot<double>(Globals::Offset::Infinity).set(global, INFINITY);
    globalSlot<TaggedValue>(Globals::Offset::undefined).set(global, kUndefinedValue);
    for (const DescribeFlag& flag : kDescribeFlags)
        globalSlot<uint32_t>(flag.offset).set(global, flag.value);

    // Object and Class exist before any script runs: defining them binds them.
    ClassClosure* object = defineClass(frame, global, Abc::Object::kClassId, Name::Object, {});
    defineClass(frame, global, Abc::Class::kClassId, Name::Class, {object});
    ClassClosure* function = defineClass(frame, global, Abc::Function::kClassId, Name::Function, {object});
    defineClass(frame, global, Abc::MethodClosure::kClassId, Name::MethodClosure, {object, function});
    defineClass(frame, global, Abc::Namespace::kClassId, Name::Namespace, {object});
    defineClass(frame, global, Abc::Boolean::kClassId, Name::Boolean, {object});
    defineClass(frame, global, Abc::Number::kClassId, Name::Number, {object});
    defineClass(frame, global, Abc::int_::kClassId, Name::int_, {object});
    defineClass(frame, global, Abc::uint::kClassId, Name::uint, {object});
    defineClass(frame, global, Abc::String::kClassId, Name::String, {object});
    defineClass(frame, global, Abc::Array::kClassId, Name::Array, {object});
    defineClass(frame, global, Abc::Vector::kClassId, Name::Vector, {object});
    defineClass(frame, global, Abc::Vector_object::kClassId, Name::Vector_object, {object});
    defineClass(frame, global, Abc::Vector_int::kClassId, Name::Vector_int, {object});
    defineClass(frame, global, Abc::Vector_uint::kClassId, Name::Vector_uint, {object});
    defineClass(frame, global, Abc::Vector_double::kClassId, Name::Vector_double, {object});
    // Object._init(), once every class its prototype functions reach exists.
    frame.callMethod<TaggedValue(ScriptInstance*)>(Abc::Object::Static::Name::_init, object);

    frame.initProperty(Name::NaN, self, globalSlot<double>(Globals::Offset::NaN).get(global));
    frame.initProperty(Name::Infinity, self, globalSlot<double>(Globals::Offset::Infinity).get(global));
    frame.initProperty(Name::undefined, self, kUndefinedValue);

    // The describeType element templates, each parsed by the XML class.
    for (const ElementTemplate& element : kElementTemplates) {
        const TaggedValue xml = frame.getDefinition(Abc::XML::kName);
        frame.initProperty(element.name, self, frame.construct(xml, frame.text(element.text)));
    }

    for (const DescribeFlag& flag : kDescribeFlags)
        frame.initProperty(flag.name, self, flag.value);
    uint32_t combined = 0;
    for (const DescribeFlag& flag : kDescribeFlags) {
        if (flag.name != Name::USE_ITRAITS)
            combined |= globalSlot<uint32_t>(flag.offset).get(global);
    }
    frame.initProperty(Name::ZARVO10_FLAGS, self, combined);
    return kUndefinedValue;
}

}  // namespace Nerith::CoreLibraryAbc::Compiled
