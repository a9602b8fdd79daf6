// PlatformClipboard: where a zarvo.desktop.Clipboard keeps its data. The
// script class decides what may be read or written and how script formats
// map to native ones; a platform clipboard only stores and fetches, one
// operation per kind of data. The platform's component factory makes it
// (ComponentFactory::createClipboard) and the owning ClipboardObject
// releases it. A platform that keeps some kind of data nowhere accepts it
// and reads it back as absent.
//
// The script values it keeps (deferred-rendering handlers) are marked by the
// owner's tracer through traceReferences, and stored with the owner as the
// barrier's container.
#pragma once

#include <cstdint>

#include "vm/values/TaggedValue.h"

namespace Nerith {
class ScriptInstance;
class String;
}  // namespace Nerith

namespace TXgc {
class GCBase;
}

namespace PlayerScript {

class ClipboardObject;

class PlatformClipboard {
public:
    // 0: the general system clipboard; 1: a private one (every clipboard
    // script constructs, and drag clipboards).
    enum Kind : uint8_t { kGeneral = 0, kPrivate = 1 };

    PlatformClipboard(ClipboardObject* owner, Kind kind) : m_owner(owner), m_kind(kind) {}
    PlatformClipboard(const PlatformClipboard&) = delete;
    PlatformClipboard& operator=(const PlatformClipboard&) = delete;

    virtual void release() { delete this; }
    virtual bool supportsFilePromise() { return false; }
    // An Array of FilePromiseWrappers, or null.
    virtual Nerith::ScriptInstance* getFilePromiseList() { return nullptr; }
    virtual void putFilePromiseList(Nerith::ScriptInstance*) {}
    virtual ~PlatformClipboard() = default;

    // An Array of the format strings held.
    virtual Nerith::ScriptInstance* formats() = 0;
    virtual void clear() = 0;
    virtual void clearData(Nerith::String* format) = 0;
    // The owner is going away while the player runs on.
    virtual void detach() = 0;
    virtual Nerith::TaggedValue getObjectReference(Nerith::String* format) = 0;
    virtual void putObjectReference(Nerith::String* format, Nerith::TaggedValue value) = 0;
    virtual Nerith::ScriptInstance* getByteArray(Nerith::String* format) = 0;
    virtual void putByteArray(Nerith::String* format, Nerith::ScriptInstance* bytes) = 0;
    virtual Nerith::String* getString() = 0;
    virtual void putString(Nerith::String* text) = 0;
    virtual Nerith::String* getHTML() = 0;
    virtual void putHTML(Nerith::String* html) = 0;
    virtual Nerith::ScriptInstance* getRTF() = 0;
    virtual void putRTF(Nerith::ScriptInstance* rtf) = 0;
    // The function that renders the format's data when it is read.
    virtual void setHandler(Nerith::String* format, Nerith::ScriptInstance* handler) = 0;
    virtual Nerith::String* getURL() = 0;
    virtual void putURL(Nerith::String* url) = 0;
    virtual Nerith::ScriptInstance* getBitmapData() = 0;
    virtual void putBitmapData(Nerith::ScriptInstance* bitmapData) = 0;
    // An Array of File objects, or null.
    virtual Nerith::ScriptInstance* getFileList() = 0;
    // An Array of native path strings.
    virtual void putFileList(Nerith::ScriptInstance* osPaths) = 0;

    // Marks the script values the clipboard keeps (the owner's tracer).
    virtual void traceReferences(TXgc::GCBase* gc) = 0;

    ClipboardObject* owner() const { return m_owner; }
    Kind kind() const { return m_kind; }
    bool alive() const { return m_alive; }
    bool canRead() const { return m_canRead; }
    bool canWrite() const { return m_canWrite; }
    // The drag manager lets go of its drag clipboard: dead from then on.
    void letGo() { m_alive = false; }

private:
    ClipboardObject* m_owner;  // not counted
    Kind m_kind;
    bool m_alive = true;
    bool m_canRead = true;
    bool m_canWrite = true;
};

}  // namespace PlayerScript
