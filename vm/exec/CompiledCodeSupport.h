// CompiledCodeSupport: what a compiled method calls when it needs the VM's
// run-time model: lookup by name, late-bound calls, conversions and type
// tests, object, class and closure creation, and catching script errors.
// Arithmetic, slot access and calls whose binding is known are done by the
// compiled code itself.
//
// Every function takes one of four leading arguments, fixed per function:
//   rec   the caller's CallFrameRecord (linked by the caller's frame): the
//         running MethodEnv, or the code context of code that runs for a
//         context; the core and toplevel are found from it;
//   env   the running MethodEnv;
//   pool  the block's PoolObject;
//   core  the AvmCore.
// Functions that need none of them take none.
//
// Call-like functions (aotCallProperty, aotCallPropertyNullReceiver,
// aotCall, aotConstruct, aotCallSuper, aotApplyType) take a count that
// includes argv[0]: the receiver (the type factory for aotApplyType). The
// VM is called with count - 1 arguments.
//
// Errors are script exceptions raised through the toplevel's throwers; no
// function here returns an error code. Vector element access belongs with
// the Vector classes and is not part of this header.
//
// The thin layer over these functions that compiled bodies are written in
// is CompiledBody.h.
#pragma once

#include <cstdint>

#include "vm/values/TaggedValue.h"

namespace Nerith {

class AvmCore;
class CallFrameRecord;
class ClassClosure;
class FunctionObject;
class MethodEnv;
class MethodInfo;
class Multiname;
class Namespace;
class PoolObject;
class ScriptInstance;
class String;
class Toplevel;
class Traits;
class TryFrame;

// ---- The frame record's environment ----
// The running MethodEnv of a method frame; null for a code-context frame.
MethodEnv* aotEnvOfRecord(const CallFrameRecord* rec);
AvmCore* aotCoreOfRecord(const CallFrameRecord* rec);
Toplevel* aotToplevelOfRecord(const CallFrameRecord* rec);

// ---- Names ----
// `name` with its runtime name part supplied by `nameValue`: a QName object
// gives its whole name (an attribute site keeps its mark), any other value
// its interned string.
Multiname aotRuntimeName(AvmCore* core, const Multiname* name, TaggedValue nameValue);

// ---- Property read ----
TaggedValue aotGetProperty(CallFrameRecord* rec, const Multiname* name, TaggedValue object);
TaggedValue aotGetPropertyRuntimeName(CallFrameRecord* rec, const Multiname* name, TaggedValue nameValue,
                                      TaggedValue object);
TaggedValue aotGetPropertyRuntimeNamespace(CallFrameRecord* rec, const Multiname* name,
                                           TaggedValue namespaceValue, TaggedValue object);
TaggedValue aotGetUintIndex(CallFrameRecord* rec, uint32_t index, TaggedValue object);
TaggedValue aotGetIntIndex(CallFrameRecord* rec, int32_t index, TaggedValue object);
TaggedValue aotGetUintIndexOfObject(uint32_t index, ScriptInstance* object);
TaggedValue aotGetIntIndexOfObject(int32_t index, ScriptInstance* object);
TaggedValue aotGetDoubleIndexOfObject(double index, ScriptInstance* object);

// ---- Property write ----
void aotSetProperty(CallFrameRecord* rec, const Multiname* name, TaggedValue object, TaggedValue value);
void aotSetPropertyRuntimeName(CallFrameRecord* rec, const Multiname* name, TaggedValue nameValue,
                               TaggedValue object, TaggedValue value);
// As a set, but a const slot may be written by the initializer of the type
// that declares it.
void aotInitProperty(CallFrameRecord* rec, const Multiname* name, TaggedValue object, TaggedValue value);
void aotInitPropertyRuntimeName(CallFrameRecord* rec, const Multiname* name, TaggedValue nameValue,
                                TaggedValue object, TaggedValue value);
void aotSetUintIndex(CallFrameRecord* rec, uint32_t index, TaggedValue object, TaggedValue value);
void aotSetIntIndex(CallFrameRecord* rec, int32_t index, TaggedValue object, TaggedValue value);
void aotSetUintIndexOfObject(uint32_t index, ScriptInstance* object, TaggedValue value);
void aotSetIntIndexOfObject(int32_t index, ScriptInstance* object, TaggedValue value);
void aotSetDoubleIndexOfObject(double index, ScriptInstance* object, TaggedValue value);
// Through the bindings of the running method's base class.
TaggedValue aotGetSuper(CallFrameRecord* rec, const Multiname* name, TaggedValue object);
void aotSetSuper(CallFrameRecord* rec, const Multiname* name, TaggedValue object, TaggedValue value);

// ---- Delete, in, enumeration ----
bool aotDeleteProperty(CallFrameRecord* rec, const Multiname* name, TaggedValue nameValue,
                       TaggedValue object);
bool aotIn(CallFrameRecord* rec, TaggedValue nameValue, TaggedValue object);
// Index below 1: the null string value / undefined.
TaggedValue aotNextName(CallFrameRecord* rec, TaggedValue object, int32_t index);
TaggedValue aotNextValue(CallFrameRecord* rec, TaggedValue object, int32_t index);

// ---- Calls ----
TaggedValue aotCallProperty(CallFrameRecord* rec, const Multiname* name, uint32_t count, TaggedValue* argv);
TaggedValue aotCallPropertyNullReceiver(CallFrameRecord* rec, const Multiname* name, uint32_t count,
                                        TaggedValue* argv);
TaggedValue aotCall(CallFrameRecord* rec, TaggedValue function, uint32_t count, TaggedValue* argv);
TaggedValue aotConstruct(CallFrameRecord* rec, TaggedValue classValue, uint32_t count, TaggedValue* argv);
TaggedValue aotCallSuper(CallFrameRecord* rec, const Multiname* name, uint32_t count, TaggedValue* argv);
TaggedValue aotApplyType(CallFrameRecord* rec, uint32_t count, TaggedValue* argv);
// The global object of the script that defines the name; its initializer
// runs on first use. ReferenceError 1065 when undefined, 1008 ambiguous.
ScriptInstance* aotFindDefinition(const Multiname* name, MethodEnv* env);
// The live scope stack (`scopeBase`, `depth` values, with-scopes from
// `withBase`, -1 for none), then the captured chain, then the globals.
TaggedValue aotFindPropStrict(const Multiname* name, MethodEnv* env, int32_t withBase, uint32_t depth,
                              TaggedValue* scopeBase);

// ---- Dispatch lookups ----
MethodEnv* aotReceiverMethod(CallFrameRecord* rec, uint32_t slot, TaggedValue receiver);
MethodEnv* aotStringMethod(CallFrameRecord* rec, uint32_t slot);
MethodEnv* aotNumberMethod(CallFrameRecord* rec, uint32_t slot);
MethodEnv* aotNamespaceMethod(CallFrameRecord* rec, uint32_t slot);
// A call through an interface method: the receiver's interface slot for
// the method decides (resolver, single environment or dispatcher).
// argv[0] is the receiver; argc counts the arguments after it.
TaggedValue aotCallInterfaceMethod(MethodInfo* interfaceMethod, ScriptInstance* receiver, uint32_t argc,
                                   TaggedValue* argv);

// ---- Creation ----
// `wordCount` is two per name/value pair.
ScriptInstance* aotNewObject(CallFrameRecord* rec, uint32_t wordCount, TaggedValue* values);
ScriptInstance* aotNewArray(CallFrameRecord* rec, uint32_t count, TaggedValue* values);
ScriptInstance* aotNewArrayForEnv(MethodEnv* env, TaggedValue* values, uint32_t count);
TaggedValue aotNewObjectOfTraits(CallFrameRecord* rec, Traits* type);
// `scopeTypes` holds the Traits of each entry of the running method's
// local scope stack (`scopeCount` of them, the last `withCount` being
// with-scopes); `scopeValues` their values. The cells start empty and are
// filled on first execution.
ClassClosure* aotNewClass(MethodEnv* env, uint32_t classIndex, Traits** classTypeCell,
                          Traits** instanceTypeCell, Traits* const* scopeTypes, ClassClosure* base,
                          uint32_t withCount, uint32_t scopeCount, const TaggedValue* scopeValues);
FunctionObject* aotNewFunction(MethodEnv* env, uint32_t methodIndex, uintptr_t* declaringScopeCell,
                               Traits* const* scopeTypes, uint32_t withCount, uint32_t scopeCount,
                               const TaggedValue* scopeValues);
ScriptInstance* aotNewActivation(MethodEnv* env);

// ---- Conversions ----
TaggedValue aotToPrimitive(TaggedValue value);
double aotToNumber(TaggedValue value);
int32_t aotToInt(TaggedValue value);
uint32_t aotToUint(TaggedValue value);
bool aotToBoolean(TaggedValue value);
bool aotDoubleToBoolean(double value);
// null and undefined give null.
String* aotCoerceToString(CallFrameRecord* rec, TaggedValue value);
// null and undefined give "null" and "undefined".
String* aotValueToString(CallFrameRecord* rec, TaggedValue value);
Namespace* aotCoerceToNamespace(CallFrameRecord* rec, TaggedValue value);
TaggedValue aotUndefinedToNull(TaggedValue value);
TaggedValue aotUintToValue(CallFrameRecord* rec, uint32_t value);
TaggedValue aotDoubleToValue(AvmCore* core, double value);
int32_t aotDoubleToInt(AvmCore* core, double value);
int32_t aotNumberValueToInt(TaggedValue value);
uint32_t aotNumberValueToUint(TaggedValue value);
double aotNumberValueToDouble(TaggedValue value);
bool aotIsTrue(TaggedValue value);
String* aotTypeofString(CallFrameRecord* rec, TaggedValue value);
String* aotEscapeXmlElement(CallFrameRecord* rec, TaggedValue value);
// The value's string form as an attribute value: NUL, tab, line feed,
// carriage return, '"', '&' and '<' as references.
String* aotEscapeXmlAttribute(CallFrameRecord* rec, TaggedValue value);

// ---- Operators and type tests ----
bool aotEquals(CallFrameRecord* rec, TaggedValue a, TaggedValue b);
bool aotStrictEquals(TaggedValue a, TaggedValue b);
bool aotGreaterOrEqual(TaggedValue a, TaggedValue b);
bool aotStringsEqual(String* a, String* b);
String* aotConcatStrings(CallFrameRecord* rec, String* a, String* b);
bool aotIsType(CallFrameRecord* rec, TaggedValue value, TaggedValue classValue);
TaggedValue aotAsType(CallFrameRecord* rec, TaggedValue value, TaggedValue classValue);
bool aotInstanceOf(CallFrameRecord* rec, TaggedValue value, TaggedValue classOrFunction);
double aotFmod(double a, double b);
TaggedValue aotGetDescendants(CallFrameRecord* rec, const Multiname* name, TaggedValue object);

// ---- Exceptions ----
[[noreturn]] void aotThrow(CallFrameRecord* rec, TaggedValue value);
[[noreturn]] void aotThrowNullReference(MethodEnv* env);
[[noreturn]] void aotThrowNullOrUndefined(MethodEnv* env, TaggedValue value);

// One exception handler of a compiled method. The positions are those the
// compiled code keeps in its frame while it runs (starting at -1).
struct AotCatchHandler {
    int32_t from;            // first position covered
    int32_t to;              // first position no longer covered
    Traits** typeCell;       // the catch type; aotAnyTypeCell() for an untyped catch
    Traits** scopeTypeCell;  // receives the Traits of the catch scope object
    uint32_t nameIndex;      // multiname of the catch variable, 0 for none
    uint64_t declaration = 0;
};
// The cell an untyped catch names: it matches every value.
Traits** aotAnyTypeCell();
// Called in the C++ handler of a compiled method's try region, with the
// region's frame: the index of the first handler that covers `position`
// and whose type the thrown value has, the value stored in `thrown`; the
// frame is armed again. No handler: the exception is thrown on.
uint32_t aotFindCatchHandler(MethodEnv* env, TryFrame* frame, int32_t position, uint32_t handlerCount,
                             AotCatchHandler* handlers, TaggedValue* thrown);

}  // namespace Nerith
