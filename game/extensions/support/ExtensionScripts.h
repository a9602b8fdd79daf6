// What the compiled bodies of the extensions' script libraries share: the
// errors their checks raise, late-bound property access and calls by
// name, definitions found by qualified name from the running code's
// domain, text conversions, and the opening of an extension context.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <utility>

#include "vm/exec/CompiledBody.h"

namespace extensionscripts {

using Nerith::CompiledFrame;
using Nerith::ScriptInstance;
using Nerith::TaggedValue;

// throw new Error(text) (error id 0).
[[noreturn]] void throwError(CompiledFrame& frame, Nerith::String* text);
[[noreturn]] void throwError(CompiledFrame& frame, const char* text);
// throw new ArgumentError(text) (error id 0).
[[noreturn]] void throwArgumentError(CompiledFrame& frame, Nerith::String* text);

TaggedValue publicProperty(CompiledFrame& frame, TaggedValue object, const char* name);
void setPublicProperty(CompiledFrame& frame, TaggedValue object, const char* name, TaggedValue value);

// object.name(args...)
template <class... A>
TaggedValue callPublic(CompiledFrame& frame, TaggedValue object, const char* name, A... args) {
    return frame.call(publicProperty(frame, object, name), object, args...);
}

// A class or function by its qualified name ("zarvo.system.Capabilities"),
// as the running code's domain resolves it.
TaggedValue definitionNamed(CompiledFrame& frame, const char* qualifiedName);
// A static property of the class of that name.
TaggedValue staticProperty(CompiledFrame& frame, const char* className, const char* name);

// String(value) as UTF-8 ("null" for null).
std::string utf8(CompiledFrame& frame, TaggedValue value);
// String(value).indexOf(part) != -1
bool containsText(CompiledFrame& frame, TaggedValue value, const char* part);

// trace(args...): the texts of the values, separated by spaces, as one
// line of the trace output.
void trace(CompiledFrame& frame, std::initializer_list<TaggedValue> args);

// ExtensionContext.createExtensionContext(id, contextType)
TaggedValue createExtensionContext(CompiledFrame& frame, const char* id, TaggedValue contextType);

// Static String constants of a class, by slot.
using TextConstant = std::pair<Nerith::SlotField<Nerith::String*>, const char*>;
void storeTexts(CompiledFrame& frame, ScriptInstance* cls, std::initializer_list<TextConstant> constants);

// this.formatToString(className, names...) of an event, at most eight names.
TaggedValue formatEvent(CompiledFrame& frame, ScriptInstance* event, const char* className,
                        std::initializer_list<const char*> names);

// try { body() } catch (e:Error) { handler() }: a thrown value that is no
// Error goes on.
void catchingErrors(CompiledFrame& frame, const std::function<void()>& body,
                    const std::function<void()>& handler);

// `class C extends B` for a script initializer, with the base chain given
// by qualified names from Object down to B (the names the block itself
// cannot name), bound in the script's global object.
void defineClassOverChain(CompiledFrame& frame, ScriptInstance* global, uint32_t classId, uint32_t bindName,
                          std::initializer_list<const char*> baseChain);

// The same over Sprite's chain: the libraries' root classes.
void defineSpriteClass(CompiledFrame& frame, ScriptInstance* global, uint32_t classId, uint32_t bindName);

// zarvo.system.Security[method].apply(null, domains): the body of the
// library root classes' allowDomainInRSL and allowInsecureDomainInRSL.
void applySecurity(CompiledFrame& frame, const char* method, TaggedValue* domains, uint32_t count);

}  // namespace extensionscripts
