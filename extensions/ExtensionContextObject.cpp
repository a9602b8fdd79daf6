#include "extensions/ExtensionContextObject.h"

#include "content/ScriptPlayer.h"
#include "display/bitmapdata/BitmapDataImpl.h"
#include "display/bitmapdata/BitmapDataObject.h"
#include "extensions/ExtensionContextHandle.h"
#include "extensions/ExtensionTable.h"
#include "extensions/NativeExtension.h"
#include "memory/GCBase.h"
#include "memory/GCPointerHashtable.h"
#include "memory/SystemMalloc.h"
#include "memory/TaggedWord.h"
#include "player/CorePlayer.h"
#include "player/script/PlayerAvmCore.h"
#include "player/script/PlayerCodeContext.h"
#include "player/script/PlayerErrorIds.h"
#include "player/script/PlayerToplevel.h"
#include "render/software/Canvas.h"
#include "vm/core/AvmCore.h"
#include "vm/errors/ErrorIds.h"
#include "vm/library/NativeClassCreation.h"
#include "vm/objects/BuiltinClassTable.h"
#include "vm/strings/StringText.h"
#include "vm/strings/VmString.h"

namespace PlayerScript {

namespace {

using Nerith::TaggedValue;

constexpr int32_t kErrorNoSuchExtensionFunction = 3500;
constexpr int32_t kErrorExtensionInvalidValue = 3502;
constexpr int32_t kErrorExtensionInvalidState = 3503;

// The handles of the contexts whose native code runs on this thread,
// innermost last. Handles, not contexts: no collected pointer is kept
// where the collector does not look.
thread_local std::vector<ExtensionContextHandle*> tExtensionScopeStack;

std::string contextUtf8Of(Nerith::String* text) {
    if (text == nullptr)
        return std::string();
    Nerith::UTF8Text utf8(text);
    return std::string(utf8.c_str(), size_t(utf8.length()));
}

// Objects, strings, namespaces and number boxes are valid handles only
// while registered; every other value always is.
bool needsRegistration(uintptr_t word) {
    return TXgc::collectedReferent(word) != 0;
}

}  // namespace

// ---- The class ----

ExtensionContextClass::ExtensionContextClass(Nerith::DispatchTable* classTable)
    : ClassClosure(classTable, Nerith::createNativeInstance<ExtensionContextObject>) {}

Nerith::ClassClosure* ExtensionContextClass::createClassClosure(Nerith::DispatchTable* classTable) {
    return Nerith::createNativeClassObject<ExtensionContextClass>(classTable);
}

Nerith::ScriptInstance* ExtensionContextClass::_createExtensionContext(Nerith::String* extensionID,
                                                                       Nerith::String* contextType) {
    auto* core = static_cast<PlayerAvmCore*>(this->core());
    NativeExtension* extension = findNativeExtension(core, contextUtf8Of(extensionID));
    if (extension == nullptr)
        return nullptr;
    extension->ensureInitialized();
    TaggedValue argv[] = {toValue()};
    auto* context = static_cast<ExtensionContextObject*>(Nerith::scriptObjectOf(construct(0, argv)));
    context->initialize(extension, contextType);
    return context;
}

Nerith::String* ExtensionContextClass::_getExtensionDirectory(Nerith::String* extensionID) {
    PlayerToplevel* toplevel = PlayerToplevel::of(this);
    toplevel->checkNullParameter(extensionID, "extensionID");
    NativeExtension* extension =
        findNativeExtension(static_cast<PlayerAvmCore*>(core()), contextUtf8Of(extensionID));
    if (extension == nullptr)
        toplevel->throwPlayerErrorOfClass(Nerith::kBuiltinClassArgumentError,
                                          Nerith::kErrorInvalidArgumentValue,
                                          {toplevel->errorArg("extensionID")});
    const std::string& directory = extension->directory();
    return core()->newStringUTF8(directory.c_str(), int32_t(directory.size()));
}

// ---- The context ----

ExtensionContextObject::ExtensionContextObject(Nerith::DispatchTable* vtable,
                                               Nerith::ScriptInstance* delegate)
    : EventDispatcherObject(vtable, delegate),
      m_handleValues(TXgc::GCBase::gcOf(this), 0),
      m_acquiredBitmaps(TXgc::GCBase::gcOf(this), 0),
      m_acquiredByteArrays(TXgc::GCBase::gcOf(this), 0) {}

ExtensionContextObject::~ExtensionContextObject() {
    // Collected without dispose: the finalizer runs outside any call (the
    // values of this dying object are not touched), so the interface
    // answers it wrongThread.
    if (!m_disposed) {
        if (m_extension != nullptr && m_extension->isInitialized() && !m_handleReleased &&
            m_handle != nullptr && !m_handle->isClosed())
            m_extension->callContextFinalizer(m_handle);
        if (!m_handleReleased && m_handle != nullptr)
            m_handle->dispose();
        m_disposed = true;
    }
    delete m_handleIndex;
    for (std::vector<uint8_t*>& buffers : m_scopeBuffers)
        for (uint8_t* buffer : buffers)
            TXgc::systemFree(buffer);
}

bool ExtensionContextObject::traceExact(TXgc::GCBase* gc, size_t cursor) {
    const bool more = EventDispatcherObject::traceExact(gc, cursor);
    if (cursor == 0) {
        m_handleValues.traceExact(gc);
        m_acquiredBitmaps.traceExact(gc);
        m_acquiredByteArrays.traceExact(gc);
        gc->markReachable(m_callCodeContext.get());
    }
    return more;
}

void ExtensionContextObject::initialize(NativeExtension* extension, Nerith::String* contextType) {
    m_extension = extension;
    m_handle = new ExtensionContextHandle(playerCore()->player()->messageQueue(), this);
    const std::string type = contextUtf8Of(contextType);
    uint32_t count = 0;
    const ExtensionFunctionRecord* functions = nullptr;
    {
        ExtensionCallScope scope(this);
        extension->callContextInitializer(reinterpret_cast<const uint8_t*>(type.c_str()), m_handle, &count,
                                          &functions);
    }
    for (uint32_t i = 0; i < count && functions != nullptr; i++) {
        const char* name = reinterpret_cast<const char*>(functions[i].name);
        m_functions.try_emplace(name != nullptr ? name : "",
                                FunctionEntry{functions[i].function, functions[i].functionData});
    }
}

void ExtensionContextObject::openCall() {
    if (m_callDepth == 0)
        m_handleIndex = new TXgc::GCPointerHashtable;
    m_callDepth++;
    m_scopeBuffers.emplace_back();
    tExtensionScopeStack.push_back(m_handle);
}

bool ExtensionContextObject::closeCall() {
    m_callDepth--;
    if (m_callDepth == 0) {
        m_handleValues.clear();
        delete m_handleIndex;
        m_handleIndex = nullptr;
    }
    for (uint8_t* buffer : m_scopeBuffers.back())
        TXgc::systemFree(buffer);
    m_scopeBuffers.pop_back();
    const bool leftover = m_acquiredBitmaps.length() != 0 || m_acquiredByteArrays.length() != 0;
    while (m_acquiredBitmaps.length() != 0) {
        auto* bitmapData = static_cast<BitmapDataObject*>(
            Nerith::scriptObjectOf(TaggedValue(m_acquiredBitmaps.removeLast())));
        if (bitmapData->impl() != nullptr && bitmapData->impl()->canvas() != nullptr)
            bitmapData->impl()->canvas()->unlock(0);
    }
    // Byte arrays are let go too: one left held would fail every later call.
    m_acquiredByteArrays.clear();
    tExtensionScopeStack.pop_back();
    if (tExtensionScopeStack.empty())
        tExtensionScopeStack.shrink_to_fit();
    return leftover;
}

void ExtensionContextObject::acquireBitmapData(BitmapDataObject* bitmapData) {
    BitmapDataImpl& impl = bitmapData->checkValid(true);
    impl.canvas()->lock(nullptr, 0);
    m_acquiredBitmaps.add(bitmapData->toValue());
}

void ExtensionContextObject::acquireByteArray(Nerith::ScriptInstance* byteArray) {
    m_acquiredByteArrays.add(byteArray->toValue());
}

ExtensionContextObject* ExtensionContextObject::current() {
    return tExtensionScopeStack.empty() ? nullptr : tExtensionScopeStack.back()->context();
}

void ExtensionContextObject::registerHandle(TaggedValue value) {
    if (!needsRegistration(value) || m_handleIndex == nullptr)
        return;
    const void* key = reinterpret_cast<const void*>(uintptr_t(value));
    if (m_handleIndex->get(key) != nullptr)
        return;
    m_handleValues.add(value);
    m_handleIndex->put(key, const_cast<void*>(key));
}

ExtensionObjectHandle ExtensionContextObject::valueToHandle(TaggedValue value) {
    registerHandle(value);
    return uintptr_t(value) <= Nerith::kNullNamespaceValue ? 0 : ExtensionObjectHandle(value);
}

bool ExtensionContextObject::isValidHandle(ExtensionObjectHandle handle) const {
    if (!needsRegistration(handle))
        return true;
    return m_handleIndex != nullptr && m_handleIndex->get(reinterpret_cast<const void*>(handle)) != nullptr;
}

bool ExtensionContextObject::handleToValue(ExtensionObjectHandle handle, TaggedValue& value) const {
    if (handle == 0) {
        value = Nerith::kNullObjectValue;
        return true;
    }
    if (!isValidHandle(handle))
        return false;
    value = TaggedValue(handle);
    return true;
}

uint8_t* ExtensionContextObject::allocScopeBuffer(size_t size) {
    auto* buffer = static_cast<uint8_t*>(TXgc::systemMalloc(size));
    m_scopeBuffers.back().push_back(buffer);
    return buffer;
}

Nerith::CodeContext* ExtensionContextObject::callCodeContext() {
    if (m_callCodeContext == nullptr) {
        PlayerAvmCore* core = playerCore();
        ScriptPlayer* root = core->player()->rootPlayer();
        Nerith::CodeContext* context = root != nullptr && root->domainEnv() != nullptr
                                           ? core->newCodeContext(root)
                                           : core->currentCodeContext();
        m_callCodeContext.set(TXgc::GCBase::of(this), this, context);
    }
    return m_callCodeContext;
}

Nerith::TaggedValue ExtensionContextObject::_call(Nerith::String* functionName,
                                                  Nerith::ScriptInstance* args) {
    PlayerToplevel* toplevel = PlayerToplevel::of(this);
    if (m_disposed)
        toplevel->throwPlayerErrorOfClass(Nerith::kBuiltinClassIllegalOperationError,
                                          kErrorExtensionContextDisposed);
    const auto entry = m_functions.find(functionName != nullptr ? contextUtf8Of(functionName) : "null");
    if (entry == m_functions.end())
        toplevel->throwPlayerErrorOfClass(
            Nerith::kBuiltinClassArgumentError, kErrorNoSuchExtensionFunction,
            {functionName != nullptr ? functionName : core()->internCString("null")});
    const FunctionEntry function = entry->second;
    ExtensionObjectHandle answer = 0;
    bool valid = true;
    {
        ExtensionCallScope scope(this);
        const uint32_t count = args != nullptr ? args->getLengthValue() : 0;
        std::vector<ExtensionObjectHandle> handles(count);
        for (uint32_t i = 0; i < count; i++)
            handles[i] = valueToHandle(args->getIndexedProperty(i));
        answer = function.function(m_handle, function.functionData, count,
                                   handles.empty() ? nullptr : handles.data());
        valid = answer == 0 || isValidHandle(answer);
        if (scope.close())
            toplevel->throwPlayerErrorOfClass(Nerith::kBuiltinClassIllegalOperationError,
                                              kErrorExtensionInvalidState);
    }
    if (!valid)
        toplevel->throwPlayerErrorOfClass(Nerith::kBuiltinClassIllegalOperationError,
                                          kErrorExtensionInvalidValue);
    return answer == 0 ? Nerith::kNullObjectValue : TaggedValue(answer);
}

void ExtensionContextObject::dispose() {
    if (m_disposed)
        return;
    if (m_extension->isInitialized() && !m_handleReleased && !m_handle->isClosed() &&
        !playerCore()->player()->isClosing()) {
        ExtensionCallScope scope(this);
        m_extension->callContextFinalizer(m_handle);
    }
    if (!m_handleReleased)
        m_handle->dispose();
    m_disposed = true;
}

}  // namespace PlayerScript
