// ClipboardClass and ClipboardObject: the engine side of
// zarvo.desktop.Clipboard. The object owns the PlatformClipboard that keeps
// its data and guards the general clipboard: reading it needs application
// code, writing it application or privileged code or a data handler that is
// storing its result (TypeError 2007 for missing arguments, SecurityError
// 2179 and 2191 for refused access). The class keeps the one general
// clipboard, whose platform clipboard is the system's.
//
// The object derives from EventDispatcherObject for the creator's contexts
// it records, though the script class derives from Object.
#pragma once

#include <cstddef>
#include <cstdint>

#include "memory/RCMember.h"
#include "player/script/events/EventDispatcherObject.h"
#include "vm/objects/ClassClosure.h"

namespace PlayerScript {

class PlatformClipboard;

class ClipboardClass final : public Nerith::ClassClosure {
public:
    explicit ClipboardClass(Nerith::DispatchTable* classTable);
    static Nerith::ClassClosure* createClassClosure(Nerith::DispatchTable* classTable);
    bool traceExact(TXgc::GCBase* gc, size_t cursor) override;
    // The class's private static slots (the format maps) follow.
    static const uint32_t kScriptSlotOffset;

    // ---- Natives ----
    // Made on first use: a Clipboard constructed through the class whose
    // platform clipboard is then the system's.
    Nerith::ScriptInstance* get_generalClipboard();

private:
    TXgc::RCMember<Nerith::ScriptInstance> m_generalClipboard;
};

class ClipboardObject final : public EventDispatcherObject {
public:
    // Asks the player's factory for a private platform clipboard.
    ClipboardObject(Nerith::DispatchTable* vtable, Nerith::ScriptInstance* delegate);
    ~ClipboardObject() override;
    bool traceExact(TXgc::GCBase* gc, size_t cursor) override;
    static const uint32_t kScriptSlotOffset;

    // Null where the player's factory made none.
    PlatformClipboard* platform() const { return m_platform; }
    // Releases the platform clipboard and takes one of `kind` (the general
    // clipboard's making).
    void replacePlatform(uint8_t kind);
    bool isGeneral() const;

    // ---- Natives ----
    Nerith::ScriptInstance* get_formats();
    void clear();
    void clearData(Nerith::String* format);
    Nerith::TaggedValue getObjectReference(Nerith::String* format);
    void putObjectReference(Nerith::String* format, Nerith::TaggedValue value);
    Nerith::ScriptInstance* getByteArray(Nerith::String* format);
    void putByteArray(Nerith::String* format, Nerith::ScriptInstance* bytes);
    Nerith::String* getString();
    void putString(Nerith::String* string);
    Nerith::String* getHTML();
    void putHTML(Nerith::String* html);
    Nerith::ScriptInstance* getRTF();
    void putRTF(Nerith::ScriptInstance* rtf);
    Nerith::String* getURL();
    void putURL(Nerith::String* url);
    Nerith::ScriptInstance* getBitmapData();
    // ArgumentError 2015 for a disposed BitmapData.
    void putBitmapData(Nerith::ScriptInstance* bitmapData);
    Nerith::ScriptInstance* getFileList();
    void nativePutFileList(Nerith::ScriptInstance* osPaths);
    void nativeSetHandler(Nerith::String* format, Nerith::ScriptInstance* handler);
    // The general clipboard takes no file promises: null, and nothing kept.
    Nerith::ScriptInstance* nativeGetFilePromiseList();
    void nativePutFilePromiseList(Nerith::ScriptInstance* filePromises);
    bool get_alive();
    bool get_canReadContents();
    bool get_canWriteContents();
    // The SWF version of the content whose code made the object (0: none).
    int32_t get_swfVersion();
    void setHandlerStoringData(bool flag) { m_handlerStoringData = flag; }
    bool get_supportsFilePromise();

private:
    // The platform clipboard, or Error "not built" where the player has none.
    PlatformClipboard& data();
    void checkRead();
    void checkWrite();

    PlatformClipboard* m_platform = nullptr;
    bool m_handlerStoringData = false;
};

inline const uint32_t ClipboardClass::kScriptSlotOffset = sizeof(ClipboardClass);
inline const uint32_t ClipboardObject::kScriptSlotOffset = sizeof(ClipboardObject);

}  // namespace PlayerScript
