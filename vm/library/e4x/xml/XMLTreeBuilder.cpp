#include "vm/library/e4x/xml/XMLTreeBuilder.h"

#include <unordered_set>

#include "memory/GCBase.h"
#include "memory/GCList.h"
#include "vm/core/AvmCore.h"
#include "vm/core/Toplevel.h"
#include "vm/errors/ErrorIds.h"
#include "vm/library/e4x/xml/XMLCompatibilityFlags.h"
#include "vm/library/e4x/xml/XMLScanner.h"
#include "vm/library/e4x/xml/XMLTree.h"
#include "vm/library/e4x/xml/XMLTreeNode.h"
#include "vm/names/Multiname.h"
#include "vm/names/Namespace.h"
#include "vm/strings/VmString.h"
#include "vm/strings/XMLName.h"

namespace Nerith {

namespace {

// Texts this short are likely to repeat (indentation, small values).
constexpr int32_t kInternedTextLimit = 31;
// Above this many attributes on one tag, repeated names are found by
// hashing rather than by comparing every pair.
constexpr uint32_t kHashedAttributeCheck = 16;

bool isEmptyPrefix(TaggedValue prefix) {
    return isStringValue(prefix) && stringOf(prefix)->length() == 0;
}

// The elements whose declarations are in scope while the tree is built,
// innermost last: the open elements that declare namespaces. Walking them
// instead of every ancestor keeps deep documents linear.
class DeclarationScope {
public:
    explicit DeclarationScope(TXgc::GC* gc) : m_elements(gc, 8) {}
    uint32_t length() const { return m_elements.length(); }
    XMLElementNode* at(uint32_t i) const { return m_elements.get(i); }
    void opened(XMLElementNode* element) {
        if (element->namespaceCount() > 0)
            m_elements.add(element);
    }
    void closed(XMLElementNode* element) {
        if (m_elements.length() > 0 && m_elements.get(m_elements.length() - 1) == element)
            m_elements.removeLast();
    }

private:
    TXgc::GCList<XMLElementNode> m_elements;
};

// The first of the element's declarations that binds `prefix` (the empty
// prefix is bound by an empty or undefined one).
Namespace* declaredOn(const XMLElementNode* element, String* prefix) {
    const bool emptyPrefix = prefix->length() == 0;
    for (uint32_t i = 0; i < element->namespaceCount(); i++) {
        Namespace* ns = element->namespaceAt(i);
        const TaggedValue declared = ns->prefix();
        if (emptyPrefix ? (declared == kUndefinedValue || isEmptyPrefix(declared))
                        : (isStringValue(declared) && stringOf(declared) == prefix))
            return ns;
    }
    return nullptr;
}

// Splits a qualified name: the interned prefix (empty without a colon),
// `name` becoming the interned local part. TypeError 1084 unless both
// parts are XML names: anything else would print as markup that does not
// read back.
String* splitQualifiedName(Toplevel* toplevel, String*& name) {
    AvmCore* core = toplevel->core();
    String* const written = name;
    const int32_t colon = name->indexOfCharCode(u':', 0, name->length());
    String* prefix = core->emptyString();
    if (colon >= 0) {
        prefix = core->internSlice(name, 0, colon);
        name = core->internSlice(name, colon + 1, name->length());
    }
    if (!isValidXmlName(name) || (colon >= 0 && !isValidXmlName(prefix)))
        toplevel->throwTypeError(kErrorXmlNameNotQName, written);
    return prefix;
}

// A prefix that no declaration binds: "xml" is bound by the recommendation
// itself, the empty prefix means no namespace, any other is an error.
Namespace* unboundPrefix(Toplevel* toplevel, String* prefix, String* localName) {
    AvmCore* core = toplevel->core();
    if (prefix->length() == 0)
        return nullptr;
    if (prefix->equalsLatin1("xml")) {
        return Namespace::create(core->gc(), stringValue(core->emptyString()), core->constant(kStrXmlNamespaceUri),
                                 Namespace::kPublic, core->currentApiVersion());
    }
    toplevel->throwTypeError(kErrorXmlPrefixNotBound, prefix, localName);
}

// The namespace of a prefixed name, looked up on `element`, then through
// the declarations in scope above it; `name` becomes the local part. Null
// for an unprefixed attribute and for an unprefixed element name with no
// default declaration. TypeError 1084 for a name starting with ":", 1083
// for a prefix that is not bound.
Namespace* resolveIn(XMLElementNode* element, const DeclarationScope& scope, Toplevel* toplevel, String*& name,
                     bool isAttribute) {
    String* prefix = splitQualifiedName(toplevel, name);
    if (isAttribute && prefix->length() == 0)
        return nullptr;
    if (Namespace* ns = declaredOn(element, prefix))
        return ns;
    for (uint32_t i = scope.length(); i > 0; i--) {
        if (Namespace* ns = declaredOn(scope.at(i - 1), prefix))
            return ns;
    }
    return unboundPrefix(toplevel, prefix, name);
}

// The namespace an xmlns attribute declares: none for a prefix with the
// empty URI; a prefix that is no XML name becomes undefined, which
// addInScopeNamespace then ignores.
Namespace* declaredNamespace(AvmCore* core, String* prefix, String* value) {
    String* uri = core->internString(value);
    TaggedValue prefixValue = kUndefinedValue;
    if (prefix->length() == 0)
        prefixValue = stringValue(core->emptyString());
    else if (uri->length() == 0)
        return nullptr;
    else if (isValidXmlName(prefix))
        prefixValue = stringValue(core->internString(prefix));
    return Namespace::create(core->gc(), prefixValue, uri, Namespace::kPublic, core->currentApiVersion());
}

// Whether the attribute name declares a namespace: "xmlns" alone or
// followed by ":" (any letter case).
bool isDeclaration(String* name) {
    if (name->length() < 5 || !name->matchesLatin1NoCase("xmlns", 5, 0))
        return false;
    return name->length() == 5 || name->charAt(5) == u':';
}

struct NameKey {
    const String* local;
    const String* uri;
    bool operator==(const NameKey&) const = default;
};
struct NameKeyHash {
    size_t operator()(const NameKey& key) const {
        return std::hash<const void*>()(key.local) * 31 + std::hash<const void*>()(key.uri);
    }
};

NameKey keyOf(const XMLTreeNode* attribute, Namespace* publicNamespace) {
    Multiname name;
    XMLTree::getQName(attribute, name, publicNamespace);
    const Namespace* ns = name.firstNamespace();
    return {name.name(), ns != nullptr ? ns->uri() : nullptr};
}

// Declares the token's xmlns attributes on the element, then adds the
// other attributes with their names resolved. Declarations come first, so
// one may follow the attribute or tag that uses it. TypeError 1104 for a
// repeated attribute, 1084 for a declaration "xmlns:" without a prefix.
void applyAttributesIn(XMLElementNode* element, const DeclarationScope& scope, Toplevel* toplevel,
                       const XMLScanToken& token, Namespace* publicNamespace) {
    AvmCore* core = toplevel->core();
    element->clearAttributes();
    element->clearNamespaces();
    uint32_t cursor = 0;
    String* name = nullptr;
    String* value = nullptr;
    uint32_t declarations = 0;
    while (token.nextAttribute(cursor, name, value)) {
        if (!isDeclaration(name))
            continue;
        declarations++;
        if (name->length() == 6)
            toplevel->throwTypeError(kErrorXmlNameNotQName, name);
        String* prefix = name->length() == 5 ? core->emptyString()
                                             : name->substring(core->sharedStrings(), 6, name->length());
        XMLTree::addInScopeNamespace(element, core, declaredNamespace(core, prefix, value), publicNamespace);
    }
    const uint32_t attributes = token.attributePairs() - declarations;
    if (attributes == 0)
        return;
    element->reserveAttributes(attributes);
    std::unordered_set<NameKey, NameKeyHash> seen;
    const bool hashed = attributes > kHashedAttributeCheck;
    cursor = 0;
    while (token.nextAttribute(cursor, name, value)) {
        if (isDeclaration(name))
            continue;
        XMLTreeNode* attribute = XMLTreeNode::createLeaf(core->gc(), XMLNodeKind::Attribute, element, value);
        String* localName = name;
        Namespace* ns = resolveIn(element, scope, toplevel, localName, true);
        XMLTree::setQName(attribute, core, localName, ns != nullptr ? ns : publicNamespace);
        const NameKey key = keyOf(attribute, publicNamespace);
        bool repeated = false;
        if (hashed) {
            repeated = !seen.insert(key).second;
        } else {
            for (uint32_t i = 0; i < element->attributeCount() && !repeated; i++)
                repeated = keyOf(element->attributeAt(i), publicNamespace) == key;
        }
        if (repeated)
            toplevel->throwTypeError(kErrorXmlDuplicateAttribute, localName, token.text);
        element->addAttribute(attribute);
    }
}

// Whether a processing instruction is "<?xml?>" (in any letter case): the
// target "xml" is the XML declaration's, and as an instruction it would
// print as "<?xml ?>", which reads back as a declaration. It is skipped as
// one.
bool isDeclarationSpelling(const XMLScanToken& token) {
    return token.text->length() == 3 && token.text->matchesLatin1NoCase("xml", 3, 0);
}

// Whether an end tag's text ("/" and a name) closes the element.
bool endTagMatches(AvmCore* core, String* text, XMLElementNode* element, Namespace* publicNamespace) {
    Multiname name;
    XMLTree::getQName(element, name, publicNamespace);
    String* local = name.name();
    const Namespace* ns = name.firstNamespace();
    String* prefix = ns != nullptr && ns->hasPrefix() ? stringOf(ns->prefix()) : nullptr;
    const int32_t prefixLength = prefix != nullptr ? prefix->length() + 1 : 0;
    const int32_t localLength = local != nullptr ? local->length() : 0;
    auto sameUnits = [&](int32_t at, String* part) {
        for (int32_t i = 0; i < part->length(); i++) {
            if (text->charAt(at + i) != part->charAt(i))
                return false;
        }
        return true;
    };
    if (text->length() == 1 + prefixLength + localLength &&
        (prefix == nullptr || (sameUnits(1, prefix) && text->charAt(prefix->length() + 1) == u':')) &&
        (local == nullptr || sameUnits(1 + prefixLength, local)))
        return true;
    // The literal form failed; older content only compared local names.
    const bool sameLocal = text->length() == 1 + localLength && (local == nullptr || sameUnits(1, local));
    const Namespace* defaultNs = core->findDefaultXmlNamespace();
    String* defaultUri = defaultNs != nullptr ? defaultNs->uri() : core->emptyString();
    const bool inDefault = ns != nullptr && ns->uri() == defaultUri;
    if ((core->currentCompatibilityFlags() & kCompatXmlStrictEndTags) != 0)
        return sameLocal && inDefault;
    return sameLocal || !inDefault;
}

String* localNameArg(AvmCore* core, const XMLTreeNode* element) {
    String* local = XMLTree::localName(element);
    return local != nullptr ? local : core->emptyString();
}

// The tree builder's state across tokens.
class TreeBuilder {
public:
    TreeBuilder(Toplevel* toplevel, Namespace* publicNamespace, const XMLParseSettings& settings)
        : m_toplevel(toplevel), m_core(toplevel->core()), m_publicNamespace(publicNamespace),
          m_settings(settings), m_scope(m_core->gc()) {}

    XMLTreeNode* run(String* source, Namespace* defaultNamespace);

private:
    // Whether the token leaves the text being gathered open: more text, or
    // a token that makes no node.
    bool continuesText(const XMLScanToken& token) const;
    // The gathered text as one node.
    void placeText();
    [[noreturn]] void markupAfterRoot() { m_toplevel->throwTypeError(kErrorXmlMarkupAfterRootElement); }
    void startTag(const XMLScanToken& token);
    void endTag(const XMLScanToken& token);
    // A node of a non-tag token: the root when there is none yet.
    void place(XMLTreeNode* node);
    XMLTreeNode* leaf(XMLNodeKind kind, String* value) {
        return XMLTreeNode::createLeaf(m_core->gc(), kind, nullptr, value);
    }
    XMLTreeNode* processingInstruction(String* content);

    Toplevel* const m_toplevel;
    AvmCore* const m_core;
    Namespace* const m_publicNamespace;
    const XMLParseSettings m_settings;
    DeclarationScope m_scope;
    XMLTreeNode* m_root = nullptr;
    XMLElementNode* m_wrapper = nullptr;
    XMLElementNode* m_current = nullptr;
    // Text read since the last node was made. Text on both sides of a
    // skipped comment or instruction is one node, as if nothing stood
    // between: two would print on separate lines and read back as one.
    String* m_text = nullptr;
};

XMLTreeNode* TreeBuilder::run(String* source, Namespace* defaultNamespace) {
    XMLScanner scanner(m_core, source);
    // Text is trimmed here, once it is whole.
    scanner.reset(m_settings.ignoreWhitespace);
    if (defaultNamespace != nullptr) {
        m_wrapper = XMLElementNode::create(m_core->gc(), nullptr);
        Namespace* declared = m_core->internNamespace(Namespace::create(
            m_core->gc(), stringValue(m_core->emptyString()), defaultNamespace->uri(), Namespace::kPublic,
            defaultNamespace->apiVersion()));
        XMLTree::addInScopeNamespace(m_wrapper, m_core, declared, m_publicNamespace);
        XMLTree::setQName(m_wrapper, m_core, m_core->constant(kStrParent), declared);
        m_root = m_wrapper;
        m_current = m_wrapper;
        m_scope.opened(m_wrapper);
    }
    XMLScanToken token(m_core->gc());
    for (;;) {
        const int32_t status = scanner.next(token);
        if (status != kXMLScanToken || !continuesText(token))
            placeText();
        switch (status) {
        case kXMLScanToken:
            break;
        case kXMLScanEnd:
            // An element left open is unterminated, the root among them when
            // there is no wrapper.
            if (m_current != nullptr && m_current != m_wrapper) {
                String* local = localNameArg(m_core, m_current);
                m_toplevel->throwTypeError(kErrorXmlUnmatchedEndTag, local, local);
            }
            return m_root;
        case kXMLScanUnterminatedCData:
            m_toplevel->throwTypeError(kErrorXmlUnterminatedCData);
        case kXMLScanUnterminatedDeclaration:
            m_toplevel->throwTypeError(kErrorXmlUnterminatedXmlDeclaration);
        case kXMLScanUnterminatedDocType:
            m_toplevel->throwTypeError(kErrorXmlUnterminatedDocType);
        case kXMLScanUnterminatedComment:
            m_toplevel->throwTypeError(kErrorXmlUnterminatedComment);
        case kXMLScanUnterminatedAttribute:
            m_toplevel->throwTypeError(kErrorXmlUnterminatedAttribute);
        case kXMLScanUnterminatedProcessingInstruction:
            m_toplevel->throwTypeError(kErrorXmlUnterminatedProcessingInstruction);
        default:
            m_toplevel->throwTypeError(kErrorXmlMalformedElement);
        }
        switch (token.kind) {
        case kXMLTokenTag:
            if (token.text->charAt(0) == u'/')
                endTag(token);
            else
                startTag(token);
            break;
        case kXMLTokenText:
            m_text = m_text != nullptr ? m_core->concatStrings(m_text, token.text) : token.text;
            break;
        case kXMLTokenCData:
            place(leaf(XMLNodeKind::CData, token.text));
            break;
        case kXMLTokenProcessingInstruction:
            if (!m_settings.ignoreProcessingInstructions && !isDeclarationSpelling(token))
                place(processingInstruction(token.text));
            break;
        case kXMLTokenComment:
            if (!m_settings.ignoreComments)
                place(leaf(XMLNodeKind::Comment, token.text));
            break;
        default:
            // DOCTYPE and XML declarations are skipped.
            break;
        }
    }
}

bool TreeBuilder::continuesText(const XMLScanToken& token) const {
    switch (token.kind) {
        case kXMLTokenText:
        case kXMLTokenDocType:
        case kXMLTokenDeclaration:
            return true;
        case kXMLTokenComment:
            return m_settings.ignoreComments;
        case kXMLTokenProcessingInstruction:
            return m_settings.ignoreProcessingInstructions || isDeclarationSpelling(token);
        default:
            return false;
    }
}

void TreeBuilder::placeText() {
    if (m_text == nullptr)
        return;
    String* text = m_settings.ignoreWhitespace ? trimXmlWhitespace(m_core, m_text) : m_text;
    m_text = nullptr;
    if (text->length() <= kInternedTextLimit)
        text = m_core->internString(text);
    place(leaf(XMLNodeKind::Text, text));
}

void TreeBuilder::startTag(const XMLScanToken& token) {
    XMLElementNode* element = XMLElementNode::create(m_core->gc(), nullptr);
    if (m_current != nullptr)
        m_current->appendChild(element);
    else if (m_root == nullptr)
        m_root = element;
    else
        markupAfterRoot();
    applyAttributesIn(element, m_scope, m_toplevel, token, m_publicNamespace);
    String* local = token.text;
    Namespace* ns = resolveIn(element, m_scope, m_toplevel, local, false);
    XMLTree::setQName(element, m_core, local, ns != nullptr ? ns : m_publicNamespace);
    if (!token.empty) {
        m_current = element;
        m_scope.opened(element);
    }
}

void TreeBuilder::endTag(const XMLScanToken& token) {
    if (m_current == nullptr)
        markupAfterRoot();
    if (!endTagMatches(m_core, token.text, m_current, m_publicNamespace)) {
        if (m_current == m_root)
            markupAfterRoot();
        String* local = localNameArg(m_core, m_current);
        m_toplevel->throwTypeError(kErrorXmlUnmatchedEndTag, local, local);
    }
    if (m_current == m_wrapper)
        markupAfterRoot();
    m_scope.closed(m_current);
    // Closing the root leaves no element open: whatever follows has no
    // place.
    m_current = m_current == m_root ? nullptr : m_current->parent()->asElement();
}

void TreeBuilder::place(XMLTreeNode* node) {
    if (m_current != nullptr)
        m_current->appendChild(node);
    else if (m_root == nullptr)
        m_root = node;
    else
        markupAfterRoot();
}

XMLTreeNode* TreeBuilder::processingInstruction(String* content) {
    const int32_t space = content->indexOfCharCode(u' ', 0, content->length());
    String* name = content;
    String* value = m_core->emptyString();
    if (space >= 0) {
        name = content->substring(m_core->sharedStrings(), 0, space);
        int32_t start = space;
        while (start < content->length() && isXmlWhitespace(content->charAt(start)))
            start++;
        value = content->substring(m_core->sharedStrings(), start, content->length());
    }
    XMLTreeNode* node = leaf(XMLNodeKind::ProcessingInstruction, value);
    XMLTree::setQName(node, m_core, name, m_publicNamespace);
    return node;
}

}  // namespace

XMLTreeNode* buildXMLTree(Toplevel* toplevel, String* source, Namespace* defaultNamespace,
                          Namespace* publicNamespace, const XMLParseSettings& settings) {
    TreeBuilder builder(toplevel, publicNamespace, settings);
    return builder.run(source, defaultNamespace);
}

}  // namespace Nerith
