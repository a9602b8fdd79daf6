// The legacy names the player interns at construction and the legacy model
// compares against by identity, with their texts; the clip-event handler
// names by event bit; the legacy property names by index.
#pragma once

#include <cstdint>

enum InternedName : int {
    kNameEmpty,
    kNameNull,
    kNameUndefined,
    kNameBoolean,
    kNameString,
    kNameObject,
    kNameMovieclip,
    kNameFunction,
    kNameNumber,
    kNameFalse,
    kNameTrue,
    kNameCallee,
    kNameCaller,
    kNamePrototype,
    kNameThis,
    kNameSuper,
    kNameObjectClass,
    kNameConstructor,
    kNameProto,
    kNameArguments,
    kNameConstructorLink,
    kNameFunctionClass,
    kNameResolve,
    kNameLength,
    kNameScroll,
    kNameVersion,
    kNameGlobal,
    kNameParent,
    kNameHitArea,
    kNameRoot,
    kNameMaxscroll,
    kNameListeners,
    kNameDeleteStream,
    kNameCloseStream,
    kInternedNameCount,
};

// Texts in InternedName order.
extern const char* const kInternedNameTexts[kInternedNameCount];

// The handler names of the 26 clip-event bits; "" for the bit without one.
constexpr int kClipEventNameCount = 26;
extern const char* const kClipEventNameTexts[kClipEventNameCount];

// "_x" to "_ymouse": the property of index i + 1 is kPropertyNameTexts[i].
constexpr int kPropertyNameCount = 22;
extern const char* const kPropertyNameTexts[kPropertyNameCount];
