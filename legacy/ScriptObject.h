// ScriptObject: the object of the legacy script model. A reference-counted
// collected record with an ordered array of named member slots (holes left
// by deletions stay until the next growth compacts them), a hash index over
// the slots from the 8th member on, a cached prototype, an event-handler
// mask, a kind byte and a side record (AuxiliaryData) that every object
// shares until it first writes to it.
//
// Objects are made by their host (LegacyHost::newPlainObject), which sets
// their security contexts. Every operation runs on the main thread inside
// the host's script entry; refusals return null or 0 and change nothing.
#pragma once

#include <cstdint>

#include "legacy/RCScriptAtom.h"
#include "legacy/ScriptMember.h"
#include "memory/GCMember.h"
#include "memory/RCMember.h"
#include "memory/RCObject.h"

class AuxiliaryData;
class HeapScriptNameHashTable;
class PropertyRecord;
class ScopeLink;
class ScriptMemberIndex;
class ScriptObjectHandle;
class ScriptObjectPathHandle;
class SecurityContext;
struct NativeCallInfo;

// The dispatcher a native function object calls (the legacy native-function
// table's entries have this form).
using NativeFunction = void (*)(NativeCallInfo* call);
// Called with (object, native data) when an object with native data dies.
using NativeDataDestructor = void (*)(ScriptObject* object, void* nativeData);

enum ScriptObjectFlags : uint8_t {
    kObjectHasAccessors = 0x01,
    kObjectHasNativeAccessors = 0x02,
    kObjectHasResolveObject = 0x04,
};

// Kinds that the model itself tests; the legacy classes set their own.
enum ScriptObjectKind : uint8_t {
    kObjectKindPlain = 0,
    kObjectKindString = 6,
    kObjectKindArray = 7,
    kObjectKindSound = 9,
    kObjectKindVmValue = 39,
};

class ScriptObject : public TXgc::RCObject {
public:
    // Zeroed and finalized; the counted allocator adds pointers.
    static constexpr int kAllocFlags = TXgc::gcFlagZero;
    // Room for at least this many members.
    static constexpr uint32_t kMinimumCapacity = 4;
    // The member index exists from this many members on.
    static constexpr uint32_t kIndexThreshold = 8;
    // Prototype walks stop after this many prototypes.
    static constexpr int kMaxPrototypeWalk = 256;

    // Use LegacyHost::newPlainObject: it also sets the security contexts.
    ScriptObject(LegacyHost* host, uint32_t capacity);
    ~ScriptObject() override;

    // The host of the object's collector, or null while there is none.
    LegacyHost* host() const;

    // ---- Identity ----
    // The object's native function is set.
    virtual bool isFunction() const;
    // Null here; a clip object's timeline.
    virtual ScriptThread* getScriptThread() const;
    // Whether the object takes event handlers at all, and which of the
    // handler bits it keeps: every bit here; a clip object decides by its
    // content.
    virtual bool takesEventHandlers() const;
    virtual uint32_t keptEventBits(uint32_t mask) const;
    uint8_t kind() const { return m_kind; }
    void setKind(uint8_t kind) { m_kind = kind; }
    uint8_t objectFlags() const { return m_objectFlags; }
    uint32_t eventMask() const { return m_eventMask; }
    bool localScope() const { return m_localScope != 0; }
    void setLocalScope(bool on) { m_localScope = on ? 1 : 0; }

    // ---- Security ----
    // Whether the running code may access this object's members.
    bool mayBeAccessed() const;
    // The override context when set, else the object's own.
    SecurityContext* securityContext() const;
    SecurityContext* ownSecurityContext() const { return m_securityContext; }
    SecurityContext* overrideSecurityContext() const { return m_overrideContext; }
    void setSecurityContext(SecurityContext* context);
    void setOverrideSecurityContext(SecurityContext* context);

    // ---- Lookup ----
    // After the running code's access check: the last-found slot when it has
    // the same name, else the index's answer, else a scan of the slots.
    ScriptMember* findMember(ScriptAtom name, bool caseSensitive);
    // The same by identity, without the access check.
    ScriptMember* findMemberExact(ScriptAtom name);
    // The name made for the running content version; the root content's
    // case rule (or case-sensitive).
    ScriptMember* findMemberByName(const char* name);
    ScriptMember* findMemberByNameSensitive(const char* name);
    ScriptMember* findResolveMember();
    // The name of the first slot whose value equals `value`, as a name atom;
    // undefined when none.
    ScriptAtom findNameOfValue(ScriptAtom value) const;

    // ---- Update ----
    // The slot the value went to, or null when refused.
    ScriptMember* setMember(ScriptAtom name, ScriptAtom value, uint32_t flags);
    bool setStringMember(const char* name, const char* text);
    bool setNumberMember(const char* name, double value);
    bool setBoolMember(const char* name, bool value);
    bool setMemberByName(const char* name, ScriptAtom value, uint32_t flags);
    bool setMemberText(ScriptAtom name, const char* text);
    bool setProto(ScriptAtom value, uint32_t flags);
    // Keeps the slot's bound variable name.
    void setSlotValue(ScriptMember* slot, ScriptAtom value);
    void setSlotName(ScriptMember* slot, ScriptAtom name);
    // 1 when the member was deleted.
    int deleteMember(ScriptAtom name);
    // Empties the object when its content is reset: no members, no
    // prototype or scope, no handle, function or native data.
    void clearAll();

    // ---- Prototype chain ----
    // The "__proto__" slot when its value is an object visible to the
    // running content version, else null.
    ScriptMember* getProto();
    ScriptObject* prototypeCache() const { return m_prototype; }
    ScriptObject* getScopeObject() const;
    void setScopeValue(ScriptAtom value) { m_scope.assign(value); }

    // ---- Array helpers ----
    int32_t getArrayLength();
    void setArrayLength(int32_t length, bool create);
    void getElement(int32_t index, ScriptAtom* out);
    void setElement(int32_t index, ScriptAtom value);
    void pushElement(ScriptAtom value, uint32_t flags);
    void popElement(ScriptAtom* out);
    void moveElement(int32_t from, int32_t to);
    void shiftElements(int32_t count);

    // ---- Event mask ----
    // Its own and its prototypes' handler bits, as far as the object takes
    // them.
    uint32_t computeEventMask();
    void updateEventMask() { m_eventMask = computeEventMask(); }

    // ---- Side record ----
    // Reads go through the shared record until the first write.
    AuxiliaryData* auxiliaryData() const;
    bool sharesAuxiliaryData() const { return (m_auxiliary & 1) != 0; }
    void unshareAuxiliaryData();
    void setNativeData(void* data);
    void setNativeDataObject(void* collected);
    // Kind 39: a script-VM value held with the VM's counted barrier.
    void setNativeGCData(uintptr_t vmValue);
    void setNativeFunction(NativeFunction function);
    AuxiliaryData* setNativeDataDestructor(NativeDataDestructor destructor);
    void setSerialIndex(int32_t index);
    void setSoundValue(int64_t value);
    void setBoundName(ScriptAtom name);
    void setLinkageName(const char* name);
    void setPropertyTable(HeapScriptNameHashTable* table);
    void setHandle(ScriptObjectHandle* handle);
    void setPathHandle(ScriptObjectPathHandle* handle);

    // ---- Owner links (the objects of a shared object's data tree) ----
    // Only objects with owner links report their member changes to the
    // host (onMemberSet, onMemberDelete).
    bool hasOwnerLinks() const;
    void addOwnerLink(ScriptObject* owner);
    // Removes one link to `owner`; false when there was none.
    bool removeOwnerLink(ScriptObject* owner);
    // The object leaves the tree: every link goes.
    void freeOwnerLinks();

    // ---- Accessors and watches (1 on success, 0 refused) ----
    int addProperty(ScriptAtom name, ScriptAtom getter, ScriptAtom setter, uint32_t flags);
    int watch(ScriptAtom name, ScriptAtom callback, ScriptAtom userData, bool caseSensitive);
    int unwatch(ScriptAtom name);
    void dropAccessor(ScriptAtom name);
    PropertyRecord* findPropertyRecord(ScriptAtom name);
    // Calls the watch callback of `record` for a store of *value into
    // `slot`; the callback's result replaces *value. 0 without a record or
    // a callable callback; a busy record's busy value or a depth above 64
    // (no call); 1 after the call.
    int notifyWatch(PropertyRecord* record, ScriptMember* slot, ScriptAtom* value, bool isNew);
    int addNativeProperty(ScriptAtom name, NativeFunction dispatcher, int getterIndex, int setterIndex,
                          uint32_t flags);
    int addPropertyNamed(const char* name, NativeFunction dispatcher, int getterIndex, int setterIndex,
                         uint32_t flags);
    // `names`: texts each ended by a zero byte, the list by an empty text.
    int addNativeProperties(const char* names, NativeFunction dispatcher, int firstIndex);

    // ---- Handles ----
    ScriptObjectHandle* getScriptObjectHandle();
    ScriptObjectPathHandle* getPathHandle();

    // ---- Scope links ----
    ScopeLink* newScopeLink(ScopeLink* next, int32_t value1, int32_t value2);

    // ---- Iteration ----
    uint32_t memberCount() const { return m_count; }
    uint32_t memberCapacity() const { return m_capacity; }
    // Null until the object has 8 members (or was made with room for 8).
    ScriptMemberIndex* memberIndex() const { return m_index; }
    ScriptMember* memberAt(uint32_t position) const;

private:
    friend class ScriptMemberIterator;

    ScriptMember* slots() const { return m_members; }
    // Names compare case-sensitively when the root movie says so.
    bool caseSensitiveNames() const;
    // The slot of the name: the last-found one when it still has that name,
    // else the index's or the scan's answer (which becomes the last found).
    ScriptMember* lookupSlot(StringRep16* name, bool caseSensitive);
    // A new slot at the end for the name, the buffer grown or compacted
    // first when full.
    ScriptMember* appendSlot(StringRep16* name, uint32_t flags);
    void makeRoomForSlot();
    // Moves the named slots to the front of a buffer of `capacity` slots
    // (this one or a new one).
    void compactInto(uint32_t capacity);
    void clearSlot(ScriptMember* slot);
    // The prototype of `object` visible to the running code, or null.
    static ScriptObject* visiblePrototypeOf(ScriptObject* object);
    // Calls visit(prototype) up the chain until it returns true; after 256
    // prototypes the walk stops, reporting the overflow when a 257th is
    // there. Returns the prototype at which visit returned true, or null.
    template <class Visit>
    ScriptObject* findInPrototypes(Visit&& visit);
    // setMember's work once the slot (or an inherited accessor) is known.
    ScriptMember* storeIntoMember(LegacyHost* host, StringRep16* name, ScriptAtom value, uint32_t flags);
    // The array upkeep that precedes a store into an array.
    void keepArrayLength(LegacyHost* host, StringRep16* name, ScriptAtom value, int version);
    // Runs the watch and the setter of an accessor member; false when the
    // store must stop (the clip died during the calls).
    bool runAccessor(LegacyHost* host, PropertyRecord* record, ScriptMember* slot, ScriptAtom* value,
                     bool isNew);
    void noteSpecialName(LegacyHost* host, StringRep16* name, ScriptAtom value);
    AuxiliaryData* writableAuxiliaryData();

    RCScriptAtom m_scope;
    TXgc::RCMember<ScriptObject> m_prototype;
    // Position of the slot the last lookup returned (checked against the
    // current buffer before use); kNoSlot when none.
    uint32_t m_lastFound = kNoSlot;
    TXgc::GCMember<ScriptMemberIndex> m_index;
    TXgc::GCMember<ScriptMember> m_members;
    uint32_t m_count = 0;
    uint32_t m_capacity = 0;
    uint32_t m_eventMask = 0;
    // Bit 0: the player's shared default record.
    uintptr_t m_auxiliary = 0;
    TXgc::GCMember<SecurityContext> m_securityContext;
    TXgc::GCMember<SecurityContext> m_overrideContext;
    uint8_t m_objectFlags = 0;
    uint8_t m_kind = 0;
    uint8_t m_localScope = 0;

    static constexpr uint32_t kNoSlot = 0xFFFFFFFFu;
};

// Visits the named slots in creation order (or backward), skipping holes.
class ScriptMemberIterator {
public:
    ScriptMemberIterator(ScriptObject* object, bool backward);
    // The next named slot, or null at the end.
    ScriptMember* next();

private:
    ScriptObject* m_object;
    int64_t m_position;
    bool m_backward;
};
