// The engine classes of the zarvo.xml package: XMLNode's class object (its
// one native, the escaping), XMLTag (the record a parse fills for each
// token) and XMLParser (a cursor over the VM's XML scanner). XMLNode and
// XMLDocument are otherwise compiled script code.
#pragma once

#include <cstdint>

#include "memory/GCMember.h"
#include "memory/RCMember.h"
#include "memory/TaggedSlot.h"
#include "vm/objects/ClassClosure.h"
#include "vm/objects/ScriptInstance.h"

namespace Nerith {
class AvmCore;
class String;
}  // namespace Nerith

namespace PlayerScript {

// The five characters " & ' < > of the text as entities; null counts as
// empty; the same string when it holds none of them.
Nerith::String* escapeXMLString(Nerith::AvmCore* core, Nerith::String* value);

class XMLNodeClass final : public Nerith::ClassClosure {
public:
    explicit XMLNodeClass(Nerith::DispatchTable* classTable);
    static Nerith::ClassClosure* createClassClosure(Nerith::DispatchTable* classTable);
    static const uint32_t kScriptSlotOffset;

    // escapeXMLString.
    Nerith::String* escapeXML(Nerith::String* value);
};

inline const uint32_t XMLNodeClass::kScriptSlotOffset = sizeof(XMLNodeClass);

class XMLTagClass final : public Nerith::ClassClosure {
public:
    explicit XMLTagClass(Nerith::DispatchTable* classTable);
    static Nerith::ClassClosure* createClassClosure(Nerith::DispatchTable* classTable);
};

class XMLTagObject final : public Nerith::ScriptInstance {
public:
    using Nerith::ScriptInstance::ScriptInstance;
    bool traceExact(TXgc::GCBase* gc, size_t cursor) override;

    uint32_t get_type() { return m_type; }
    void set_type(uint32_t value) { m_type = value; }
    bool get_empty() { return m_empty; }
    void set_empty(bool value) { m_empty = value; }
    Nerith::String* get_value() { return m_value.value(); }
    void set_value(Nerith::String* value) { m_value.set(this, value); }
    // Null until set.
    Nerith::TaggedValue get_attrs();
    void set_attrs(Nerith::TaggedValue value) { m_attrs.set(this, value); }

private:
    uint32_t m_type = 0;
    bool m_empty = false;
    TXgc::RCMember<Nerith::String> m_value;
    // A zero word until first set.
    TXgc::TaggedSlot m_attrs;
};

class XMLParserClass final : public Nerith::ClassClosure {
public:
    explicit XMLParserClass(Nerith::DispatchTable* classTable);
    static Nerith::ClassClosure* createClassClosure(Nerith::DispatchTable* classTable);
};

// The scanner of the current parse, in a collected record so that the
// source string it reads stays visible to the collector.
class XMLParserScanState;

class XMLParserObject final : public Nerith::ScriptInstance {
public:
    using Nerith::ScriptInstance::ScriptInstance;
    bool traceExact(TXgc::GCBase* gc, size_t cursor) override;

    // A new scanner over the source, replacing the previous one.
    void startParse(Nerith::String* source, bool ignoreWhite);
    // The scanner's status; 0 with the tag filled. -1 (the end) before any
    // startParse.
    int32_t getNext(Nerith::ScriptInstance* tag);

private:
    TXgc::GCMember<XMLParserScanState> m_state;
    // The scanner's source, counted while the scanner reads it.
    TXgc::RCMember<Nerith::String> m_source;
};

}  // namespace PlayerScript
