// ScopeLink: one link of the scope chain of a legacy function call: the
// handle of an object in scope and the next (outer) link. A chain holds at
// most 16 links.
#pragma once

#include <cstdint>

#include "memory/GCMember.h"
#include "memory/RCMember.h"
#include "memory/RCObject.h"

class ScriptObject;
class ScriptObjectHandle;
class ScriptThread;

class ScopeLink : public TXgc::RCObject {
public:
    static constexpr int kMaxLinks = 16;

    // Holds a counted reference to the object unless value2 is set.
    ScopeLink(ScriptObject* object, ScopeLink* next, int32_t value1, int32_t value2);
    ~ScopeLink() override = default;

    ScriptObjectHandle* handle() const { return m_handle; }
    ScopeLink* next() const { return m_next; }
    int32_t value1() const { return m_value1; }
    int32_t value2() const { return m_value2; }
    // Links in the chain from this one on.
    int length() const;
    // The timeline of the first linked object that lives, may be accessed
    // and belongs to a timeline that is not the global object's content.
    ScriptThread* findTimeline() const;

private:
    TXgc::GCMember<ScriptObjectHandle> m_handle;
    // The counted reference (null when value2 is set): it keeps the object
    // alive, which its handle does not.
    TXgc::RCMember<ScriptObject> m_object;
    TXgc::RCMember<ScopeLink> m_next;
    int32_t m_value1;
    int32_t m_value2;
};
