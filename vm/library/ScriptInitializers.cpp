// The builtin script's initializer: the core classes from Object to the
// vector specialisations, in the order the VM's builtin class table and
// every later script rely on, then Object's prototype functions.
#include "CoreLibraryConstants.h"
#include "CoreLibraryGlue.h"
#include "vm/library/CoreLibraryBodies.h"

namespace Nerith::CoreLibraryAbc::Compiled {

namespace {

namespace Abc = Nerith::CoreLibraryAbc;

}  // namespace

// The constants of the script (AS3, NaN, Infinity, undefined and the
// describeType flags) hold their declared values once the global object
// exists, so the initializer stores none of them again. The describeType
// element templates stay null: they are XML objects, and describeType,
// their only reader, is not written yet either (it raises Error 1001).
TaggedValue Script_Builtin::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    CompiledFrame frame(env);
    namespace Name = Abc::Script_Builtin::Global::Name;
    using corelibrary::defineClass;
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
    return kUndefinedValue;
}

}  // namespace Nerith::CoreLibraryAbc::Compiled
