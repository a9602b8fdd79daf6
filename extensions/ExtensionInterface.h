// The extension interface: the plain functions through which the native
// code of an extension reads and makes script values, with their result
// codes, and the forms of the native entry points the extension hands over.
//
// Every function but extDispatchStatusEvent works on the context whose
// native code is running on the calling thread; called anywhere else it
// answers kExtWrongThread and touches nothing. No script exception ever
// leaves these functions. Handles and entry-point records follow the host's
// word size.
#pragma once

#include <cstdint>

// The tagged value itself; 0 is the null object.
using ExtensionObjectHandle = uintptr_t;
// Opaque to the extension: the context whose entry points it was handed to.
class ExtensionContextHandle;

enum ExtensionResult : uint32_t {
    kExtOk = 0,
    kExtNoSuchName = 1,
    kExtInvalidObject = 2,
    kExtTypeMismatch = 3,
    kExtScriptError = 4,
    kExtInvalidArgument = 5,
    kExtReadOnly = 6,
    kExtWrongThread = 7,
    kExtIllegalState = 8,
    kExtInsufficientMemory = 9,
};

using ExtensionFunction = ExtensionObjectHandle (*)(ExtensionContextHandle* context, void* functionData,
                                                    uint32_t argc, ExtensionObjectHandle argv[]);

// One entry of the function array a context initializer hands back.
struct ExtensionFunctionRecord {
    const uint8_t* name;  // NUL-terminated UTF-8
    void* functionData;
    ExtensionFunction function;
};

using ExtensionContextInitializer = void (*)(void* extensionData, const uint8_t* contextType,
                                             ExtensionContextHandle* context, uint32_t* functionCount,
                                             const ExtensionFunctionRecord** functions);
using ExtensionContextFinalizer = void (*)(ExtensionContextHandle* context);
using ExtensionInitializer = void (*)(void** extensionData, ExtensionContextInitializer* contextInitializer,
                                      ExtensionContextFinalizer* contextFinalizer);
using ExtensionFinalizer = void (*)(void* extensionData);

// ---- Values in ----
ExtensionResult extGetObjectAsInt32(ExtensionObjectHandle object, int32_t* value);
ExtensionResult extGetObjectAsDouble(ExtensionObjectHandle object, double* value);
ExtensionResult extGetObjectAsBool(ExtensionObjectHandle object, uint32_t* value);
// The text belongs to the innermost call and is freed when it ends.
ExtensionResult extGetObjectAsUtf8(ExtensionObjectHandle object, uint32_t* length, const uint8_t** text);

// ---- Values out ----
ExtensionResult extNewObjectFromInt32(int32_t value, ExtensionObjectHandle* object);
ExtensionResult extNewObjectFromDouble(double value, ExtensionObjectHandle* object);
ExtensionResult extNewObjectFromBool(uint32_t value, ExtensionObjectHandle* object);
ExtensionResult extNewObjectFromUtf8(uint32_t length, const uint8_t* text, ExtensionObjectHandle* object);
// A new instance of the class named in the root content's domain; the
// exception handle (may be null) gets undefined or what was thrown.
ExtensionResult extNewObject(const uint8_t* className, uint32_t argc, ExtensionObjectHandle argv[],
                             ExtensionObjectHandle* object, ExtensionObjectHandle* exception);
ExtensionResult extSetObjectProperty(ExtensionObjectHandle object, const uint8_t* name,
                                     ExtensionObjectHandle value, ExtensionObjectHandle* exception);

// ---- Arrays and Vectors ----
ExtensionResult extGetArrayLength(ExtensionObjectHandle array, uint32_t* length);
ExtensionResult extSetArrayLength(ExtensionObjectHandle array, uint32_t length);
ExtensionResult extSetArrayElementAt(ExtensionObjectHandle array, uint32_t index,
                                     ExtensionObjectHandle value);

// ---- Status events, from any thread ----
ExtensionResult extDispatchStatusEvent(ExtensionContextHandle* context, const uint8_t* code,
                                       const uint8_t* level);
