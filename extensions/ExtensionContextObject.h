// ExtensionContextClass and ExtensionContextObject: the class object of
// zarvo.external.ExtensionContext and one context of a native extension:
// its extension, the functions its context initializer named (the first of
// a name wins), its handle, and the calls into its native code in progress
// with the values that are valid as object handles until the outermost one
// ends and the buffers handed out until the innermost one ends.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "extensions/ExtensionInterface.h"
#include "memory/GCMember.h"
#include "memory/TaggedValueList.h"
#include "player/script/events/EventDispatcherObject.h"

class NativeExtension;
namespace PlayerScript {
class BitmapDataObject;
}
namespace Nerith {
class CodeContext;
}
namespace TXgc {
class GCPointerHashtable;
}

namespace PlayerScript {

class ExtensionContextObject;

class ExtensionContextClass final : public Nerith::ClassClosure {
public:
    explicit ExtensionContextClass(Nerith::DispatchTable* classTable);
    static Nerith::ClassClosure* createClassClosure(Nerith::DispatchTable* classTable);

    // ---- Natives ----
    // Null for an id no extension has; the extension's initializer runs
    // with its first context.
    Nerith::ScriptInstance* _createExtensionContext(Nerith::String* extensionID, Nerith::String* contextType);
    Nerith::String* _getExtensionDirectory(Nerith::String* extensionID);
};

class ExtensionContextObject final : public EventDispatcherObject {
public:
    ExtensionContextObject(Nerith::DispatchTable* vtable, Nerith::ScriptInstance* delegate);
    // A context that becomes garbage is disposed (its finalizer runs unless
    // the player is closing).
    ~ExtensionContextObject() override;
    static const uint32_t kScriptSlotOffset;
    bool traceExact(TXgc::GCBase* gc, size_t cursor) override;

    // ---- Natives ----
    void dispose();
    // Null args pass no arguments.
    Nerith::TaggedValue _call(Nerith::String* functionName, Nerith::ScriptInstance* args);
    bool _disposed() { return m_disposed; }

    // ---- What the extension interface uses ----
    // The context whose native code runs on this thread (the innermost
    // call), or null.
    static ExtensionContextObject* current();
    // False for a non-zero handle that is not valid in the current
    // outermost call; handle 0 is the null object.
    bool handleToValue(ExtensionObjectHandle handle, Nerith::TaggedValue& value) const;
    // Registers the value (see registerHandle) and answers its handle: 0
    // for the null kinds.
    ExtensionObjectHandle valueToHandle(Nerith::TaggedValue value);
    // Objects, strings, namespaces and number boxes become valid handles
    // until the outermost call ends; other values always are.
    void registerHandle(Nerith::TaggedValue value);
    bool isValidHandle(ExtensionObjectHandle handle) const;
    // A buffer freed when the innermost call ends.
    uint8_t* allocScopeBuffer(size_t size);
    // The root content's code context, in which the interface runs script.
    Nerith::CodeContext* callCodeContext();

    // What an extension holds during a call: a bitmap data's pixels stay
    // locked (this locks them) and a byte array stays held until the call
    // ends, which unlocks and lets go of them and raises
    // IllegalOperationError 3503 (not for the context initializer and
    // finalizer). The extension interface offers no acquiring function.
    void acquireBitmapData(BitmapDataObject* bitmapData);
    void acquireByteArray(Nerith::ScriptInstance* byteArray);

    // The handle object was deleted.
    void handleReleased() { m_handleReleased = true; }
    ExtensionContextHandle* handle() const { return m_handle; }

private:
    friend class ExtensionContextClass;
    friend class ExtensionCallScope;

    struct FunctionEntry {
        ExtensionFunction function;
        void* functionData;
    };

    void initialize(NativeExtension* extension, Nerith::String* contextType);
    void openCall();
    // Whether something was left acquired.
    bool closeCall();
    // The finalizer under a call; the handle leaves the live handles.
    void disposeContext();

    NativeExtension* m_extension = nullptr;
    bool m_disposed = false;
    bool m_handleReleased = false;
    int32_t m_callDepth = 0;
    ExtensionContextHandle* m_handle = nullptr;
    std::unordered_map<std::string, FunctionEntry> m_functions;
    // The registered values, kept alive by the list and found by word in
    // the index, while a call is in progress.
    TXgc::TaggedValueList m_handleValues;
    TXgc::GCPointerHashtable* m_handleIndex = nullptr;
    // One list of buffers per call in progress, innermost last.
    std::vector<std::vector<uint8_t*>> m_scopeBuffers;
    TXgc::TaggedValueList m_acquiredBitmaps;
    TXgc::TaggedValueList m_acquiredByteArrays;
    TXgc::GCMember<Nerith::CodeContext> m_callCodeContext;
};
inline const uint32_t ExtensionContextObject::kScriptSlotOffset = sizeof(ExtensionContextObject);

// Opens a call into the context's native code until close, or for its
// lifetime (an unwind closes it without asking what was left).
class ExtensionCallScope {
public:
    explicit ExtensionCallScope(ExtensionContextObject* context) : m_context(context) { context->openCall(); }
    ~ExtensionCallScope() {
        if (!m_closed)
            m_context->closeCall();
    }
    ExtensionCallScope(const ExtensionCallScope&) = delete;
    ExtensionCallScope& operator=(const ExtensionCallScope&) = delete;

    // Closes the call; whether the extension left something acquired.
    bool close() {
        m_closed = true;
        return m_context->closeCall();
    }

private:
    ExtensionContextObject* m_context;
    bool m_closed = false;
};

}  // namespace PlayerScript
