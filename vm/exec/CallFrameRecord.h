// CallFrameRecord: one entry of the core's frame list, the chain of running
// compiled code that the core walks to decide what the running code is: its
// code context (and through it the compatibility flags and API version),
// its default XML namespace, and the methods that a sampler reports.
//
// Every compiled method and every native entry point links a record on
// entry and unlinks it on exit (CallFrameScope). A record lives on the
// machine stack, where the conservative stack scan keeps what it names
// alive.
//
// The tagged word is a MethodEnv pointer (a method frame), or a CodeContext
// pointer with kCodeContextBit (code that runs on behalf of a context
// without being a method, such as a loader's script initialisation), or 0.
// kDefaultXmlNamespaceBit says that the record's third word holds the
// frame's default XML namespace, set by a `default xml namespace`
// statement.
#pragma once

#include <cstdint>

#include "vm/core/AvmCore.h"

namespace Nerith {

class CodeContext;
class MethodEnv;
class Namespace;

class CallFrameRecord {
public:
    static constexpr uintptr_t kCodeContextBit = 1;
    static constexpr uintptr_t kDefaultXmlNamespaceBit = 2;
    static constexpr uintptr_t kBitsMask = 3;

    CallFrameRecord() = default;
    explicit CallFrameRecord(MethodEnv* env) : m_word(reinterpret_cast<uintptr_t>(env)) {}
    explicit CallFrameRecord(CodeContext* context)
        : m_word(reinterpret_cast<uintptr_t>(context) | kCodeContextBit) {}
    CallFrameRecord(const CallFrameRecord&) = delete;
    CallFrameRecord& operator=(const CallFrameRecord&) = delete;

    CallFrameRecord* next() const { return m_next; }
    uintptr_t word() const { return m_word; }

    // A record of neither kind (no environment, no context) decides nothing.
    bool isMethodFrame() const { return (m_word & kCodeContextBit) == 0 && pointer() != 0; }
    bool isCodeContextFrame() const { return (m_word & kCodeContextBit) != 0 && pointer() != 0; }
    // Null unless the record is of that kind.
    MethodEnv* methodEnv() const {
        return isMethodFrame() ? reinterpret_cast<MethodEnv*>(pointer()) : nullptr;
    }
    CodeContext* codeContext() const {
        return isCodeContextFrame() ? reinterpret_cast<CodeContext*>(pointer()) : nullptr;
    }

    bool hasDefaultXmlNamespace() const { return (m_word & kDefaultXmlNamespaceBit) != 0; }
    // Null unless hasDefaultXmlNamespace().
    Namespace* defaultXmlNamespace() const {
        return hasDefaultXmlNamespace() ? m_defaultXmlNamespace : nullptr;
    }
    void setDefaultXmlNamespace(Namespace* ns) {
        m_defaultXmlNamespace = ns;
        m_word |= kDefaultXmlNamespaceBit;
    }

private:
    friend class CallFrameScope;

    uintptr_t pointer() const { return m_word & ~kBitsMask; }

    CallFrameRecord* m_next = nullptr;
    uintptr_t m_word = 0;
    // Meaningful only with kDefaultXmlNamespaceBit.
    Namespace* m_defaultXmlNamespace = nullptr;
};

// Links a record at the head of the core's frame list for the life of the
// scope. Scopes nest strictly: the destructor restores the head that the
// constructor found, so an exception that unwinds through the scope leaves
// the list as it was before the frame. Inline: every compiled method's
// prologue and epilogue are these few stores.
class CallFrameScope {
public:
    CallFrameScope(AvmCore* core, MethodEnv* env) : m_core(core), m_record(env) { link(); }
    CallFrameScope(AvmCore* core, CodeContext* context) : m_core(core), m_record(context) { link(); }
    ~CallFrameScope() { m_core->setFrameListHead(m_record.m_next); }
    CallFrameScope(const CallFrameScope&) = delete;
    CallFrameScope& operator=(const CallFrameScope&) = delete;

    CallFrameRecord& record() { return m_record; }

private:
    void link() {
        m_record.m_next = m_core->frameListHead();
        m_core->setFrameListHead(&m_record);
    }

    AvmCore* const m_core;
    CallFrameRecord m_record;
};

}  // namespace Nerith
