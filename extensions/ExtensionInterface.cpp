// The extension interface over the context whose native code runs on this
// thread. The functions that run script do it in the root content's code
// context, inside a try frame: a script exception becomes a result code and
// never reaches native code.
#include "extensions/ExtensionInterface.h"

#include <cmath>
#include <cstring>

#include "extensions/ExtensionContextHandle.h"
#include "extensions/ExtensionContextObject.h"
#include "player/script/PlayerAvmCore.h"
#include "player/script/PlayerToplevel.h"
#include "vm/core/AvmCore.h"
#include "vm/core/CodeContext.h"
#include "vm/errors/Exception.h"
#include "vm/exec/CallFrameRecord.h"
#include "vm/exec/TryFrame.h"
#include "vm/objects/BuiltinClassTable.h"
#include "vm/objects/ClassClosure.h"
#include "vm/objects/ScriptInstance.h"
#include "vm/strings/StringText.h"
#include "vm/strings/VmString.h"

namespace {

using Nerith::TaggedValue;
using PlayerScript::ExtensionContextObject;
using PlayerScript::PlayerAvmCore;
using PlayerScript::PlayerToplevel;

constexpr int32_t kErrorDefinitionNotFound = 2131;
constexpr int32_t kErrorPropertyNotFound = 1065;
constexpr int32_t kErrorWriteSealed = 1056;
constexpr int32_t kErrorWriteReadOnly = 1074;
constexpr int32_t kErrorVectorFixed = 1126;
constexpr int32_t kErrorOutOfMemory = 1000;

PlayerAvmCore* coreOf(ExtensionContextObject* context) {
    return context->playerCore();
}

PlayerToplevel* toplevelOf(ExtensionContextObject* context) {
    return PlayerToplevel::of(context);
}

// The thrown value's errorID as an int; -1 when it cannot be read.
int32_t readErrorId(ExtensionContextObject* context, TaggedValue thrown) {
    PlayerAvmCore* core = coreOf(context);
    return Nerith::tryCatch(
        core, Nerith::TryFrame::kCatchAll,
        [&] {
            return core->valueToInt32(
                toplevelOf(context)->getPublicProperty(thrown, core->internCString("errorID")));
        },
        [](Nerith::Exception*) { return int32_t(-1); });
}

bool isInstanceOfBuiltin(ExtensionContextObject* context, TaggedValue value, uint32_t classId) {
    PlayerToplevel* toplevel = toplevelOf(context);
    return Nerith::isObjectValue(value) &&
           toplevel->instanceOf(value, toplevel->builtinClass(classId)->toValue());
}

bool isArrayOrVector(ExtensionContextObject* context, TaggedValue value) {
    for (uint32_t classId :
         {Nerith::kBuiltinClassArray, Nerith::kBuiltinClassVectorObject, Nerith::kBuiltinClassVectorInt,
          Nerith::kBuiltinClassVectorUint, Nerith::kBuiltinClassVectorDouble}) {
        if (isInstanceOfBuiltin(context, value, classId))
            return true;
    }
    return false;
}

// Runs `work` as script of the root content; a script exception gives
// mapError(thrown value) and hands the value to `exception` when given.
template <class Work, class MapError>
ExtensionResult runScript(ExtensionContextObject* context, ExtensionObjectHandle* exception, Work&& work,
                          MapError&& mapError) {
    PlayerAvmCore* core = coreOf(context);
    Nerith::CodeContext* codeContext = context->callCodeContext();
    // Without a root content's domain or a running script there is no
    // domain to resolve names in.
    if (codeContext == nullptr)
        return kExtScriptError;
    Nerith::CallFrameScope frame(core, codeContext);
    return Nerith::tryCatch(
        core, Nerith::TryFrame::kCatchAll,
        [&] {
            const ExtensionResult result = work();
            if (exception != nullptr)
                *exception = Nerith::kUndefinedValue;
            return result;
        },
        [&](Nerith::Exception* thrown) {
            const TaggedValue value = thrown->value();
            if (exception != nullptr)
                *exception = context->valueToHandle(value);
            return mapError(value);
        });
}

ExtensionResult valueAsDouble(ExtensionContextObject* context, ExtensionObjectHandle object, double& number) {
    TaggedValue value;
    if (!context->handleToValue(object, value))
        return kExtInvalidObject;
    if (Nerith::isIntegerValue(value)) {
        number = Nerith::integerOf(value);
        return kExtOk;
    }
    if (Nerith::isDoubleValue(value)) {
        number = Nerith::doubleOf(value);
        return kExtOk;
    }
    number = 0.0;
    return kExtTypeMismatch;
}

// Runs `work(target)` as script on the Array or Vector behind `array`,
// checked the same way by every array function: a dead handle first, then a
// value that is no object, then (as script) one of another class.
template <class Work, class MapError>
ExtensionResult runOnArray(ExtensionContextObject* context, ExtensionObjectHandle array, Work&& work,
                           MapError&& mapError) {
    TaggedValue target;
    if (!context->handleToValue(array, target))
        return kExtInvalidObject;
    if (!Nerith::isObjectValue(target))
        return kExtTypeMismatch;
    return runScript(
        context, nullptr,
        [&] {
            if (!isArrayOrVector(context, target))
                return kExtTypeMismatch;
            return work(target);
        },
        mapError);
}

ExtensionResult handOut(ExtensionContextObject* context, TaggedValue value, ExtensionObjectHandle* object) {
    *object = context->valueToHandle(value);
    return kExtOk;
}

// A value made by `make` handed out through `object`.
template <class Make>
ExtensionResult newValue(ExtensionObjectHandle* object, Make&& make) {
    ExtensionContextObject* context = ExtensionContextObject::current();
    if (context == nullptr)
        return kExtWrongThread;
    if (object == nullptr)
        return kExtInvalidArgument;
    return handOut(context, make(coreOf(context)), object);
}

}  // namespace

ExtensionResult extGetObjectAsDouble(ExtensionObjectHandle object, double* value) {
    ExtensionContextObject* context = ExtensionContextObject::current();
    if (context == nullptr)
        return kExtWrongThread;
    if (value == nullptr)
        return kExtInvalidArgument;
    return valueAsDouble(context, object, *value);
}

ExtensionResult extGetObjectAsInt32(ExtensionObjectHandle object, int32_t* value) {
    ExtensionContextObject* context = ExtensionContextObject::current();
    if (context == nullptr)
        return kExtWrongThread;
    if (value == nullptr)
        return kExtInvalidArgument;
    double number = 0;
    if (const ExtensionResult result = valueAsDouble(context, object, number); result != kExtOk)
        return result;
    if (!(number >= -2147483648.0 && number <= 2147483647.0) || std::trunc(number) != number)
        return kExtTypeMismatch;
    *value = int32_t(number);
    return kExtOk;
}

ExtensionResult extGetObjectAsBool(ExtensionObjectHandle object, uint32_t* value) {
    ExtensionContextObject* context = ExtensionContextObject::current();
    if (context == nullptr)
        return kExtWrongThread;
    if (value == nullptr)
        return kExtInvalidArgument;
    TaggedValue flag;
    if (!context->handleToValue(object, flag)) {
        *value = 0;
        return kExtInvalidObject;
    }
    if (!Nerith::isBooleanValue(flag)) {
        *value = 0;
        return kExtTypeMismatch;
    }
    *value = Nerith::booleanOf(flag) ? 1 : 0;
    return kExtOk;
}

ExtensionResult extGetObjectAsUtf8(ExtensionObjectHandle object, uint32_t* length, const uint8_t** text) {
    ExtensionContextObject* context = ExtensionContextObject::current();
    if (context == nullptr)
        return kExtWrongThread;
    if (length == nullptr || text == nullptr)
        return kExtInvalidArgument;
    TaggedValue value;
    if (!context->handleToValue(object, value))
        return kExtInvalidObject;
    if (!Nerith::isStringValue(value))
        return kExtTypeMismatch;
    Nerith::UTF8Text utf8(Nerith::stringOf(value));
    const size_t size = size_t(utf8.length());
    uint8_t* copy = context->allocScopeBuffer(size + 1);
    std::memcpy(copy, utf8.bytes(), size);
    copy[size] = 0;
    *length = uint32_t(size);
    *text = copy;
    return kExtOk;
}

ExtensionResult extNewObjectFromInt32(int32_t value, ExtensionObjectHandle* object) {
    return newValue(object, [&](PlayerAvmCore* core) { return core->intToValue(value); });
}

ExtensionResult extNewObjectFromDouble(double value, ExtensionObjectHandle* object) {
    return newValue(object, [&](PlayerAvmCore* core) { return core->doubleToValue(value); });
}

ExtensionResult extNewObjectFromBool(uint32_t value, ExtensionObjectHandle* object) {
    return newValue(object, [&](PlayerAvmCore*) { return Nerith::booleanValue(value != 0); });
}

ExtensionResult extNewObjectFromUtf8(uint32_t length, const uint8_t* text, ExtensionObjectHandle* object) {
    ExtensionContextObject* context = ExtensionContextObject::current();
    if (context == nullptr)
        return kExtWrongThread;
    if (text == nullptr || object == nullptr)
        return kExtInvalidArgument;
    PlayerAvmCore* core = coreOf(context);
    if (length == 0)
        return handOut(context, Nerith::stringValue(core->emptyString()), object);
    const size_t bytes = strnlen(reinterpret_cast<const char*>(text), length);
    return runScript(
        context, nullptr,
        [&] {
            return handOut(
                context,
                Nerith::stringValue(core->newStringUTF8(reinterpret_cast<const char*>(text), int32_t(bytes))),
                object);
        },
        [](TaggedValue) { return kExtScriptError; });
}

ExtensionResult extNewObject(const uint8_t* className, uint32_t argc, ExtensionObjectHandle argv[],
                             ExtensionObjectHandle* object, ExtensionObjectHandle* exception) {
    ExtensionContextObject* context = ExtensionContextObject::current();
    if (context == nullptr)
        return kExtWrongThread;
    if (className == nullptr || object == nullptr || (argc > 0 && argv == nullptr))
        return kExtInvalidArgument;
    // The receiver's place, then the arguments.
    std::vector<TaggedValue> arguments(size_t(argc) + 1, Nerith::kNullObjectValue);
    for (uint32_t i = 0; i < argc; i++) {
        if (!context->handleToValue(argv[i], arguments[i + 1]))
            return kExtInvalidObject;
    }
    PlayerAvmCore* core = coreOf(context);
    return runScript(
        context, exception,
        [&] {
            PlayerToplevel* toplevel = toplevelOf(context);
            Nerith::String* name = core->newStringUTF8(reinterpret_cast<const char*>(className));
            Nerith::DomainEnv* domain = context->callCodeContext()->domainEnv();
            if (!toplevel->hasDefinitionByName(domain, name))
                toplevel->throwPlayerErrorOfClass(Nerith::kBuiltinClassReferenceError,
                                                  kErrorDefinitionNotFound, {name});
            Nerith::ClassClosure* cls = toplevel->getClassByNameInDomainOrThrow(domain, name);
            arguments[0] = cls->toValue();
            return handOut(context, cls->construct(argc, arguments.data()), object);
        },
        [&](TaggedValue thrown) {
            return isInstanceOfBuiltin(context, thrown, Nerith::kBuiltinClassReferenceError) &&
                           readErrorId(context, thrown) == kErrorPropertyNotFound
                       ? kExtNoSuchName
                       : kExtScriptError;
        });
}

ExtensionResult extSetObjectProperty(ExtensionObjectHandle object, const uint8_t* name,
                                     ExtensionObjectHandle value, ExtensionObjectHandle* exception) {
    ExtensionContextObject* context = ExtensionContextObject::current();
    if (context == nullptr)
        return kExtWrongThread;
    if (name == nullptr)
        return kExtInvalidArgument;
    TaggedValue target;
    TaggedValue newValue;
    if (!context->handleToValue(object, target))
        return kExtInvalidObject;
    if (!Nerith::isObjectValue(target) && !Nerith::isStringValue(target))
        return kExtTypeMismatch;
    if (!context->handleToValue(value, newValue))
        return kExtInvalidObject;
    PlayerAvmCore* core = coreOf(context);
    return runScript(
        context, exception,
        [&] {
            toplevelOf(context)->setPublicProperty(
                target, core->internString(core->newStringUTF8(reinterpret_cast<const char*>(name))),
                newValue);
            return kExtOk;
        },
        [&](TaggedValue thrown) {
            if (!Nerith::isObjectValue(thrown))
                return kExtScriptError;
            switch (readErrorId(context, thrown)) {
                case kErrorWriteSealed:
                    return kExtNoSuchName;
                case kErrorWriteReadOnly:
                    return kExtReadOnly;
                default:
                    return kExtScriptError;
            }
        });
}

ExtensionResult extGetArrayLength(ExtensionObjectHandle array, uint32_t* length) {
    ExtensionContextObject* context = ExtensionContextObject::current();
    if (context == nullptr)
        return kExtWrongThread;
    if (length == nullptr)
        return kExtInvalidArgument;
    PlayerAvmCore* core = coreOf(context);
    return runOnArray(
        context, array,
        [&](TaggedValue target) {
            *length = uint32_t(core->valueToInt32(
                toplevelOf(context)->getPublicProperty(target, core->internCString("length"))));
            return kExtOk;
        },
        [](TaggedValue) { return kExtScriptError; });
}

ExtensionResult extSetArrayLength(ExtensionObjectHandle array, uint32_t length) {
    ExtensionContextObject* context = ExtensionContextObject::current();
    if (context == nullptr)
        return kExtWrongThread;
    PlayerAvmCore* core = coreOf(context);
    return runOnArray(
        context, array,
        [&](TaggedValue target) {
            toplevelOf(context)->setPublicProperty(target, core->internCString("length"),
                                                   core->uintToValue(length));
            return kExtOk;
        },
        [&](TaggedValue thrown) {
            if (!isInstanceOfBuiltin(context, thrown, Nerith::kBuiltinClassError))
                return kExtScriptError;
            switch (readErrorId(context, thrown)) {
                case kErrorVectorFixed:
                    return kExtReadOnly;
                case kErrorOutOfMemory:
                    return kExtInsufficientMemory;
                default:
                    return kExtScriptError;
            }
        });
}

ExtensionResult extSetArrayElementAt(ExtensionObjectHandle array, uint32_t index,
                                     ExtensionObjectHandle value) {
    ExtensionContextObject* context = ExtensionContextObject::current();
    if (context == nullptr)
        return kExtWrongThread;
    TaggedValue element;
    if (!context->handleToValue(value, element))
        return kExtInvalidObject;
    return runOnArray(
        context, array,
        [&](TaggedValue target) {
            Nerith::scriptObjectOf(target)->setIndexedProperty(index, element);
            return kExtOk;
        },
        [&](TaggedValue thrown) {
            return isInstanceOfBuiltin(context, thrown, Nerith::kBuiltinClassRangeError) ? kExtInvalidArgument
                                                                                         : kExtScriptError;
        });
}

ExtensionResult extDispatchStatusEvent(ExtensionContextHandle* context, const uint8_t* code,
                                       const uint8_t* level) {
    if (context == nullptr || code == nullptr || level == nullptr)
        return kExtInvalidArgument;
    return ExtensionContextHandle::queueStatusEvent(context, reinterpret_cast<const char*>(code),
                                                    reinterpret_cast<const char*>(level))
               ? kExtOk
               : kExtInvalidArgument;
}
