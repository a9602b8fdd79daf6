// The initializers of the core library's scripts other than the builtin
// one: each defines its classes in order, with the bases found by name, and
// binds them in its global object. Namespace constants (zarvo_proxy) hold
// their declared values once the global object exists.
#include "CoreLibraryConstants.h"
#include "CoreLibraryGlue.h"
#include "vm/library/CoreLibraryBodies.h"

namespace Nerith::CoreLibraryAbc::Compiled {

namespace {

namespace Abc = Nerith::CoreLibraryAbc;
using corelibrary::defineClassByName;

constexpr uint32_t kObject = Abc::Object::kName;
constexpr uint32_t kError = Abc::Error::kName;

// A script whose one definition is a class with base Object.
TaggedValue defineOneClass(ScriptInstance* global, MethodEnv* env, uint32_t classId, uint32_t name) {
    CompiledFrame frame(env);
    defineClassByName(frame, global, classId, name, {kObject});
    return kUndefinedValue;
}

// A script whose one definition is an interface.
TaggedValue defineOneInterface(ScriptInstance* global, MethodEnv* env, uint32_t classId, uint32_t name) {
    CompiledFrame frame(env);
    defineClassByName(frame, global, classId, name, {});
    return kUndefinedValue;
}

}  // namespace

// A script whose one definition is the class or interface it is named
// after; each initializer needs its own symbol.
#define NERITH_ONE_CLASS_SCRIPT(Class)                                                                       \
    TaggedValue Script_##Class::scriptInitializer(ScriptInstance* global, MethodEnv* env) {                  \
        return defineOneClass(global, env, Abc::Class::kClassId, Abc::Script_##Class::Global::Name::Class); \
    }
#define NERITH_ONE_INTERFACE_SCRIPT(Interface)                                                  \
    TaggedValue Script_##Interface::scriptInitializer(ScriptInstance* global, MethodEnv* env) { \
        return defineOneInterface(global, env, Abc::Interface::kClassId,                        \
                                  Abc::Script_##Interface::Global::Name::Interface);            \
    }

NERITH_ONE_CLASS_SCRIPT(Math)

TaggedValue Script_Error::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    CompiledFrame frame(env);
    namespace Name = Abc::Script_Error::Global::Name;
    defineClassByName(frame, global, Abc::Error::kClassId, Name::Error, {kObject});
    const struct {
        uint32_t classId;
        uint32_t name;
    } subclasses[] = {
        {Abc::DefinitionError::kClassId, Name::DefinitionError},
        {Abc::EvalError::kClassId, Name::EvalError},
        {Abc::RangeError::kClassId, Name::RangeError},
        {Abc::ReferenceError::kClassId, Name::ReferenceError},
        {Abc::SecurityError::kClassId, Name::SecurityError},
        {Abc::SyntaxError::kClassId, Name::SyntaxError},
        {Abc::TypeError::kClassId, Name::TypeError},
        {Abc::URIError::kClassId, Name::URIError},
        {Abc::VerifyError::kClassId, Name::VerifyError},
        {Abc::UninitializedError::kClassId, Name::UninitializedError},
        {Abc::ArgumentError::kClassId, Name::ArgumentError},
        {Abc::IOError::kClassId, Name::IOError},
    };
    for (const auto& subclass : subclasses)
        defineClassByName(frame, global, subclass.classId, subclass.name, {kObject, kError});
    defineClassByName(frame, global, Abc::EOFError::kClassId, Name::EOFError,
                      {kObject, kError, Name::IOError});
    defineClassByName(frame, global, Abc::MemoryError::kClassId, Name::MemoryError, {kObject, kError});
    defineClassByName(frame, global, Abc::IllegalOperationError::kClassId, Name::IllegalOperationError,
                      {kObject, kError});
    return kUndefinedValue;
}

NERITH_ONE_CLASS_SCRIPT(Date)
NERITH_ONE_CLASS_SCRIPT(RegExp)

TaggedValue Script_JSON::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    CompiledFrame frame(env);
    namespace Name = Abc::Script_JSON::Global::Name;
    defineClassByName(frame, global, Abc::JSON::kClassId, Name::JSON, {kObject});
    defineClassByName(frame, global, Abc::Walker::kClassId, Name::Walker, {kObject});
    return kUndefinedValue;
}

TaggedValue Script_XML::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    CompiledFrame frame(env);
    namespace Name = Abc::Script_XML::Global::Name;
    defineClassByName(frame, global, Abc::XML::kClassId, Name::XML, {kObject});
    defineClassByName(frame, global, Abc::XMLList::kClassId, Name::XMLList, {kObject});
    defineClassByName(frame, global, Abc::QName::kClassId, Name::QName, {kObject});
    return kUndefinedValue;
}

NERITH_ONE_INTERFACE_SCRIPT(IDataInput)
NERITH_ONE_INTERFACE_SCRIPT(IDataOutput)
NERITH_ONE_CLASS_SCRIPT(Proxy)
NERITH_ONE_CLASS_SCRIPT(Dictionary)
NERITH_ONE_INTERFACE_SCRIPT(IDynamicPropertyOutput)
NERITH_ONE_INTERFACE_SCRIPT(IDynamicPropertyWriter)
NERITH_ONE_INTERFACE_SCRIPT(IExternalizable)
NERITH_ONE_CLASS_SCRIPT(ObjectEncoding)

TaggedValue Script_Mutex::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    CompiledFrame frame(env);
    namespace Name = Abc::Script_Mutex::Global::Name;
    defineClassByName(frame, global, Abc::Mutex::kClassId, Name::Mutex, {kObject});
    defineClassByName(frame, global, Abc::Condition::kClassId, Name::Condition, {kObject});
    return kUndefinedValue;
}

NERITH_ONE_CLASS_SCRIPT(ObjectInput)

TaggedValue Script_ByteArray::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    CompiledFrame frame(env);
    namespace Name = Abc::Script_ByteArray::Global::Name;
    defineClassByName(frame, global, Abc::CompressionAlgorithm::kClassId, Name::CompressionAlgorithm,
                      {kObject});
    defineClassByName(frame, global, Abc::IDataInput2::kClassId, Name::IDataInput2, {});
    defineClassByName(frame, global, Abc::IDataOutput2::kClassId, Name::IDataOutput2, {});
    defineClassByName(frame, global, Abc::ByteArray::kClassId, Name::ByteArray, {kObject});
    return kUndefinedValue;
}

NERITH_ONE_CLASS_SCRIPT(ObjectOutput)
NERITH_ONE_CLASS_SCRIPT(DynamicPropertyOutput)

// The class alias functions are native; nothing to define.
TaggedValue Script_ClassAliases::scriptInitializer(ScriptInstance*, MethodEnv* env) {
    CompiledFrame frame(env);
    return kUndefinedValue;
}

// The reserved script declares nothing.
TaggedValue Script_Reserved::scriptInitializer(ScriptInstance*, MethodEnv* env) {
    CompiledFrame frame(env);
    return kUndefinedValue;
}

#undef NERITH_ONE_INTERFACE_SCRIPT
#undef NERITH_ONE_CLASS_SCRIPT

}  // namespace Nerith::CoreLibraryAbc::Compiled
