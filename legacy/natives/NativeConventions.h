// NativeConventions: what every legacy native dispatcher shares.
//
// Form. A class's dispatcher is `void dispatch(NativeCallInfo* call)` in a
// namespace named after the class (NativeDispatchers.h); it switches on
// call->methodIndex (the function object's native data) and ignores indices
// it does not know.
//
// Arguments. call->argc values in call->argv, first argument first;
// call->argument(i) is undefined past the end. A method that needs n
// arguments does nothing with fewer (hasArguments): the result stays
// undefined unless the method sets a default result first.
//
// Result. call->result is undefined on entry; write the answer there with
// the ScriptAtom setters (setDouble, setInt, setBool, setCString for
// contentVersion(call), setZarvoString, setNewObject, setNewArray), giving
// the player as the host.
//
// This. thisObject(call) turns the this atom into an object (movie clips
// give their timeline's object); null means the call does nothing. Classes
// whose instances carry a native record ask nativeThis(call, kind) instead:
// an object atom (never a movie clip) whose kind is the class's.
//
// Construction. Method 0 with call->construct set makes the native record,
// then adoptNativeRecord gives it to the this object with its kind and a
// destructor; when the record cannot be made, failConstruction(call) makes
// the construction yield undefined. Method 0 without the construct flag
// does nothing unless the class says otherwise.
//
// Versions. Every SWF version rule tests contentVersion(call) (the running
// code's version, else the root movie's).
//
// Calling script. callScript pushes the arguments on the player's legacy
// stack (last first), calls through CorePlayer::callFunction, runs the
// queued actions when the call asks for it and pops the returned value.
#pragma once

#include <cstdint>

#include "legacy/NativeCallInfo.h"
#include "legacy/ScriptAtom.h"
#include "legacy/ScriptObject.h"

class CorePlayer;

// The kinds the native classes give to the objects they construct (kind
// byte of ScriptObject); a dispatcher tests its class's before every
// method but construction.
enum NativeObjectKind : uint8_t {
    kNativeKindButton = 3,
    kNativeKindNumber = 4,
    kNativeKindBoolean = 5,
    kNativeKindString = 6,
    kNativeKindSound = 9,
    kNativeKindVideo = 17,
    kNativeKindTextSnapshot = 26,
    kNativeKindBitmapData = 27,
    kNativeKindDropShadowFilter = 28,
    kNativeKindBlurFilter = 29,
    kNativeKindGlowFilter = 30,
    kNativeKindBevelFilter = 31,
    kNativeKindGradientGlowFilter = 32,
    kNativeKindGradientBevelFilter = 33,
    kNativeKindConvolutionFilter = 34,
    kNativeKindColorMatrixFilter = 35,
    kNativeKindDisplacementMapFilter = 36,
    kNativeKindColorTransform = 37,
    kNativeKindTransform = 38,
    kNativeKindFileReference = 41,
};

inline bool hasArguments(const NativeCallInfo* call, int32_t count) { return call->argc >= count; }

// The version every version rule of a dispatcher tests.
int contentVersion(const NativeCallInfo* call);

// The this atom as an object (CorePlayer::atomToObject), or null.
ScriptObject* thisObject(const NativeCallInfo* call);

// The this object of a class with native records: an object atom of that
// kind, else null.
ScriptObject* nativeThis(const NativeCallInfo* call, uint8_t kind);

// Construction: the this object takes the record as its native data (freed
// by `destructor` when the object dies) and the class's kind.
void adoptNativeRecord(const NativeCallInfo* call, uint8_t kind, void* record, NativeDataDestructor destructor);
// The record could not be made: the construction yields undefined.
inline void failConstruction(NativeCallInfo* call) { call->thisAtom = ScriptAtom::undefined(); }

// An object of a device class that native code hands out (no construction
// runs): of kind `kind`, with `record` as its native data (owned elsewhere),
// of the global class `className` when there is one. The class's prototype
// is given the first `count` of `names` as properties once, property i read
// through `dispatcher` with index firstGetter + i and written with `setter`.
// Null when no object could be made.
ScriptObject* newDeviceObject(CorePlayer* player, uint8_t kind, void* record, const char* className,
                              const char* const* names, int count, NativeFunction dispatcher, int firstGetter,
                              int setter);

// Calls `function` (or, when it is null, the member `method` of `target`)
// with this = target and the arguments; answers what it returned
// (undefined when nothing was returned).
ScriptAtom callScript(CorePlayer* player, ScriptObject* target, ScriptObject* function, ScriptAtom method,
                      const ScriptAtom* arguments, int32_t count);
