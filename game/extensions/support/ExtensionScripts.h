// What the compiled bodies of the extensions' script libraries share beyond
// what every block of the content shares (ScriptBodySupport.h): the errors
// their checks raise, static properties and text tests, the opening of an
// extension context, and the bodies of each library's root class.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>

#include "game/support/ScriptBodySupport.h"

namespace extensionscripts {

using namespace scriptbodies;

// throw new Error(text) (error id 0).
[[noreturn]] void throwError(CompiledFrame& frame, Nerith::String* text);
[[noreturn]] void throwError(CompiledFrame& frame, const char* text);
// throw new ArgumentError(text) (error id 0).
[[noreturn]] void throwArgumentError(CompiledFrame& frame, Nerith::String* text);

// A static property of the class of that name.
TaggedValue staticProperty(CompiledFrame& frame, const char* className, const char* name);

// String(value).indexOf(part) != -1
bool containsText(CompiledFrame& frame, TaggedValue value, const char* part);

// ExtensionContext.createExtensionContext(id, contextType)
TaggedValue createExtensionContext(CompiledFrame& frame, const char* id, TaggedValue contextType);

// A static constant of a class: its slot's offset in the class's static
// area (`Static::Offset::NAME`) and its value.
template <class T>
struct StaticConstant {
    uint32_t offset;
    T value;
};
using TextConstant = StaticConstant<const char*>;
using IntConstant = StaticConstant<int32_t>;

// Static String constants of a class (the texts interned) and static int
// constants, into the static area that begins at `areaStart`.
void storeTextsAt(CompiledFrame& frame, ScriptInstance* cls, uint32_t areaStart,
                  std::initializer_list<TextConstant> constants);
void storeIntsAt(ScriptInstance* cls, uint32_t areaStart, std::initializer_list<IntConstant> constants);

// The same, for the static area anchored at `kStaticAnchor` (`Static::kAnchor`).
template <auto kStaticAnchor>
void storeTexts(CompiledFrame& frame, ScriptInstance* cls, std::initializer_list<TextConstant> constants) {
    constexpr uint32_t kAreaStart = Nerith::slotField<Nerith::String*>(kStaticAnchor, 0).offset();
    storeTextsAt(frame, cls, kAreaStart, constants);
}
template <auto kStaticAnchor>
void storeInts(ScriptInstance* cls, std::initializer_list<IntConstant> constants) {
    constexpr uint32_t kAreaStart = Nerith::slotField<int32_t>(kStaticAnchor, 0).offset();
    storeIntsAt(cls, kAreaStart, constants);
}

// this.formatToString(className, names...) of an event, at most eight names.
TaggedValue formatEvent(CompiledFrame& frame, ScriptInstance* event, const char* className,
                        std::initializer_list<const char*> names);

// try { body() } catch (e:Error) { handler() }: a thrown value that is no
// Error goes on.
void catchingErrors(CompiledFrame& frame, const std::function<void()>& body,
                    const std::function<void()>& handler);

// The bodies of a library's root class, the document class of its SWF,
// which nothing in the program calls: a constructor that only runs the
// base's, a class initializer with nothing to store, `allowDomainInRSL` and
// `allowInsecureDomainInRSL`, which pass their domains to the same methods of
// zarvo.system.Security, and the script initializer that defines the class
// over Sprite's chain.
TaggedValue allowRootDomains(const char* securityMethod, TaggedValue* domains, uint32_t count,
                             MethodEnv* env);
TaggedValue defineRootClass(ScriptInstance* global, MethodEnv* env, uint32_t classId, uint32_t bindName);

}  // namespace extensionscripts

// Defines those bodies for the root class `Root` (the generated namespace
// of its compiled functions) and its script `RootScript`, inside the block's
// `Compiled` namespace, where `Abc` names the block.
#define EXTENSION_LIBRARY_ROOT_BODIES(Root, RootScript)                                                    \
    Nerith::TaggedValue Root::constructor(Nerith::ScriptInstance* self, Nerith::MethodEnv* env) {          \
        return PlayerScript::classbodies::constructBase(self, env);                                        \
    }                                                                                                      \
    Nerith::TaggedValue Root::classInitializer(Nerith::ScriptInstance*, Nerith::MethodEnv* env) {          \
        return PlayerScript::classbodies::initializeNothing(env);                                          \
    }                                                                                                      \
    Nerith::TaggedValue Root::allowDomainInRSL(Nerith::ScriptInstance*, Nerith::TaggedValue* rest,         \
                                               uint32_t restCount, Nerith::MethodEnv* env) {               \
        return extensionscripts::allowRootDomains("allowDomain", rest, restCount, env);                    \
    }                                                                                                      \
    Nerith::TaggedValue Root::allowInsecureDomainInRSL(Nerith::ScriptInstance*, Nerith::TaggedValue* rest, \
                                                       uint32_t restCount, Nerith::MethodEnv* env) {       \
        return extensionscripts::allowRootDomains("allowInsecureDomain", rest, restCount, env);            \
    }                                                                                                      \
    Nerith::TaggedValue RootScript::scriptInitializer(Nerith::ScriptInstance* global,                      \
                                                      Nerith::MethodEnv* env) {                            \
        return extensionscripts::defineRootClass(global, env, Abc::Root::kClassId,                         \
                                                 Abc::RootScript::Global::Name::Root);                     \
    }
