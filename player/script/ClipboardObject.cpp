#include "player/script/ClipboardObject.h"

#include "PlayerLibraryConstants.h"
#include "display/bitmapdata/BitmapDataObject.h"
#include "net/SecurityContext.h"
#include "player/ComponentFactory.h"
#include "player/CorePlayer.h"
#include "player/script/PlatformClipboard.h"
#include "player/script/PlayerAvmCore.h"
#include "player/script/PlayerErrorIds.h"
#include "player/script/PlayerToplevel.h"
#include "vm/library/NativeClassCreation.h"
#include "vm/objects/BuiltinClassTable.h"

namespace PlayerScript {

// ---- ClipboardClass ----

ClipboardClass::ClipboardClass(Nerith::DispatchTable* classTable)
    : ClassClosure(classTable, Nerith::createNativeInstance<ClipboardObject>) {}

Nerith::ClassClosure* ClipboardClass::createClassClosure(Nerith::DispatchTable* classTable) {
    return Nerith::createNativeClassObject<ClipboardClass>(classTable);
}

bool ClipboardClass::traceExact(TXgc::GCBase* gc, size_t cursor) {
    const bool more = ClassClosure::traceExact(gc, cursor);
    if (cursor == 0)
        gc->markReachable(m_generalClipboard.value());
    return more;
}

Nerith::ScriptInstance* ClipboardClass::get_generalClipboard() {
    if (m_generalClipboard.value() != nullptr)
        return m_generalClipboard.value();
    Nerith::TaggedValue argv[] = {toValue()};
    auto* clipboard = static_cast<ClipboardObject*>(Nerith::scriptObjectOf(construct(0, argv)));
    m_generalClipboard.set(this, clipboard);
    clipboard->replacePlatform(PlatformClipboard::kGeneral);
    return clipboard;
}

// ---- ClipboardObject ----

ClipboardObject::ClipboardObject(Nerith::DispatchTable* vtable, Nerith::ScriptInstance* delegate)
    : EventDispatcherObject(vtable, delegate) {
    m_platform = PlayerToplevel::of(this)->getComponentFactory().createClipboard(this, PlatformClipboard::kPrivate);
}

ClipboardObject::~ClipboardObject() {
    if (m_platform != nullptr) {
        // The pasteboard's detach does nothing, so it runs whatever state
        // the player is in.
        m_platform->detach();
        m_platform->release();
        m_platform = nullptr;
    }
}

bool ClipboardObject::traceExact(TXgc::GCBase* gc, size_t cursor) {
    const bool more = EventDispatcherObject::traceExact(gc, cursor);
    if (cursor == 0 && m_platform != nullptr)
        m_platform->traceReferences(gc);
    return more;
}

void ClipboardObject::replacePlatform(uint8_t kind) {
    if (m_platform != nullptr)
        m_platform->release();
    m_platform = PlayerToplevel::of(this)->getComponentFactory().createClipboard(this, kind);
}

bool ClipboardObject::isGeneral() const {
    return m_platform != nullptr && m_platform->kind() == PlatformClipboard::kGeneral;
}

// A player whose platform makes no clipboard (none but the phone's does)
// has nowhere to keep the data: the feature is not available there.
PlatformClipboard& ClipboardObject::data() {
    if (m_platform == nullptr) [[unlikely]]
        PlayerToplevel::of(this)->throwIllegalOperationError(kErrorFeatureNotAvailable);
    return *m_platform;
}

// No paste event is ever dispatched by this player, so outside application
// code the general clipboard is never readable.
void ClipboardObject::checkRead() {
    if (data().kind() != PlatformClipboard::kGeneral)
        return;
    SecurityContext* running = runningSecurityContext();
    if (running != nullptr && running->getSandboxType() == SecurityContext::kApplication)
        return;
    PlayerToplevel::of(this)->throwPlayerErrorOfClass(Nerith::kBuiltinClassSecurityError,
                                                      kErrorClipboardReadRefused);
}

void ClipboardObject::checkWrite() {
    if (data().kind() != PlatformClipboard::kGeneral || m_handlerStoringData)
        return;
    SecurityContext* running = runningSecurityContext();
    if (running != nullptr &&
        (running->getSandboxType() == SecurityContext::kApplication || playerCore()->player()->isPrivilegedContext(running)))
        return;
    PlayerToplevel::of(this)->throwPlayerErrorOfClass(Nerith::kBuiltinClassSecurityError,
                                                      kErrorClipboardWriteRefused);
}

namespace {

template <class T>
T* notNull(ClipboardObject* self, T* value, const char* name) {
    return PlayerToplevel::checkObjectParameterNotNull(self, value, name);
}

}  // namespace

Nerith::ScriptInstance* ClipboardObject::get_formats() {
    return data().formats();
}

void ClipboardObject::clear() {
    checkWrite();
    data().clear();
}

void ClipboardObject::clearData(Nerith::String* format) {
    checkWrite();
    data().clearData(notNull(this, format, "format"));
}

Nerith::TaggedValue ClipboardObject::getObjectReference(Nerith::String* format) {
    checkRead();
    return data().getObjectReference(notNull(this, format, "format"));
}

void ClipboardObject::putObjectReference(Nerith::String* format, Nerith::TaggedValue value) {
    checkWrite();
    data().putObjectReference(notNull(this, format, "format"), value);
}

Nerith::ScriptInstance* ClipboardObject::getByteArray(Nerith::String* format) {
    checkRead();
    return data().getByteArray(notNull(this, format, "format"));
}

void ClipboardObject::putByteArray(Nerith::String* format, Nerith::ScriptInstance* bytes) {
    checkWrite();
    notNull(this, format, "format");
    data().putByteArray(format, notNull(this, bytes, "bytes"));
}

Nerith::String* ClipboardObject::getString() {
    checkRead();
    return data().getString();
}

void ClipboardObject::putString(Nerith::String* string) {
    checkWrite();
    data().putString(notNull(this, string, "string"));
}

Nerith::String* ClipboardObject::getHTML() {
    checkRead();
    return data().getHTML();
}

void ClipboardObject::putHTML(Nerith::String* html) {
    checkWrite();
    data().putHTML(notNull(this, html, "html"));
}

Nerith::ScriptInstance* ClipboardObject::getRTF() {
    checkRead();
    return data().getRTF();
}

void ClipboardObject::putRTF(Nerith::ScriptInstance* rtf) {
    checkWrite();
    data().putRTF(notNull(this, rtf, "rtf"));
}

Nerith::String* ClipboardObject::getURL() {
    checkRead();
    return data().getURL();
}

void ClipboardObject::putURL(Nerith::String* url) {
    checkWrite();
    data().putURL(notNull(this, url, "url"));
}

Nerith::ScriptInstance* ClipboardObject::getBitmapData() {
    checkRead();
    return data().getBitmapData();
}

void ClipboardObject::putBitmapData(Nerith::ScriptInstance* bitmapData) {
    checkWrite();
    auto* bitmap = static_cast<BitmapDataObject*>(notNull(this, bitmapData, "bitmapData"));
    bitmap->checkValid(false);
    data().putBitmapData(bitmap);
}

Nerith::ScriptInstance* ClipboardObject::getFileList() {
    checkRead();
    return data().getFileList();
}

void ClipboardObject::nativePutFileList(Nerith::ScriptInstance* osPaths) {
    checkWrite();
    data().putFileList(notNull(this, osPaths, "osPaths"));
}

void ClipboardObject::nativeSetHandler(Nerith::String* format, Nerith::ScriptInstance* handler) {
    checkWrite();
    notNull(this, format, "format");
    data().setHandler(format, notNull(this, handler, "handler"));
}

Nerith::ScriptInstance* ClipboardObject::nativeGetFilePromiseList() {
    if (isGeneral())
        return nullptr;
    checkRead();
    return data().getFilePromiseList();
}

void ClipboardObject::nativePutFilePromiseList(Nerith::ScriptInstance* filePromises) {
    if (isGeneral())
        return;
    checkWrite();
    data().putFilePromiseList(notNull(this, filePromises, "filePromises"));
}

bool ClipboardObject::get_alive() {
    return data().alive();
}

bool ClipboardObject::get_canReadContents() {
    return data().canRead();
}

bool ClipboardObject::get_canWriteContents() {
    return data().canWrite();
}

int32_t ClipboardObject::get_swfVersion() {
    SecurityContext* creator = getCreatorSecurityContext();
    return creator != nullptr ? creator->swfVersion() : 0;
}

bool ClipboardObject::get_supportsFilePromise() {
    auto* cls = static_cast<ClipboardClass*>(
        PlayerToplevel::of(this)->playerClass(PlayerLibraryAbc::Clipboard::kClassId));
    if (cls->get_generalClipboard() == this)
        return false;
    return data().supportsFilePromise();
}

}  // namespace PlayerScript
