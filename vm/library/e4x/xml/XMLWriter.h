// The text forms of E4X nodes: toXMLString (every namespace a node needs
// gets a prefix, declarations that enclosing output has not made are
// written on the element, pretty printing as the XML class's settings ask)
// and toString (the text of simple content, else the XML form).
//
// Printing recurses with the tree and checks the stack at every element:
// a tree too deep for it ends in Error 1023.
#pragma once

#include <cstdint>
#include <string>

#include "memory/RCList.h"

namespace Nerith {

class AvmCore;
class Namespace;
class String;
class Toplevel;
class XMLTreeNode;

// The XML class's settings that printing reads.
struct XMLPrintSettings {
    bool prettyPrinting = true;
    int32_t prettyIndent = 2;
    // Newlines and indentation are written.
    bool prettyMode() const { return prettyPrinting && prettyIndent >= 0; }
};

// UTF-16 output that refuses to grow past the longest string.
class XMLTextOutput {
public:
    void write(const char* ascii);
    void write(const String* text);
    void write(char16_t unit);
    void writeSpaces(int64_t count);
    // The text so far as a new string.
    String* toString(AvmCore* core) const;
    size_t length() const { return m_units.size(); }

private:
    void reserveMore(int64_t count);
    std::u16string m_units;
};

class XMLWriter {
public:
    XMLWriter(Toplevel* toplevel, Namespace* publicNamespace, const XMLPrintSettings& settings);

    // Writes the node and (with includeChildren) its subtree. `ancestors`
    // holds the namespaces that enclosing output has declared; the
    // element's own declarations are appended to it.
    void writeNode(XMLTextOutput& out, const XMLTreeNode* node, TXgc::RCList<Namespace>& ancestors,
                   int64_t indent, bool includeChildren);

    // The first namespace of `ancestors` with the URI of `ns` (null: any
    // namespace reads as the empty URI), else a new one of that URI.
    Namespace* namespaceForName(const Namespace* ns, const TXgc::RCList<Namespace>* ancestors);
    // A namespace of ns's URI with a prefix no namespace of `ancestors`
    // has: the empty prefix when free (never for an attribute, which the
    // empty prefix leaves in no namespace), else aaa, aab, ... zzz (but
    // xml), then longer ones. Never null.
    Namespace* generatePrefix(const Namespace* ns, const TXgc::RCList<Namespace>& ancestors,
                              bool forAttribute = false);

private:
    // The namespace a name prints with: namespaceForName, except that the
    // XML namespace is always "xml" (bound without a declaration) and an
    // attribute in a namespace takes only a non-empty prefix. An undefined
    // prefix asks for a generated one.
    Namespace* printedNamespace(const Namespace* ns, const TXgc::RCList<Namespace>& ancestors,
                                bool forAttribute);

    void writeElement(XMLTextOutput& out, const XMLTreeNode* node, TXgc::RCList<Namespace>& ancestors,
                      int64_t indent, bool includeChildren);

    Toplevel* const m_toplevel;
    AvmCore* const m_core;
    Namespace* const m_publicNamespace;
    const XMLPrintSettings m_settings;
    // How many elements enclose the node being written in this output.
    uint32_t m_printingChildren = 0;
};

// The XML form of the node (toXMLString).
String* xmlNodeToXMLString(Toplevel* toplevel, const XMLTreeNode* node, Namespace* publicNamespace,
                           const XMLPrintSettings& settings);
// toString: the value of attributes and text, the text of simple content,
// else the XML form.
String* xmlNodeToString(Toplevel* toplevel, const XMLTreeNode* node, Namespace* publicNamespace,
                        const XMLPrintSettings& settings);

// Escapes of element text ("&", "<", ">", NUL) and of attribute values
// (also the double quote, tab, line feed and carriage return; ">" stays).
void writeEscapedElementText(XMLTextOutput& out, const String* text);
void writeEscapedAttributeValue(XMLTextOutput& out, const String* text);

}  // namespace Nerith
