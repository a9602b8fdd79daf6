// XMLClass and XMLObject: the class object of XML (with the settings of
// XML parsing and printing) and its nodes.
//
// The settings are read at the moment an operation needs them, so a change
// affects later parses, copies and printing only. The instance natives and
// construction are later work: each raises Error 1001 naming itself (see
// NativeNotImplemented.h).
#pragma once

#include <cstdint>

#include "vm/objects/ClassClosure.h"
#include "vm/objects/ScriptInstance.h"

namespace Nerith {

struct XMLCopySettings;
struct XMLParseSettings;
struct XMLPrintSettings;

class XMLClass final : public ClassClosure {
public:
    explicit XMLClass(DispatchTable* classTable);
    static ClassClosure* createClassClosure(DispatchTable* classTable);
    // Where the script slots of the type begin: right after this structure.
    static const uint32_t kScriptSlotOffset;

    // The settings as the tree operations take them.
    XMLParseSettings parseSettings() const;
    XMLCopySettings copySettings() const;
    XMLPrintSettings printSettings() const;

    // ---- Natives ----
    bool get_ignoreComments();
    void set_ignoreComments(bool value);
    bool get_ignoreProcessingInstructions();
    void set_ignoreProcessingInstructions(bool value);
    bool get_ignoreWhitespace();
    void set_ignoreWhitespace(bool value);
    bool get_prettyPrinting();
    void set_prettyPrinting(bool value);
    int32_t get_prettyIndent();
    void set_prettyIndent(int32_t value);

private:
    enum SettingBit : uint8_t {
        kIgnoreComments = 1,
        kIgnoreProcessingInstructions = 2,
        kIgnoreWhitespace = 4,
        kPrettyPrinting = 8,
    };
    bool setting(SettingBit bit) const { return (m_settings & bit) != 0; }
    void setSetting(SettingBit bit, bool on) { m_settings = on ? (m_settings | bit) : (m_settings & ~bit); }

    uint8_t m_settings = kIgnoreComments | kIgnoreProcessingInstructions | kIgnoreWhitespace | kPrettyPrinting;
    // Any value is kept, negative ones too (they turn indentation off).
    int32_t m_prettyIndent = 2;
};
inline const uint32_t XMLClass::kScriptSlotOffset = sizeof(XMLClass);

class XMLObject final : public ScriptInstance {
public:
    using ScriptInstance::ScriptInstance;

    // ---- Natives ----
    String* AS3_toString();
    bool AS3_hasOwnProperty(TaggedValue P);
    bool AS3_propertyIsEnumerable(TaggedValue P);
    ScriptInstance* AS3_addNamespace(TaggedValue ns);
    ScriptInstance* AS3_appendChild(TaggedValue child);
    ScriptInstance* AS3_attribute(TaggedValue arg);
    ScriptInstance* AS3_attributes();
    ScriptInstance* AS3_child(TaggedValue propertyName);
    int32_t AS3_childIndex();
    ScriptInstance* AS3_children();
    ScriptInstance* AS3_comments();
    bool AS3_contains(TaggedValue value);
    ScriptInstance* AS3_copy();
    ScriptInstance* AS3_descendants(TaggedValue name);
    ScriptInstance* AS3_elements(TaggedValue name);
    bool AS3_hasComplexContent();
    bool AS3_hasSimpleContent();
    ScriptInstance* AS3_inScopeNamespaces();
    TaggedValue AS3_insertChildAfter(TaggedValue child1, TaggedValue child2);
    TaggedValue AS3_insertChildBefore(TaggedValue child1, TaggedValue child2);
    TaggedValue AS3_localName();
    TaggedValue AS3_name();
    TaggedValue _namespace(TaggedValue prefix, int32_t count);
    ScriptInstance* AS3_namespaceDeclarations();
    String* AS3_nodeKind();
    ScriptInstance* AS3_normalize();
    TaggedValue AS3_parent();
    ScriptInstance* AS3_processingInstructions(TaggedValue name);
    ScriptInstance* AS3_prependChild(TaggedValue value);
    ScriptInstance* AS3_removeNamespace(TaggedValue ns);
    ScriptInstance* AS3_replace(TaggedValue propertyName, TaggedValue value);
    ScriptInstance* AS3_setChildren(TaggedValue value);
    void AS3_setLocalName(TaggedValue name);
    void AS3_setName(TaggedValue name);
    void AS3_setNamespace(TaggedValue ns);
    ScriptInstance* AS3_text();
    String* AS3_toXMLString();
    ScriptInstance* AS3_notification();
    TaggedValue AS3_setNotification(ScriptInstance* f);
};

}  // namespace Nerith
