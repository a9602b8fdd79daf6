#include "vm/library/e4x/xml/XMLWriter.h"

#include <string>

#include <unordered_set>

#include "memory/GCBase.h"
#include "vm/core/AvmCore.h"
#include "vm/core/Toplevel.h"
#include "vm/library/e4x/xml/XMLScanner.h"
#include "vm/library/e4x/xml/XMLStackGuard.h"
#include "vm/library/e4x/xml/XMLTree.h"
#include "vm/library/e4x/xml/XMLTreeNode.h"
#include "vm/names/Multiname.h"
#include "vm/names/Namespace.h"
#include "vm/strings/VmString.h"

namespace Nerith {

namespace {

// Room the namespace lists of one element start with.
constexpr uint32_t kNamespaceListRoom = 128;
// Generated prefixes start at three letters.
constexpr int32_t kGeneratedPrefixLength = 3;

bool prefixIsString(const Namespace* ns) {
    return isStringValue(ns->prefix());
}

// The prefix as text: empty for the empty or an undefined prefix.
String* prefixText(AvmCore* core, const Namespace* ns) {
    return prefixIsString(ns) ? stringOf(ns->prefix()) : core->emptyString();
}

bool samePrefix(const Namespace* a, const Namespace* b) {
    return a->prefix() == b->prefix();
}

bool isDefaultBinding(const Namespace* ns) {
    return prefixIsString(ns) && stringOf(ns->prefix())->length() == 0;
}

// Whether one of the namespaces in [from, to) binds the empty prefix to a
// URI: below it, a name in no namespace must declare xmlns="" or it reads
// back inside that URI.
bool bindsDefaultUri(const TXgc::RCList<Namespace>& namespaces, uint32_t from, uint32_t to) {
    for (uint32_t i = from; i < to; i++) {
        if (isDefaultBinding(namespaces.get(i)) && namespaces.get(i)->uri()->length() > 0)
            return true;
    }
    return false;
}

bool listed(const TXgc::RCList<Namespace>& namespaces, const Namespace* ns) {
    for (uint32_t i = 0; i < namespaces.length(); i++) {
        if (namespaces.get(i) == ns)
            return true;
    }
    return false;
}

// The entity a unit of element text is written as, or null for the unit
// itself.
const char* elementTextEscape(char16_t unit) {
    switch (unit) {
    case 0:
        return "&#x0;";
    case u'&':
        return "&amp;";
    case u'<':
        return "&lt;";
    case u'>':
        return "&gt;";
    default:
        return nullptr;
    }
}

// The same for an attribute value, which keeps ">" but escapes the quote
// and the white space that reading would normalise.
const char* attributeValueEscape(char16_t unit) {
    switch (unit) {
    case 0:
        return "&#x0;";
    case u'\t':
        return "&#x9;";
    case u'\n':
        return "&#xA;";
    case u'\r':
        return "&#xD;";
    case u'"':
        return "&quot;";
    case u'&':
        return "&amp;";
    case u'<':
        return "&lt;";
    default:
        return nullptr;
    }
}

void writeEscaped(XMLTextOutput& out, const String* text, const char* (*escapeOf)(char16_t)) {
    for (int32_t i = 0; i < text->length(); i++) {
        const char16_t unit = text->charAt(i);
        if (const char* entity = escapeOf(unit))
            out.write(entity);
        else
            out.write(unit);
    }
}

}  // namespace

// ---- XMLTextOutput ----

void XMLTextOutput::reserveMore(int64_t count) {
    String::checkedLength(int64_t(m_units.size()) + count);
}

void XMLTextOutput::write(const char* ascii) {
    const size_t length = std::char_traits<char>::length(ascii);
    reserveMore(int64_t(length));
    for (size_t i = 0; i < length; i++)
        m_units.push_back(char16_t(static_cast<unsigned char>(ascii[i])));
}

void XMLTextOutput::write(const String* text) {
    reserveMore(text->length());
    for (int32_t i = 0; i < text->length(); i++)
        m_units.push_back(text->charAt(i));
}

void XMLTextOutput::write(char16_t unit) {
    reserveMore(1);
    m_units.push_back(unit);
}

void XMLTextOutput::writeSpaces(int64_t count) {
    if (count <= 0)
        return;
    reserveMore(count);
    m_units.append(size_t(count), u' ');
}

String* XMLTextOutput::toString(AvmCore* core) const {
    return core->newStringUTF16(m_units.data(), int32_t(m_units.size()));
}

void writeEscapedElementText(XMLTextOutput& out, const String* text) {
    writeEscaped(out, text, elementTextEscape);
}

void writeEscapedAttributeValue(XMLTextOutput& out, const String* text) {
    writeEscaped(out, text, attributeValueEscape);
}

// ---- XMLWriter ----

XMLWriter::XMLWriter(Toplevel* toplevel, Namespace* publicNamespace, const XMLPrintSettings& settings)
    : m_toplevel(toplevel), m_core(toplevel->core()), m_publicNamespace(publicNamespace), m_settings(settings) {}

Namespace* XMLWriter::namespaceForName(const Namespace* ns, const TXgc::RCList<Namespace>* ancestors) {
    String* uri = ns != nullptr ? ns->uri() : m_core->emptyString();
    if (ancestors != nullptr) {
        for (uint32_t i = 0; i < ancestors->length(); i++) {
            if (ancestors->get(i)->uri() == uri)
                return ancestors->get(i);
        }
    }
    const TaggedValue prefix = uri->length() == 0 ? stringValue(m_core->emptyString()) : kUndefinedValue;
    return Namespace::create(m_core->gc(), prefix, uri, Namespace::kPublic, m_core->currentApiVersion());
}

Namespace* XMLWriter::printedNamespace(const Namespace* ns, const TXgc::RCList<Namespace>& ancestors,
                                       bool forAttribute) {
    String* uri = ns != nullptr ? ns->uri() : m_core->emptyString();
    if (uri == m_core->constant(kStrXmlNamespaceUri))
        return Namespace::create(m_core->gc(), stringValue(m_core->constant(kStrXml)), uri,
                                 Namespace::kPublic, m_core->currentApiVersion());
    if (!forAttribute || uri->length() == 0)
        return namespaceForName(ns, &ancestors);
    for (uint32_t i = 0; i < ancestors.length(); i++) {
        Namespace* candidate = ancestors.get(i);
        if (candidate->uri() == uri && prefixIsString(candidate) &&
            stringOf(candidate->prefix())->length() > 0)
            return candidate;
    }
    return Namespace::create(m_core->gc(), kUndefinedValue, uri, Namespace::kPublic,
                             m_core->currentApiVersion());
}

Namespace* XMLWriter::generatePrefix(const Namespace* ns, const TXgc::RCList<Namespace>& ancestors,
                                     bool forAttribute) {
    std::unordered_set<const String*> taken;
    for (uint32_t i = 0; i < ancestors.length(); i++) {
        if (prefixIsString(ancestors.get(i)))
            taken.insert(stringOf(ancestors.get(i)->prefix()));
    }
    // "xml" is bound to the XML namespace for good.
    taken.insert(m_core->constant(kStrXml));
    TaggedValue prefix = kUndefinedValue;
    if (!forAttribute && taken.count(m_core->emptyString()) == 0) {
        prefix = stringValue(m_core->emptyString());
    } else {
        // Candidates in order: aaa ... zzz, then aaaa ... The set is finite,
        // so a free one comes within its size plus one tries.
        for (int32_t length = kGeneratedPrefixLength; prefix == kUndefinedValue; length++) {
            std::string candidate(size_t(length), 'a');
            bool more = true;
            while (more && prefix == kUndefinedValue) {
                String* existing = m_core->lookupInternedUTF8(candidate.c_str(), length);
                if (existing == nullptr || taken.count(existing) == 0)
                    prefix = stringValue(existing != nullptr ? existing
                                                             : m_core->internCString(candidate.c_str(), length));
                // The last letter varies fastest.
                int32_t at = length - 1;
                while (at >= 0 && candidate[at] == 'z')
                    candidate[at--] = 'a';
                if (at < 0)
                    more = false;
                else
                    candidate[at]++;
            }
        }
    }
    return Namespace::create(m_core->gc(), prefix, ns->uri(), ns->kind(), ns->apiVersion());
}

void XMLWriter::writeNode(XMLTextOutput& out, const XMLTreeNode* node, TXgc::RCList<Namespace>& ancestors,
                          int64_t indent, bool includeChildren) {
    checkXmlStack(m_toplevel);
    const bool pretty = m_settings.prettyMode();
    if (pretty)
        out.writeSpaces(indent);
    switch (node->kind()) {
    case XMLNodeKind::Text:
        writeEscapedElementText(out, pretty ? trimXmlWhitespace(m_core, node->value()) : node->value());
        return;
    case XMLNodeKind::CData:
        out.write("<![CDATA[");
        out.write(node->value());
        out.write("]]>");
        return;
    case XMLNodeKind::Attribute:
        writeEscapedAttributeValue(out, node->value());
        return;
    case XMLNodeKind::Comment:
        out.write("<!--");
        out.write(node->value());
        out.write("-->");
        return;
    case XMLNodeKind::ProcessingInstruction: {
        out.write("<?");
        if (String* name = XMLTree::localName(node)) {
            out.write(name);
            out.write(u' ');
        }
        out.write(node->value());
        out.write("?>");
        return;
    }
    case XMLNodeKind::Element:
        writeElement(out, node, ancestors, indent, includeChildren);
        return;
    }
}

void XMLWriter::writeElement(XMLTextOutput& out, const XMLTreeNode* node, TXgc::RCList<Namespace>& ancestors,
                             int64_t indent, bool includeChildren) {
    const XMLElementNode* element = node->asElement();
    const bool pretty = m_settings.prettyMode();
    const uint32_t start = ancestors.length();

    // Below an element being printed, every namespace in scope above the
    // node is in `ancestors` already (or redeclared by the node itself), so
    // only the node's own declarations can add to it: deep trees print in
    // linear time.
    TXgc::RCList<Namespace> inScope(m_core->gc(), 4);
    if (m_printingChildren > 0) {
        for (uint32_t i = 0; i < element->namespaceCount(); i++) {
            Namespace* declared = element->namespaceAt(i);
            bool shadowed = false;
            for (uint32_t j = 0; j < inScope.length() && !shadowed; j++)
                shadowed = samePrefix(inScope.get(j), declared);
            if (!shadowed)
                inScope.add(declared);
        }
    } else {
        XMLTree::collectInScopeNamespaces(node, inScope);
    }
    for (uint32_t i = 0; i < inScope.length(); i++) {
        Namespace* ns = inScope.get(i);
        bool held = false;
        for (uint32_t j = 0; j < ancestors.length() && !held; j++)
            held = ancestors.get(j)->uri() == ns->uri() && samePrefix(ancestors.get(j), ns);
        if (!held)
            ancestors.add(ns);
    }

    Multiname name;
    const bool named = XMLTree::getQName(node, name, m_publicNamespace);
    String* local = named && name.name() != nullptr ? name.name() : m_core->emptyString();
    Namespace* ns = printedNamespace(named ? name.firstNamespace() : nullptr, ancestors, false);
    if (!prefixIsString(ns)) {
        ns = generatePrefix(ns, ancestors);
        ancestors.add(ns);
    } else if (ns->uri()->length() == 0 && !listed(ancestors, ns) &&
               bindsDefaultUri(ancestors, 0, ancestors.length())) {
        ancestors.add(ns);
    }
    String* prefix = prefixText(m_core, ns);

    for (uint32_t i = 0; i < element->attributeCount(); i++) {
        Multiname attributeName;
        if (!XMLTree::getQName(element->attributeAt(i), attributeName, m_publicNamespace))
            continue;
        Namespace* a = printedNamespace(attributeName.firstNamespace(), ancestors, true);
        if (!prefixIsString(a))
            ancestors.add(generatePrefix(a, ancestors, true));
    }

    out.write(u'<');
    if (prefix->length() > 0) {
        out.write(prefix);
        out.write(u':');
    }
    out.write(local);

    for (uint32_t i = 0; i < element->attributeCount(); i++) {
        const XMLTreeNode* attribute = element->attributeAt(i);
        Multiname attributeName;
        if (!XMLTree::getQName(attribute, attributeName, m_publicNamespace))
            continue;
        out.write(u' ');
        Namespace* a = printedNamespace(attributeName.firstNamespace(), ancestors, true);
        String* attributePrefix = prefixText(m_core, a);
        if (attributePrefix->length() > 0) {
            out.write(attributePrefix);
            out.write(u':');
        }
        out.write(attributeName.name() != nullptr ? attributeName.name() : m_core->emptyString());
        out.write("=\"");
        writeEscapedAttributeValue(out, attribute->value());
        out.write(u'"');
    }

    for (uint32_t i = start; i < ancestors.length(); i++) {
        const Namespace* declared = ancestors.get(i);
        // The empty URI is declared only to undo an inherited default.
        const bool undoesDefault = isDefaultBinding(declared) && bindsDefaultUri(ancestors, 0, start);
        if ((declared->uri()->length() == 0 && !undoesDefault) ||
            declared->uri() == m_core->constant(kStrXmlNamespaceUri))
            continue;
        out.write(" xmlns");
        String* declaredPrefix = prefixText(m_core, declared);
        if (declaredPrefix->length() > 0) {
            out.write(u':');
            out.write(declaredPrefix);
        }
        out.write("=\"");
        // A URI may hold any character; as an attribute value it is escaped.
        writeEscapedAttributeValue(out, declared->uri());
        out.write(u'"');
    }

    const uint32_t children = element->childCount();
    if (children == 0) {
        out.write("/>");
        return;
    }
    out.write(u'>');
    if (!includeChildren)
        return;

    const XMLTreeNode* first = element->childAt(0);
    const bool simple = children <= 1 && first != nullptr && first->isKindIn(kXMLTextKinds);
    const int64_t childIndent = m_settings.prettyPrinting && !simple ? indent + m_settings.prettyIndent : 0;
    const bool lines = pretty && !simple;

    TXgc::RCList<Namespace> childNamespaces(m_core->gc(), kNamespaceListRoom);
    for (uint32_t i = 0; i < start; i++) {
        Namespace* inherited = ancestors.get(i);
        bool redeclared = false;
        for (uint32_t j = start; j < ancestors.length() && !redeclared; j++)
            redeclared = samePrefix(ancestors.get(j), inherited);
        if (!redeclared)
            childNamespaces.add(inherited);
    }
    for (uint32_t i = start; i < ancestors.length(); i++)
        childNamespaces.add(ancestors.get(i));
    const uint32_t childStart = childNamespaces.length();

    // Re-read the count at every step: the list is the element's own.
    for (uint32_t i = 0; i < element->childCount(); i++) {
        const XMLTreeNode* child = element->childAt(i);
        if (child == nullptr)
            continue;
        if (lines)
            out.write(u'\n');
        m_printingChildren++;
        writeNode(out, child, childNamespaces, childIndent, true);
        m_printingChildren--;
        childNamespaces.setLength(childStart);
    }
    if (lines) {
        out.write(u'\n');
        out.writeSpaces(indent);
    }
    out.write("</");
    if (prefix->length() > 0) {
        out.write(prefix);
        out.write(u':');
    }
    out.write(local);
    out.write(u'>');
}

String* xmlNodeToXMLString(Toplevel* toplevel, const XMLTreeNode* node, Namespace* publicNamespace,
                           const XMLPrintSettings& settings) {
    AvmCore* core = toplevel->core();
    XMLTextOutput out;
    TXgc::RCList<Namespace> ancestors(core->gc(), kNamespaceListRoom);
    XMLWriter(toplevel, publicNamespace, settings).writeNode(out, node, ancestors, 0, true);
    return out.toString(core);
}

String* xmlNodeToString(Toplevel* toplevel, const XMLTreeNode* node, Namespace* publicNamespace,
                        const XMLPrintSettings& settings) {
    if (node->isKindIn(uint32_t(XMLNodeKind::Attribute) | kXMLTextKinds))
        return node->value();
    if (!XMLTree::hasSimpleContent(node))
        return xmlNodeToXMLString(toplevel, node, publicNamespace, settings);
    XMLTextOutput out;
    for (uint32_t i = 0; i < node->childCount(); i++) {
        const XMLTreeNode* child = node->childAt(i);
        if (child != nullptr && child->isKindIn(uint32_t(XMLNodeKind::Attribute) | kXMLTextKinds))
            out.write(child->value());
    }
    return out.toString(toplevel->core());
}

}  // namespace Nerith
