// LegacyHost: what the legacy object model asks of the player that owns its
// objects. The model sits below the player; the player implements this and
// registers itself as the embedder of its collector, so that any record of
// the model finds its host from its own address (hostOf).
//
// Timelines (ScriptThread) and security contexts (SecurityContext) are the
// player's records: the model only holds and passes them, and asks the host
// whatever it needs to know of them.
#pragma once

#include <cstdint>
#include <optional>

#include "legacy/ScriptAtom.h"

class ActionScriptStack;
class AuxiliaryData;
class ScriptObject;
struct ScriptMember;
class ScriptThread;
class SecurityContext;
class StringRep16;
class StringRep16Host;

namespace TXgc {
class GC;
}

class LegacyHost {
public:
    // Names the model compares member names against by identity.
    enum class ModelName { kProto, kResolve, kLength };
    // Clip events with a handler name, one bit each.
    static constexpr int kClipEventBits = 26;

    // ---- Records ----
    virtual TXgc::GC* collector() const = 0;
    // Where new string records are made and interned.
    virtual StringRep16Host& stringRecords() = 0;
    // The default side record every object shares until its first write.
    virtual AuxiliaryData* sharedAuxiliaryData() const = 0;
    // A new plain object (at least 4 member slots) or array, in the running
    // code's security contexts.
    virtual ScriptObject* newPlainObject(uint32_t capacity) = 0;
    virtual ScriptObject* newArrayObject(int32_t length) = 0;
    // A quit was asked for, or the content-error flag is set: objects made
    // now get no member index.
    virtual bool quitRequested() const = 0;
    virtual bool beingTornDown() const = 0;

    // ---- Names and versions ----
    // The root content's case rule for names.
    virtual bool namesAreCaseSensitive() const = 0;
    // The running code's SWF version, else the root movie's.
    virtual int contentVersion() = 0;
    // The running code's own version; none while no code runs.
    virtual std::optional<int> runningCodeVersion() const = 0;
    virtual ScriptAtom internedNameOf(const char* text, int swfVersion) = 0;
    virtual ScriptAtom internedNameOf(int32_t value) = 0;
    virtual ScriptAtom modelName(ModelName name) const = 0;
    // The handler name of a clip-event bit (below kClipEventBits); "" for
    // the bit without one.
    virtual ScriptAtom clipEventHandlerName(int bit) const = 0;
    virtual int32_t toInteger(ScriptAtom value) = 0;

    // ---- Security ----
    virtual SecurityContext* runningSecurityContext() const = 0;
    virtual void setRunningSecurityContext(SecurityContext* context) = 0;
    // Whether the running code may read and write the object's members.
    virtual bool mayAccessMembers(ScriptObject* object) = 0;

    // ---- Calls ----
    // The value stack calls take their arguments from and push their result
    // onto.
    virtual ActionScriptStack& callStack() = 0;
    // Calls `function` with this = target and argc arguments from the
    // stack; its result is pushed. True when action lists were queued (the
    // caller then runs runQueuedActions).
    virtual bool callWithThis(ScriptObject* target, int argc, ScriptObject* function) = 0;
    virtual void runQueuedActions() = 0;
    // The prototype walk overflowed: the scripts stop.
    virtual void stopScripts() = 0;
    // An accessor member lost its record: the content is broken.
    virtual void reportContentError() = 0;
    // Some object took an event handler, itself or through a prototype.
    virtual bool inheritedHandlersSeen() const = 0;
    virtual void noteInheritedHandlers() = 0;

    // ---- Timelines ----
    // The timeline's object, made on first use.
    virtual ScriptObject* clipObjectOf(ScriptThread* timeline) = 0;
    // The timeline at a dotted target path, or null.
    virtual ScriptThread* timelineAtPath(const char* path) = 0;
    // The dotted target path of the timeline (systemMalloc), or null.
    virtual char* targetPathCopy(ScriptThread* timeline) = 0;
    // The timeline belongs to the global object's own content.
    virtual bool isGlobalContent(ScriptThread* timeline) const = 0;
    // A member of the timeline's object was stored: text fields bound to
    // that variable show the new value.
    virtual void timelineMemberStored(ScriptThread* timeline, StringRep16* name) = 0;

    // ---- Values and classes the XML records need ----
    // System.useCodePage: character references of XML text go through the
    // system code page.
    virtual bool usesSystemCodePage() const = 0;
    // The value as text and as a boolean, as the player converts them for
    // the content version.
    virtual StringRep16* stringRecordOf(ScriptAtom value) = 0;
    virtual bool booleanOf(ScriptAtom value) = 0;
    // Gives a new face of an XML record its class ("XML" for a document,
    // else "XMLNode") and its prototype the accessor properties.
    virtual void bindXMLFace(ScriptObject* face, bool document) = 0;

    // ---- Change tracking (called for objects with owner links only) ----
    // What a delete leaves of a member: nothing, or a hidden member holding
    // undefined (a removal still to be sent).
    enum class MemberDeletion { kRemove, kHide };
    // A member of the object was stored.
    virtual void onMemberSet(ScriptObject* object, ScriptMember* member) = 0;
    // A member of the object is about to be deleted.
    virtual MemberDeletion onMemberDelete(ScriptObject* object, ScriptMember* member) = 0;
    // The object's contents are about to change with no member to name
    // (an array method reorders, shortens or fills it).
    virtual void onContentChange(ScriptObject* object) = 0;

protected:
    LegacyHost() = default;
    ~LegacyHost() = default;
    LegacyHost(const LegacyHost&) = delete;
    LegacyHost& operator=(const LegacyHost&) = delete;
};

// The host of the collector the record lives in; null while none is
// registered (before the player's start, after its end).
LegacyHost* hostOf(const void* record);
