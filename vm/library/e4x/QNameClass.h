// QNameClass and QNameObject: the class object of QName and its qualified
// names: a local name and a namespace, either of which may be the wildcard,
// and the attribute flag of attribute names.
//
// A QName keeps a whole multiname, so one copied from a property access
// may hold a namespace set; its uri is then the one namespace's URI, or the
// empty string for several.
#pragma once

#include <cstdint>

#include "vm/names/Multiname.h"
#include "vm/objects/ClassClosure.h"
#include "vm/objects/ScriptInstance.h"

namespace Nerith {

class Namespace;
class QNameObject;

class QNameClass final : public ClassClosure {
public:
    explicit QNameClass(DispatchTable* classTable);
    static ClassClosure* createClassClosure(DispatchTable* classTable);
    // Where the script slots of the type begin: right after this structure.
    static const uint32_t kScriptSlotOffset;

    // QName(q) gives q itself; anything else constructs.
    TaggedValue call(uint32_t argc, TaggedValue* argv) override;
    // new QName(), new QName(name), new QName(namespace, name).
    TaggedValue construct(uint32_t argc, TaggedValue* argv) override;

    // A copy of a multiname (names of XML nodes and property accesses).
    QNameObject* fromMultiname(const Multiname& name);
    // `ns` (null: any namespace) and the local name of `name` (a QName's
    // local name, "" for undefined, "*" for any name).
    QNameObject* fromNamespaceAndName(Namespace* ns, TaggedValue name, bool attribute);
    // A QName value copied whole; "*" any name in any namespace; any other
    // value that local name in the default XML namespace.
    QNameObject* fromName(TaggedValue name, bool attribute);
};
inline const uint32_t QNameClass::kScriptSlotOffset = sizeof(QNameClass);

class QNameObject final : public ScriptInstance {
public:
    QNameObject(DispatchTable* vtable, ScriptInstance* delegate) : ScriptInstance(vtable, delegate) {}

    const Multiname& name() const { return m_name.value(); }
    // Whether the value is a QName object.
    static bool isQName(AvmCore* core, TaggedValue value);

    // ---- ScriptInstance operations ----
    bool traceExact(TXgc::GCBase* gc, size_t cursor) override;
    // for-in sees "uri" then "localName"; for-each the local name then
    // the URI.
    TaggedValue nextName(uint32_t index) override;
    TaggedValue nextValue(uint32_t index) override;
    uint32_t nextNameIndex(uint32_t index) override;

    // ---- Natives ----
    // The local name, "*" for any name.
    String* get_localName();
    // The namespace's URI; null for any namespace.
    TaggedValue get_uri();

private:
    friend class QNameClass;
    void setName(const Multiname& name) { m_name = name; }

    HeapMultiname m_name;
};

}  // namespace Nerith
