#include "game/support/ScriptBodySupport.h"

#include <cstdio>
#include <cstdlib>

#include "CoreLibraryConstants.h"
#include "PlayerLibraryConstants.h"
#include "player/script/PlayerAvmCore.h"
#include "player/script/PlayerToplevel.h"
#include "player/script/events/PlayerClassCheck.h"
#include "vm/core/Toplevel.h"
#include "vm/exec/MethodEnv.h"
#include "vm/exec/PoolEnv.h"
#include "vm/library/collections/ArrayObject.h"
#include "vm/strings/StringText.h"
#include "vm/strings/TextWriter.h"
#include "vm/strings/VmString.h"

namespace scriptbodies {

bool isOfClass(CompiledFrame& frame, TaggedValue value, uint32_t className) {
    return Nerith::aotIsType(frame.rec(), value, frame.getDefinition(className));
}

bool isDisplayObject(CompiledFrame& frame, TaggedValue value) {
    return PlayerScript::isPlayerClassInstance(static_cast<PlayerScript::PlayerAvmCore*>(frame.core()), value,
                                               PlayerScript::PlayerLibraryAbc::DisplayObject::kClassId);
}

TaggedValue get(CompiledFrame& frame, TaggedValue object, const char* name) {
    return frame.toplevel()->getPublicProperty(object, frame.text(name));
}

TaggedValue get(CompiledFrame& frame, TaggedValue object, String* name) {
    return frame.toplevel()->getPublicProperty(object, frame.core()->internString(name));
}

void put(CompiledFrame& frame, TaggedValue object, const char* name, TaggedValue value) {
    frame.toplevel()->setPublicProperty(object, frame.text(name), value);
}

void put(CompiledFrame& frame, TaggedValue object, String* name, TaggedValue value) {
    frame.toplevel()->setPublicProperty(object, frame.core()->internString(name), value);
}

bool has(CompiledFrame& frame, TaggedValue object, TaggedValue name) {
    if (Nerith::isStringValue(name))
        name = Nerith::stringValue(frame.core()->internString(Nerith::stringOf(name)));
    return frame.toplevel()->hasPropertyIn(name, object);
}

bool has(CompiledFrame& frame, TaggedValue object, const char* name) {
    return frame.toplevel()->hasPropertyIn(Nerith::stringValue(frame.text(name)), object);
}

void remove(CompiledFrame& frame, TaggedValue object, TaggedValue name) {
    if (!Nerith::isObjectValue(object) || Nerith::isNull(object))
        Nerith::aotThrowNullOrUndefined(frame.env(), object);
    if (Nerith::isStringValue(name))
        name = Nerith::stringValue(frame.core()->internString(Nerith::stringOf(name)));
    Nerith::scriptObjectOf(object)->deleteNamedProperty(name);
}

TaggedValue getKey(CompiledFrame& frame, TaggedValue object, TaggedValue key) {
    if (Nerith::isStringValue(key))
        return get(frame, object, Nerith::stringOf(key));
    if (!Nerith::isObjectValue(object) || Nerith::isNull(object))
        Nerith::aotThrowNullOrUndefined(frame.env(), object);
    return Nerith::scriptObjectOf(object)->getNamedProperty(key);
}

void putKey(CompiledFrame& frame, TaggedValue object, TaggedValue key, TaggedValue value) {
    if (Nerith::isStringValue(key)) {
        put(frame, object, Nerith::stringOf(key), value);
        return;
    }
    if (!Nerith::isObjectValue(object) || Nerith::isNull(object))
        Nerith::aotThrowNullOrUndefined(frame.env(), object);
    Nerith::scriptObjectOf(object)->setNamedProperty(key, value);
}

bool hasKey(ScriptInstance* dictionary, TaggedValue key) {
    return dictionary->hasNamedProperty(key);
}

void removeKey(ScriptInstance* dictionary, TaggedValue key) {
    dictionary->deleteNamedProperty(key);
}

String* stringOf(CompiledFrame& frame, TaggedValue value) {
    return frame.core()->internString(Nerith::aotValueToString(frame.rec(), value));
}

ScriptInstance* newObject(CompiledFrame& frame) {
    return Nerith::aotNewObject(frame.rec(), 0, nullptr);
}

ScriptInstance* newArray(CompiledFrame& frame, std::initializer_list<TaggedValue> values) {
    return Nerith::aotNewArrayForEnv(frame.env(), const_cast<TaggedValue*>(values.begin()),
                                     uint32_t(values.size()));
}

Nerith::ArrayObject* arrayOf(TaggedValue value) {
    if (!Nerith::isObjectValue(value) || Nerith::isNull(value))
        return nullptr;
    return Nerith::scriptObjectOf(value)->asArrayObject();
}

Nerith::ArrayObject* arrayOf(ScriptInstance* object) {
    return object != nullptr ? object->asArrayObject() : nullptr;
}

uint32_t lengthOf(Nerith::ArrayObject* array) {
    return array->getLength();
}

TaggedValue at(Nerith::ArrayObject* array, uint32_t index) {
    return array->getIndexedProperty(index);
}

void setAt(Nerith::ArrayObject* array, uint32_t index, TaggedValue value) {
    array->setIndexedProperty(index, value);
}

void push(Nerith::ArrayObject* array, TaggedValue value) {
    array->push(&value, 1);
}

void removeAt(CompiledFrame& frame, Nerith::ArrayObject* array, uint32_t index) {
    frame.call(get(frame, array->toValue(), "splice"), array->toValue(), int32_t(index), 1);
}

bool isArray(TaggedValue value) {
    return arrayOf(value) != nullptr;
}

TaggedValue applyCallback(CompiledFrame& frame, TaggedValue function, TaggedValue params) {
    const TaggedValue apply = get(frame, function, "apply");
    return frame.call(apply, function, kNullObjectValue, objectSlotValue(params));
}

ScriptInstance* classOf(CompiledFrame& frame, uint32_t className) {
    return Nerith::scriptObjectOf(frame.getDefinition(className));
}

void trace(CompiledFrame& frame, String* text) {
    Nerith::TextWriter& console = frame.core()->console();
    console.writeString(text);
    console.writeCString("\n");
}

TaggedValue definitionNamed(CompiledFrame& frame, const char* qualifiedName) {
    auto* toplevel = static_cast<PlayerScript::PlayerToplevel*>(frame.toplevel());
    return toplevel->getDefinitionByNameInDomain(frame.env()->poolEnv()->domainEnv(),
                                                 frame.text(qualifiedName));
}

std::string utf8(CompiledFrame& frame, TaggedValue value) {
    const Nerith::UTF8Text text(Nerith::aotValueToString(frame.rec(), value));
    return std::string(text.c_str(), size_t(text.length()));
}

void trace(CompiledFrame& frame, std::initializer_list<TaggedValue> args) {
    // What the global trace writes: the texts separated by single spaces.
    std::string line;
    for (TaggedValue arg : args) {
        if (!line.empty() || arg != *args.begin())
            line += ' ';
        line += utf8(frame, arg);
    }
    line += '\n';
    frame.core()->console().writeBytes(line.data(), line.size());
}

namespace {

// Calls pass their arguments in a stack array, where the collector's stack
// scan sees them; a call with more is a fault of the calling body.
constexpr size_t kMaxCallArguments = 16;

void checkArgumentCount(size_t count) {
    if (count > kMaxCallArguments) {
        std::fprintf(stderr, "content: a call passes %zu arguments, more than the %zu a body may pass\n",
                     count, kMaxCallArguments);
        std::abort();
    }
}

}  // namespace

ScriptInstance* construct(CompiledFrame& frame, uint32_t className) {
    return Nerith::scriptObjectOf(frame.construct(frame.getDefinition(className)));
}

void setTimeout(CompiledFrame& frame, TaggedValue closure, double delay,
                std::initializer_list<TaggedValue> rest) {
    TaggedValue argv[kMaxCallArguments + 3] = {kNullObjectValue, closure, frame.value(delay)};
    checkArgumentCount(rest.size());
    uint32_t count = 2;
    for (TaggedValue arg : rest)
        argv[++count] = arg;
    frame.toplevel()->callValue(definitionNamed(frame, "zarvo.utils.setTimeout"), count, argv);
}

void listen(CompiledFrame& frame, TaggedValue target, const char* type, TaggedValue listener) {
    callPublic(frame, target, "addEventListener", frame.value(frame.text(type)), listener);
}

void unlisten(CompiledFrame& frame, TaggedValue target, const char* type, TaggedValue listener) {
    callPublic(frame, target, "removeEventListener", frame.value(frame.text(type)), listener);
}

double random(CompiledFrame& frame) {
    const TaggedValue math =
        frame.toplevel()->builtinClass(Nerith::CoreLibraryAbc::Math::kClassId)->toValue();
    return toNumber(callPublic(frame, math, "random"));
}

String* decimal(CompiledFrame& frame, int32_t value) {
    return stringOf(frame, frame.value(value));
}

}  // namespace scriptbodies
