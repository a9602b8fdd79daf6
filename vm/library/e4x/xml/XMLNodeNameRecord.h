// XMLNodeNameRecord: the room a node's name needs when a bare interned
// string is not enough: a name whose namespace must be kept, or an element
// that carries a notification function. The node's name word then points at
// the record with its low bit set (see XMLTreeNode.h); once made, the record
// stays, and later names and functions are written into it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "memory/GCBase.h"
#include "memory/GCObject.h"

namespace TXgc {
class GC;
}

namespace Nerith {

class Namespace;
class ScriptInstance;
class String;

class XMLNodeNameRecord final : public TXgc::GCObject {
public:
    // Finalized so that its counted fields are released when it dies.
    static constexpr int kAllocFlags =
        TXgc::gcFlagZero | TXgc::gcFlagHasPointers | TXgc::gcFlagFinalize | TXgc::gcFlagExactTrace;

    static XMLNodeNameRecord* create(TXgc::GC* gc, String* name, Namespace* ns, ScriptInstance* notification);
    XMLNodeNameRecord(String* name, Namespace* ns, ScriptInstance* notification);
    ~XMLNodeNameRecord() override;

    String* name() const { return m_name; }
    Namespace* ns() const { return m_namespace; }
    ScriptInstance* notification() const { return m_notification; }
    void setName(String* name);
    void setNamespace(Namespace* ns);
    void setNotification(ScriptInstance* function);

    // The record's block plus what each field that is set reports.
    uint64_t memorySize() const;

    bool traceExact(TXgc::GCBase* gc, size_t cursor) override;

private:
    // Counted references, stored through the counting barrier.
    String* m_name;
    Namespace* m_namespace;
    ScriptInstance* m_notification;
};

}  // namespace Nerith
