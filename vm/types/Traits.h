// Traits: the VM's description of one type. Its name and base, the
// interfaces it implements, the names it declares (through TraitsBindings),
// the byte layout of its instances, and the fast subtype test.
//
// The block reader makes one Traits per instance type, class (static side),
// script, method activation and catch scope; the VM makes the null and void
// types and every Vector.<T> type at run time. A Traits is built lazily:
//   - the name table (TraitsBindings) and the metadata positions
//     (TraitsMetadata) are read from the block on demand and held only
//     weakly, so the collector may drop them; they are rebuilt when asked for;
//   - resolve() reads the declarations with full types, lays out the slots
//     (the shared routine of SlotLayout.h, which the block generator uses
//     for compiled code), fixes the instance size and builds the slot
//     destroy map. A resolved type stays resolved.
//
// The subtype test: a type of depth d (d < 8) is stored at entry d of its
// own primary display, and every subtype copies the display, so "is s a
// subtype of t" is one load from s at t's position. Interfaces and deeper
// types are secondary: they are found in the null-terminated secondary list
// of s, and the answer is cached in s (a hit in the positive cache, which is
// the word after the display, so the one load still answers; a miss in the
// negative cache).
//
// Files: Traits.cpp (the record, construction, the subtype test),
// TraitsResolve.cpp (resolution, sizes, destroy map), TraitsBindingsBuilder.cpp
// (reading the declarations into TraitsBindings), TraitsInitializer.cpp (the
// synthesized initializer), TraitsOverrideChecks.cpp (signature checks),
// TraitsPrinting.cpp, TraitsDeclaration.h (the trait-list reader),
// TraitsPool.h (what building asks of the pool), TraitsVerifyError.h (how
// building reports errors).
//
// Built bindings and metadata go into the core's bounded caches, which keep
// a bounded number of them alive; the others are rebuilt on demand.
//
// Not built yet: the activation scopes of compiled classes
// (initActivationScopes), which arrive with the loader of compiled blocks.
// A script object's slots are traced and released by ScriptInstance over
// the destroy map built here.
#pragma once

#include <cstddef>
#include <cstdint>

#include "memory/GCMember.h"
#include "memory/GCObject.h"
#include "memory/RCMember.h"
#include "vm/types/Binding.h"
#include "vm/abc/NativeBinding.h"
#include "vm/types/SlotLayout.h"
#include "vm/types/TraitsKinds.h"

namespace TXgc {
class GC;
class GCWeakRef;
}  // namespace TXgc

namespace Nerith {

class AvmCore;
class MethodInfo;
class Namespace;
class PoolObject;
class ScopeShape;
class String;
class TextWriter;
class Toplevel;
class TraitsBindings;
class TraitsMetadata;

class Traits : public TXgc::GCObject {
public:
    // Allocation flags of every Traits.
    static constexpr int kAllocFlags =
        TXgc::gcFlagZero | TXgc::gcFlagHasPointers | TXgc::gcFlagFinalize | TXgc::gcFlagExactTrace;

    // Primary display depth; deeper types are secondary.
    static constexpr uint32_t kMaxPrimaryDepth = 8;
    // The supertype position of a secondary type: it designates the positive
    // cache, which follows the display.
    static constexpr uint8_t kSecondaryPosition = kMaxPrimaryDepth;

    // A position in the block that is no position (offset 0 is the minor
    // version word, never a declaration).
    static constexpr uint32_t kNoPosition = 0;

    // Flags (bit numbers fixed: class objects read some of them).
    enum Flag : uint16_t {
        kFlagDynamic = 1 << 0,  // instances carry a dynamic-property table
        kFlagResolved = 1 << 1,
        kFlagFinal = 1 << 2,
        kFlagDictionary = 1 << 4,       // the dynamic table lives in a separate holder
        kFlagOwnConstruct = 1 << 5,     // the class supplies its own construct
        kFlagInterfacesAdded = 1 << 6,  // this type added interfaces to its secondary list
        kFlagRestrictedSubclassing = 1 << 7,
        kFlagPlainCreator = 1 << 8,
        // Set only while a subtype's secondary list is built: the type is
        // already listed or is a supertype of the new type's base.
        kFlagListing = 1 << 9,
    };

    // ---- Creation (the block reader and the VM) ----
    // A new unresolved type. `traitsPos` is where the declaration starts in
    // the pool's block (an instance_info, class_info or script_info record)
    // or kNoPosition; the declared interfaces of an instance or interface
    // type are read from there at once to build the secondary list.
    // Builtin code none, no name, flags clear.
    static Traits* newTraits(PoolObject* pool, Traits* base, uint16_t instanceSize, uint16_t slotOffset,
                             uint32_t traitsPos, TraitsPosKind posKind);
    // The type of a catch scope: final, without base, one slot (the
    // exception variable ns::name, of the type named at `traitsPos`) right
    // after the plain script object header; resolved at once. The header
    // size is the caller's until the plain script object exists.
    static Traits* newCatchTraits(Toplevel* toplevel, PoolObject* pool, uint32_t traitsPos, String* name,
                                  Namespace* ns, uint16_t scriptObjectSize);
    // A run-time type (a Vector.<T>): the template's sizes and dynamic flag,
    // the given base, name and element type.
    static Traits* newParameterizedTraits(Traits* templateTraits, String* name, Namespace* ns, Traits* base,
                                          Traits* typeParameter);

    ~Traits() override;
    bool traceExact(TXgc::GCBase* gc, size_t cursor) override;

    // What the block reader sets after creation, before the type is used.
    void setName(Namespace* ns, String* name);
    void setProtectedNamespace(Namespace* ns);
    void setInitializer(MethodInfo* init);
    void setInstanceTraits(Traits* itraits);
    void setBuiltinType(BuiltinType builtin) { m_builtinType = builtin; }
    void setMetadataPos(uint32_t pos) { m_metadataPos = pos; }
    void setDynamic(bool dynamic) { setFlag(kFlagDynamic, dynamic); }
    void setFinal() { setFlag(kFlagFinal, true); }
    // Dictionary-kind types keep their dynamic table in a separate holder;
    // subclasses inherit the kind when their dispatch table is linked.
    void setDictionary(bool dictionary) { setFlag(kFlagDictionary, dictionary); }
    bool isDictionary() const { return (m_flags & kFlagDictionary) != 0; }
    // The static shape of the scopes the type's code sees, fixed when its
    // dispatch table is first linked.
    ScopeShape* declaringScope() const { return m_declaringScope; }
    void setDeclaringScope(ScopeShape* scope) { m_declaringScope = scope; }
    // The flags a native class table gives its class.
    void setNativeClassFlags(bool ownConstruct, bool restrictedSubclassing, bool plainCreator);
    // For a class type: the routine that makes its class object from the
    // class dispatch table; null makes a plain script class object.
    NativeClassCreator classCreator() const { return m_classCreator; }
    void setClassCreator(NativeClassCreator creator) { m_classCreator = creator; }

    // ---- Fields ----
    AvmCore* core() const { return m_core; }
    TXgc::GC* gc() const;
    Traits* base() const { return m_base; }
    Traits* typeParameter() const { return m_typeParameter; }
    PoolObject* pool() const { return m_pool; }
    Traits* instanceTraits() const { return m_instanceTraits; }
    Namespace* ns() const { return m_ns; }
    String* name() const { return m_name; }
    Namespace* protectedNamespace() const { return m_protectedNamespace; }
    MethodInfo* initializer() const { return m_initializer; }
    uint32_t traitsPos() const { return m_traitsPos; }
    uint32_t metadataPos() const { return m_metadataPos; }
    TraitsPosKind posKind() const { return m_posKind; }
    BuiltinType builtinType() const { return BuiltinType(m_builtinType); }
    bool isInterface() const { return m_posKind == TraitsPosKind::Interface; }
    bool isInstanceType() const {
        return m_posKind == TraitsPosKind::Instance || m_posKind == TraitsPosKind::Interface;
    }
    bool isMachineType() const { return isMachineBuiltin(m_builtinType); }

    uint16_t flags() const { return m_flags; }
    bool isDynamic() const { return (m_flags & kFlagDynamic) != 0; }
    bool isResolved() const { return (m_flags & kFlagResolved) != 0; }
    bool isFinal() const { return (m_flags & kFlagFinal) != 0; }

    // ---- Layout (final once resolved) ----
    // Bytes of the native part of an instance.
    uint16_t instanceSize() const { return m_instanceSize; }
    // Where a native class table fixes this type's own slots; 0 when the
    // layout places them.
    uint16_t slotOffset() const { return m_slotOffset; }
    // Offset of the inline dynamic-property table; 0 without one.
    uint32_t hashTableOffset() const { return m_hashTableOffset; }
    // Bytes of an instance: native part, slots, dynamic table.
    uint32_t totalSize() const { return m_totalSize; }
    // The slot destroy map (see TraitsResolve.cpp): whether the 32-bit word
    // `word` of the slot area beyond the instance size starts a traced
    // reference slot. Answers for resolved types.
    bool slotWordHoldsReference(uint32_t word) const;
    // Inline: asked at every construction and death of an instance.
    bool hasSlotReferences() const {
        if ((m_slotDestroyMap & kSlotMapInline) != 0)
            return (m_slotDestroyMap & kSlotMapAnyReference) != 0;
        return (reinterpret_cast<const uintptr_t*>(m_slotDestroyMap)[1] & kSlotMapAnyReference) != 0;
    }
    // The map word's flag bits: the map is held in the word itself; some
    // slot holds a reference.
    static constexpr uintptr_t kSlotMapInline = 1;
    static constexpr uintptr_t kSlotMapAnyReference = 2;

    // ---- Subtypes ----
    // Is this type t or a subtype of t (t not null)?
    bool subtypeof(Traits* t) {
        Traits* at = m_supertypes[t->m_supertypePosition];
        return at == t || secondarySubtypeof(t);
    }
    // The search of the secondary list behind subtypeof, with its caches.
    bool isSecondarySubtypeOf(Traits* t);
    // Both the same type, or both untyped/Object/void, or both typed and
    // neither a machine type.
    static bool isMachineCompatible(const Traits* a, const Traits* b);
    // a and b machine compatible, and a absent or on b's base chain (b
    // included): the verifier's test for values of exactly known type.
    static bool isAssignableAlongBases(const Traits* a, const Traits* b);

    uint8_t supertypePosition() const { return m_supertypePosition; }
    bool isSecondary() const { return m_supertypePosition == kSecondaryPosition; }
    // Entry d of the primary display (d < kMaxPrimaryDepth).
    Traits* primarySupertype(uint32_t d) const { return m_supertypes[d]; }
    // The null-terminated secondary list.
    Traits* const* secondarySupertypes() const { return m_secondary; }
    uint32_t secondaryCount() const;
    // The most entries a secondary list may hold. Every class level past
    // the display and every interface a type inherits takes one, and each
    // list copies its base's: the parser refuses types that would list
    // more, far beyond any program's hierarchy, so that building the lists
    // stays cheap.
    static constexpr uint32_t kMaxSecondaryCount = 512;

    // ---- Names ----
    // The live name table. Built when dropped; with types only for a
    // resolved type. With a toplevel, declaration errors are raised as
    // VerifyErrors; without, the builder takes the safest reading.
    TraitsBindings* getTraitsBindings();
    TraitsBindings* getTraitsBindings(Toplevel* toplevel);
    TraitsMetadata* getTraitsMetadata();
    // The static type of reading a binding: the slot's type for variables
    // and constants, the getter's return type for getters; null (untyped)
    // otherwise.
    Traits* readBindingType(Binding binding);

    // ---- Printing (TraitsPrinting.cpp) ----
    // The qualified name as the multiname printer writes it, without the
    // "$" of a class type; built once, interned.
    String* formatName();
    // The name (or "Traits@" and the address for a type without one); the
    // long form adds the namespace, the position kind and the pool.
    void print(TextWriter& writer, bool longForm = false) const;

    // ---- Resolution (TraitsResolve.cpp) ----
    // Resolves every unresolved ancestor and interface first, then this
    // type. Nothing for a resolved type.
    void resolve(Toplevel* toplevel);

private:
    friend class TraitsBindingsBuilder;
    friend class TraitsMetadata;

    Traits(PoolObject* pool, Traits* base, uint16_t instanceSize, uint16_t slotOffset, uint32_t traitsPos,
           TraitsPosKind posKind);

    void setFlag(Flag flag, bool on) { m_flags = on ? uint16_t(m_flags | flag) : uint16_t(m_flags & ~flag); }
    bool secondarySubtypeof(Traits* t);
    void initPrimarySupertypes();
    void initSecondarySupertypes();
    // Stores a new secondary list (a collected, null-terminated array).
    void setSecondarySupertypes(Traits** list);
    TraitsBindings* buildBindings(Toplevel* toplevel, bool withTypes);
    void resolveOne(Toplevel* toplevel);
    void computeSizes(TraitsBindings* bindings);
    void buildSlotDestroyMap(TraitsBindings* bindings);
    void synthesizeInitializerIfNeeded(Toplevel* toplevel);
    // The signature checks of resolution (TraitsOverrideChecks.cpp): false
    // when a replaced or implemented method's signature differs.
    bool checkOverrides(TraitsBindings* bindings);
    bool checkOverrideSignature(MethodInfo* virt, MethodInfo* over);
    bool checkInterfaceImplementations(TraitsBindings* bindings);

    AvmCore* m_core = nullptr;
    TXgc::GCMember<Traits> m_base;
    TXgc::GCMember<Traits> m_typeParameter;
    // The primary display, then the positive subtype cache: a type's
    // supertype position indexes this array in both cases.
    TXgc::GCMember<Traits> m_supertypes[kMaxPrimaryDepth + 1];
    // The last type found not to be a supertype. Not traced: a type that
    // dies here is never a supertype of this one, and no supertype can be
    // made later at its address (the secondary list is fixed but for this
    // type itself), so a stale entry answers correctly.
    const Traits* m_negativeCache = nullptr;
    // Null-terminated; shared with the base when nothing is added. A
    // collected array, or the static empty list.
    Traits** m_secondary = nullptr;
    TXgc::GCMember<PoolObject> m_pool;
    TXgc::GCMember<Traits> m_instanceTraits;
    TXgc::RCMember<Namespace> m_ns;
    TXgc::RCMember<String> m_name;
    TXgc::RCMember<Namespace> m_protectedNamespace;
    TXgc::GCMember<MethodInfo> m_initializer;
    TXgc::GCMember<ScopeShape> m_declaringScope;
    uint32_t m_traitsPos = kNoPosition;
    uint32_t m_metadataPos = kNoPosition;
    // The slot destroy map: inline bits (low bit 1) or a collected bit array.
    uintptr_t m_slotDestroyMap = 1;
    NativeClassCreator m_classCreator = nullptr;
    TXgc::GCMember<TXgc::GCWeakRef> m_bindingsRef;
    TXgc::GCMember<TXgc::GCWeakRef> m_metadataRef;
    TXgc::RCMember<String> m_displayName;
    uint16_t m_instanceSize = 0;
    uint16_t m_slotOffset = 0;
    uint32_t m_hashTableOffset = 0;
    uint32_t m_totalSize = 0;
    uint8_t m_builtinType = kBuiltinNone;
    TraitsPosKind m_posKind = TraitsPosKind::Instance;
    // log2 of the capacity the next bindings table starts with; 0 until
    // the first table has been built.
    uint8_t m_bindingsCapacityLog2 = 0;
    uint8_t m_supertypePosition = 0;
    uint16_t m_flags = 0;
};

// How a slot of this declared type (null: untyped) holds its value.
SlotStorage slotStorageOf(const Traits* type);

}  // namespace Nerith
