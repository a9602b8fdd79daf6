// BuiltinClassTable: the class objects of one library pool, by class id (the
// index of the class among the pool's class records). The VM and the
// library natives ask for well-known classes (the error classes, Array,
// MethodClosure...) all the time, so each is looked up by name once and
// then kept in its cell for good.
//
// A cell is filled on the first getClass (through the ordinary definition
// lookup of the script that defines the class, which runs that script on
// first use) or earlier by setClass from a class object's own constructor.
// Cells are never cleared and a filled cell is never overwritten.
//
// Each Toplevel owns one table over the core library's pool; the player
// makes a second one over its own class library.
#pragma once

#include <cstddef>
#include <cstdint>

#include "CoreLibraryConstants.h"
#include "memory/GCMember.h"
#include "memory/GCObject.h"

namespace TXgc {
class GC;
}

namespace Nerith {

class ClassClosure;
class ScriptEnvironment;

// Class ids of the core library that the VM asks for: the order of its
// class records, from the block's generated constants.
enum BuiltinClassId : uint32_t {
    kBuiltinClassClass = CoreLibraryAbc::Class::kClassId,
    kBuiltinClassFunction = CoreLibraryAbc::Function::kClassId,
    kBuiltinClassNamespace = CoreLibraryAbc::Namespace::kClassId,
    kBuiltinClassBoolean = CoreLibraryAbc::Boolean::kClassId,
    kBuiltinClassNumber = CoreLibraryAbc::Number::kClassId,
    kBuiltinClassInt = CoreLibraryAbc::int_::kClassId,
    kBuiltinClassUint = CoreLibraryAbc::uint::kClassId,
    kBuiltinClassString = CoreLibraryAbc::String::kClassId,
    kBuiltinClassArray = CoreLibraryAbc::Array::kClassId,
    kBuiltinClassVectorObject = CoreLibraryAbc::Vector_object::kClassId,
    kBuiltinClassVectorInt = CoreLibraryAbc::Vector_int::kClassId,
    kBuiltinClassVectorUint = CoreLibraryAbc::Vector_uint::kClassId,
    kBuiltinClassVectorDouble = CoreLibraryAbc::Vector_double::kClassId,
    kBuiltinClassMethodClosure = CoreLibraryAbc::MethodClosure::kClassId,
    kBuiltinClassError = CoreLibraryAbc::Error::kClassId,
    kBuiltinClassRangeError = CoreLibraryAbc::RangeError::kClassId,
    kBuiltinClassReferenceError = CoreLibraryAbc::ReferenceError::kClassId,
    kBuiltinClassSecurityError = CoreLibraryAbc::SecurityError::kClassId,
    kBuiltinClassTypeError = CoreLibraryAbc::TypeError::kClassId,
    kBuiltinClassURIError = CoreLibraryAbc::URIError::kClassId,
    kBuiltinClassVerifyError = CoreLibraryAbc::VerifyError::kClassId,
    kBuiltinClassArgumentError = CoreLibraryAbc::ArgumentError::kClassId,
    kBuiltinClassIOError = CoreLibraryAbc::IOError::kClassId,
    kBuiltinClassMemoryError = CoreLibraryAbc::MemoryError::kClassId,
    kBuiltinClassIllegalOperationError = CoreLibraryAbc::IllegalOperationError::kClassId,
    kBuiltinClassEOFError = CoreLibraryAbc::EOFError::kClassId,
    kBuiltinClassRegExp = CoreLibraryAbc::RegExp::kClassId,
    kBuiltinClassJSON = CoreLibraryAbc::JSON::kClassId,
    kBuiltinClassXMLList = CoreLibraryAbc::XMLList::kClassId,
    kBuiltinClassQName = CoreLibraryAbc::QName::kClassId,
    // Cells of the core library's table.
    kBuiltinClassCount = CoreLibraryAbc::kClassCount,
};

class BuiltinClassTable final : public TXgc::GCObject {
public:
    // Zeroed, pointer-holding and exactly traced; not finalized: the table
    // releases nothing (its class objects live as long as its toplevel).
    static constexpr int kAllocFlags = TXgc::gcFlagZero | TXgc::gcFlagHasPointers | TXgc::gcFlagExactTrace;

    // A table of `count` empty cells over the pool of `scriptEnv` (the
    // pool's main script environment), from the collector that owns it.
    static BuiltinClassTable* create(ScriptEnvironment* scriptEnv, uint32_t count);

    // The class object of class `id` (below count; not checked, every
    // caller passes a constant of its table). Never null: a lookup error
    // passes through as a script exception and leaves the cell empty; a
    // definition that holds no object is the heap's out-of-memory abort.
    ClassClosure* getClass(uint32_t id) {
        ClassClosure* cls = m_classes[id];
        return cls != nullptr ? cls : lookupClass(id);
    }
    // Fills an empty cell (a class object registering itself while it is
    // made); a filled cell keeps its object.
    void setClass(uint32_t id, ClassClosure* cls);

    uint32_t count() const { return m_count; }
    ScriptEnvironment* scriptEnvironment() const { return m_scriptEnv; }
    // The cell as it is, without a lookup.
    ClassClosure* peekClass(uint32_t id) const { return m_classes[id]; }

    // Marks the environment and every cell in one call, whatever the count.
    bool traceExact(TXgc::GCBase* gc, size_t cursor) override;

private:
    BuiltinClassTable(ScriptEnvironment* scriptEnv, uint32_t count);

    // The slow path of getClass: the definition lookup, then the cell.
    ClassClosure* lookupClass(uint32_t id);

    const uint32_t m_count;
    TXgc::GCMember<ScriptEnvironment> m_scriptEnv;
    // m_count cells (the object is allocated with room for the rest);
    // written only through the counted write barrier.
    ClassClosure* m_classes[1];
};

}  // namespace Nerith
