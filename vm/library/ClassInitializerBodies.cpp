// The class initializers of the core classes whose other bodies are not
// written yet (see CoreLibrary.manifest): making a class runs its class
// initializer, so these are written for every class (those of Number, int,
// uint, Boolean, Namespace and Math are with their other bodies). Most fill
// the prototype with the class's prototype functions and make them
// non-enumerable; each stores its class's constants (a class object's slots
// start zeroed).
#include "CoreLibraryConstants.h"
#include "CoreLibraryGlue.h"
#include "vm/core/Toplevel.h"
#include "vm/library/CompiledBodyForms.h"
#include "vm/library/CoreLibraryBodies.h"
#include "vm/library/data/amf/ObjectEncodingClass.h"
#include "vm/library/dates/DateClass.h"
#include "vm/objects/ClassClosure.h"

namespace Nerith::CoreLibraryAbc::Compiled {

namespace {

namespace Abc = Nerith::CoreLibraryAbc;
// Object.prototype.valueOf, which XML and XMLList share.
TaggedValue objectValueOf(CompiledFrame& frame) {
    return corelibrary::getPublic(frame, frame.toplevel()->objectClass()->prototype()->toValue(), "valueOf");
}

// XML's and XMLList's prototype: Object's valueOf first, then the
// forwarding functions, none of them enumerable.
void installXmlPrototype(CompiledFrame& frame, ScriptInstance* self,
                         std::initializer_list<corelibrary::InstalledFunction> functions) {
    const TaggedValue prototype = corelibrary::prototypeOf(frame, self);
    corelibrary::setPublic(frame, prototype, "valueOf", objectValueOf(frame));
    corelibrary::installFunctions(frame, self, prototype, functions);
    corelibrary::dontEnumPrototype(frame, prototype);
}

}  // namespace

// The four typed Vector classes declare the same prototype functions, each
// class under method ids of its own; the ids sit in a namespace per class,
// which no template can take, so the list is spelled once here.
// clang-format off
#define NERITH_VECTOR_PROTOTYPE_FUNCTIONS(Method) \
    {Method::classInitializer_push, "push"}, \
    {Method::classInitializer_toString, "toString"}, \
    {Method::classInitializer_toLocaleString, "toLocaleString"}, \
    {Method::classInitializer_join, "join"}, \
    {Method::classInitializer_concat, "concat"}, \
    {Method::classInitializer_every, "every"}, \
    {Method::classInitializer_filter, "filter"}, \
    {Method::classInitializer_forEach, "forEach"}, \
    {Method::classInitializer_indexOf, "indexOf"}, \
    {Method::classInitializer_lastIndexOf, "lastIndexOf"}, \
    {Method::classInitializer_map, "map"}, \
    {Method::classInitializer_pop, "pop"}, \
    {Method::classInitializer_reverse, "reverse"}, \
    {Method::classInitializer_shift, "shift"}, \
    {Method::classInitializer_slice, "slice"}, \
    {Method::classInitializer_some, "some"}, \
    {Method::classInitializer_sort, "sort"}, \
    {Method::classInitializer_splice, "splice"}, \
    {Method::classInitializer_unshift, "unshift"},
// clang-format on

// XML and XMLList forward the same prototype functions to their AS3
// methods, each class under method ids of its own.
// clang-format off
#define NERITH_XML_PROTOTYPE_FUNCTIONS(Method) \
    {Method::classInitializer_hasOwnProperty, "hasOwnProperty"}, \
    {Method::classInitializer_propertyIsEnumerable, "propertyIsEnumerable"}, \
    {Method::classInitializer_toString, "toString"}, \
    {Method::classInitializer_addNamespace, "addNamespace"}, \
    {Method::classInitializer_appendChild, "appendChild"}, \
    {Method::classInitializer_attribute, "attribute"}, \
    {Method::classInitializer_attributes, "attributes"}, \
    {Method::classInitializer_child, "child"}, \
    {Method::classInitializer_childIndex, "childIndex"}, \
    {Method::classInitializer_children, "children"}, \
    {Method::classInitializer_comments, "comments"}, \
    {Method::classInitializer_contains, "contains"}, \
    {Method::classInitializer_copy, "copy"}, \
    {Method::classInitializer_descendants, "descendants"}, \
    {Method::classInitializer_elements, "elements"}, \
    {Method::classInitializer_hasComplexContent, "hasComplexContent"}, \
    {Method::classInitializer_hasSimpleContent, "hasSimpleContent"}, \
    {Method::classInitializer_inScopeNamespaces, "inScopeNamespaces"}, \
    {Method::classInitializer_insertChildAfter, "insertChildAfter"}, \
    {Method::classInitializer_insertChildBefore, "insertChildBefore"}, \
    {Method::classInitializer_length, "length"}, \
    {Method::classInitializer_localName, "localName"}, \
    {Method::classInitializer_name, "name"}, \
    {Method::classInitializer_namespace_, "namespace"}, \
    {Method::classInitializer_namespaceDeclarations, "namespaceDeclarations"}, \
    {Method::classInitializer_nodeKind, "nodeKind"}, \
    {Method::classInitializer_normalize, "normalize"}, \
    {Method::classInitializer_parent, "parent"}, \
    {Method::classInitializer_processingInstructions, "processingInstructions"}, \
    {Method::classInitializer_prependChild, "prependChild"}, \
    {Method::classInitializer_removeNamespace, "removeNamespace"}, \
    {Method::classInitializer_replace, "replace"}, \
    {Method::classInitializer_setChildren, "setChildren"}, \
    {Method::classInitializer_setLocalName, "setLocalName"}, \
    {Method::classInitializer_setName, "setName"}, \
    {Method::classInitializer_setNamespace, "setNamespace"}, \
    {Method::classInitializer_text, "text"}, \
    {Method::classInitializer_toXMLString, "toXMLString"}, \
    {Method::classInitializer_toJSON, "toJSON"},
// clang-format on

// `length` = 1; fromCharCode goes on the class object, the methods on the
// prototype (the case mappings under their locale names first).
TaggedValue String::classInitializer(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    frame.initProperty(Abc::String::Static::Name::length, self->toValue(), int32_t(1));
    corelibrary::installFunctions(frame, self, self->toValue(),
                                  {{Abc::String::Method::classInitializer_fromCharCode, "fromCharCode"}});
    namespace Method = Abc::String::Method;
    corelibrary::installPrototypeFunctions(
        frame, self,
        {
            {Method::classInitializer_indexOf, "indexOf"},
            {Method::classInitializer_lastIndexOf, "lastIndexOf"},
            {Method::classInitializer_charAt, "charAt"},
            {Method::classInitializer_charCodeAt, "charCodeAt"},
            {Method::classInitializer_concat, "concat"},
            {Method::classInitializer_localeCompare, "localeCompare"},
            {Method::classInitializer_match, "match"},
            {Method::classInitializer_replace, "replace"},
            {Method::classInitializer_search, "search"},
            {Method::classInitializer_slice, "slice"},
            {Method::classInitializer_split, "split"},
            {Method::classInitializer_substring, "substring"},
            {Method::classInitializer_substr, "substr"},
            {Method::classInitializer_toLowerCase, "toLocaleLowerCase", "toLowerCase"},
            {Method::classInitializer_toUpperCase, "toLocaleUpperCase", "toUpperCase"},
            {Method::classInitializer_toString, "toString"},
            {Method::classInitializer_valueOf, "valueOf"},
        });
    return kUndefinedValue;
}

NERITH_NOTHING_TO_SET_UP(Vector)

// The prototype gets the nineteen list functions.
TaggedValue Vector_object::classInitializer(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    corelibrary::installPrototypeFunctions(frame, self,
                                           {NERITH_VECTOR_PROTOTYPE_FUNCTIONS(Abc::Vector_object::Method)});
    return kUndefinedValue;
}

// The prototype gets the nineteen list functions.
TaggedValue Vector_int::classInitializer(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    corelibrary::installPrototypeFunctions(frame, self,
                                           {NERITH_VECTOR_PROTOTYPE_FUNCTIONS(Abc::Vector_int::Method)});
    return kUndefinedValue;
}

// The prototype gets the nineteen list functions.
TaggedValue Vector_uint::classInitializer(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    corelibrary::installPrototypeFunctions(frame, self,
                                           {NERITH_VECTOR_PROTOTYPE_FUNCTIONS(Abc::Vector_uint::Method)});
    return kUndefinedValue;
}

// The prototype gets the nineteen list functions.
TaggedValue Vector_double::classInitializer(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    corelibrary::installPrototypeFunctions(frame, self,
                                           {NERITH_VECTOR_PROTOTYPE_FUNCTIONS(Abc::Vector_double::Method)});
    return kUndefinedValue;
}

// public static const length:int = 7; the prototype gets the time functions.
TaggedValue Date::classInitializer(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    namespace Method = Abc::Date::Method;
    namespace Statics = Abc::Date::Static;
    slotField<int32_t, DateClass>(Statics::kAnchor, Statics::Offset::length).set(self, 7);
    corelibrary::installPrototypeFunctions(
        frame, self,
        {
            {Method::classInitializer_setTime, "setTime"},
            {Method::classInitializer_valueOf, "valueOf"},
            {Method::classInitializer_toString, "toString"},
            {Method::classInitializer_toDateString, "toDateString"},
            {Method::classInitializer_toTimeString, "toTimeString"},
            {Method::classInitializer_toLocaleString, "toLocaleString"},
            {Method::classInitializer_toLocaleDateString, "toLocaleDateString"},
            {Method::classInitializer_toLocaleTimeString, "toLocaleTimeString"},
            {Method::classInitializer_toUTCString, "toUTCString"},
            {Method::classInitializer_toJSON, "toJSON"},
            {Method::classInitializer_getUTCFullYear, "getUTCFullYear"},
            {Method::classInitializer_getUTCMonth, "getUTCMonth"},
            {Method::classInitializer_getUTCDate, "getUTCDate"},
            {Method::classInitializer_getUTCDay, "getUTCDay"},
            {Method::classInitializer_getUTCHours, "getUTCHours"},
            {Method::classInitializer_getUTCMinutes, "getUTCMinutes"},
            {Method::classInitializer_getUTCSeconds, "getUTCSeconds"},
            {Method::classInitializer_getUTCMilliseconds, "getUTCMilliseconds"},
            {Method::classInitializer_getFullYear, "getFullYear"},
            {Method::classInitializer_getMonth, "getMonth"},
            {Method::classInitializer_getDate, "getDate"},
            {Method::classInitializer_getDay, "getDay"},
            {Method::classInitializer_getHours, "getHours"},
            {Method::classInitializer_getMinutes, "getMinutes"},
            {Method::classInitializer_getSeconds, "getSeconds"},
            {Method::classInitializer_getMilliseconds, "getMilliseconds"},
            {Method::classInitializer_getTimezoneOffset, "getTimezoneOffset"},
            {Method::classInitializer_getTime, "getTime"},
            {Method::classInitializer_setFullYear, "setFullYear"},
            {Method::classInitializer_setMonth, "setMonth"},
            {Method::classInitializer_setDate, "setDate"},
            {Method::classInitializer_setHours, "setHours"},
            {Method::classInitializer_setMinutes, "setMinutes"},
            {Method::classInitializer_setSeconds, "setSeconds"},
            {Method::classInitializer_setMilliseconds, "setMilliseconds"},
            {Method::classInitializer_setUTCFullYear, "setUTCFullYear"},
            {Method::classInitializer_setUTCMonth, "setUTCMonth"},
            {Method::classInitializer_setUTCDate, "setUTCDate"},
            {Method::classInitializer_setUTCHours, "setUTCHours"},
            {Method::classInitializer_setUTCMinutes, "setUTCMinutes"},
            {Method::classInitializer_setUTCSeconds, "setUTCSeconds"},
            {Method::classInitializer_setUTCMilliseconds, "setUTCMilliseconds"},
        });
    return kUndefinedValue;
}

// `length` = 1; the prototype gets toString, exec and test.
TaggedValue RegExp::classInitializer(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    frame.initProperty(Abc::RegExp::Static::Name::length, self->toValue(), int32_t(1));
    namespace Method = Abc::RegExp::Method;
    corelibrary::installPrototypeFunctions(frame, self,
                                           {
                                               {Method::classInitializer_toString, "toString"},
                                               {Method::classInitializer_exec, "exec"},
                                               {Method::classInitializer_test, "test"},
                                           });
    return kUndefinedValue;
}

// private static const as3ns:Namespace = AS3;
TaggedValue JSON::classInitializer(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    const TaggedValue as3 = frame.getDefinition(Abc::Script_Builtin::Global::Name::AS3);
    frame.initProperty(Abc::JSON::Static::Name::as3ns, self->toValue(), as3);
    return kUndefinedValue;
}

NERITH_NOTHING_TO_SET_UP(Walker)

// `length` = 1; the settings functions go on the class object, Object's
// valueOf and the forwarding functions on the prototype.
TaggedValue XML::classInitializer(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    frame.initProperty(Abc::XML::Static::Name::length, self->toValue(), int32_t(1));
    corelibrary::installFunctions(frame, self, self->toValue(),
                                  {
                                      {Abc::XML::Method::classInitializer_settings, "settings"},
                                      {Abc::XML::Method::classInitializer_setSettings, "setSettings"},
                                      {Abc::XML::Method::classInitializer_defaultSettings, "defaultSettings"},
                                  });
    installXmlPrototype(frame, self, {NERITH_XML_PROTOTYPE_FUNCTIONS(Abc::XML::Method)});
    return kUndefinedValue;
}

// `length` = 1; Object's valueOf and the forwarding functions go on the
// prototype.
TaggedValue XMLList::classInitializer(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    frame.initProperty(Abc::XMLList::Static::Name::length, self->toValue(), int32_t(1));
    installXmlPrototype(frame, self, {NERITH_XML_PROTOTYPE_FUNCTIONS(Abc::XMLList::Method)});
    return kUndefinedValue;
}

// `length` = 2; the prototype gets toString.
TaggedValue QName::classInitializer(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    frame.initProperty(Abc::QName::Static::Name::length, self->toValue(), int32_t(2));
    namespace Method = Abc::QName::Method;
    corelibrary::installPrototypeFunctions(frame, self,
                                           {
                                               {Method::classInitializer_toString, "toString"},
                                           });
    return kUndefinedValue;
}

NERITH_NOTHING_TO_SET_UP(IDataInput)
NERITH_NOTHING_TO_SET_UP(IDataOutput)
NERITH_NOTHING_TO_SET_UP(IDynamicPropertyOutput)
NERITH_NOTHING_TO_SET_UP(IDynamicPropertyWriter)
NERITH_NOTHING_TO_SET_UP(IExternalizable)
NERITH_NOTHING_TO_SET_UP(IDataInput2)
NERITH_NOTHING_TO_SET_UP(IDataOutput2)
NERITH_NOTHING_TO_SET_UP(Proxy)

// The prototype gets toJSON.
TaggedValue Dictionary::classInitializer(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    namespace Method = Abc::Dictionary::Method;
    corelibrary::installPrototypeFunctions(frame, self,
                                           {
                                               {Method::classInitializer_toJSON, "toJSON"},
                                           });
    return kUndefinedValue;
}

// public static const AMF0:uint = 0; AMF3:uint = 3; DEFAULT:uint = 3;
TaggedValue ObjectEncoding::classInitializer(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    namespace Statics = Abc::ObjectEncoding::Static;
    auto* encoding = static_cast<ObjectEncodingClass*>(self);
    slotField<uint32_t, ObjectEncodingClass>(Statics::kAnchor, Statics::Offset::AMF0).set(encoding, 0);
    slotField<uint32_t, ObjectEncodingClass>(Statics::kAnchor, Statics::Offset::AMF3).set(encoding, 3);
    slotField<uint32_t, ObjectEncodingClass>(Statics::kAnchor, Statics::Offset::DEFAULT).set(encoding, 3);
    return kUndefinedValue;
}

NERITH_NOTHING_TO_SET_UP(Mutex)
NERITH_NOTHING_TO_SET_UP(Condition)
NERITH_NOTHING_TO_SET_UP(ObjectInput)

// public static const ZLIB:String = "zlib"; DEFLATE = "deflate"; LZMA = "lzma";
TaggedValue CompressionAlgorithm::classInitializer(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    namespace Statics = Abc::CompressionAlgorithm::Static;
    slotField<Nerith::String*>(Statics::kAnchor, Statics::Offset::ZLIB).set(self, frame.text("zlib"));
    slotField<Nerith::String*>(Statics::kAnchor, Statics::Offset::DEFLATE).set(self, frame.text("deflate"));
    slotField<Nerith::String*>(Statics::kAnchor, Statics::Offset::LZMA).set(self, frame.text("lzma"));
    return kUndefinedValue;
}

// The prototype gets toJSON.
TaggedValue ByteArray::classInitializer(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    namespace Method = Abc::ByteArray::Method;
    corelibrary::installPrototypeFunctions(frame, self,
                                           {
                                               {Method::classInitializer_toJSON, "toJSON"},
                                           });
    return kUndefinedValue;
}

NERITH_NOTHING_TO_SET_UP(ObjectOutput)
NERITH_NOTHING_TO_SET_UP(DynamicPropertyOutput)

#undef NERITH_XML_PROTOTYPE_FUNCTIONS
#undef NERITH_VECTOR_PROTOTYPE_FUNCTIONS

}  // namespace Nerith::CoreLibraryAbc::Compiled
