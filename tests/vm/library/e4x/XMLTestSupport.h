// Scaffolding for the tests of the E4X node tree, parser and printer: text
// parsed on the core library's global environment, the way the XML
// conversions parse it (below the wrapper element, then taken out).
#pragma once

#include <string>

#include "memory/CollectorSettings.h"
#include "tests/vm/library/CoreLibraryTestSupport.h"
#include "vm/errors/ErrorIds.h"
#include "vm/library/e4x/xml/XMLTree.h"
#include "vm/library/e4x/xml/XMLTreeBuilder.h"
#include "vm/library/e4x/xml/XMLTreeNode.h"
#include "vm/library/e4x/xml/XMLWriter.h"

namespace Nerith::testing {

// A VM string as UTF-8 ("(null)" for none).
inline std::string xmlUtf8(String* string) {
    return string != nullptr ? std::string(UTF8Text(string).c_str()) : std::string("(null)");
}

// Raw text in a VM string (UTF-8 read as it is written here).
inline String* xmlText(AvmCore& core, const std::string& text) {
    return core.newStringUTF8(text.data(), int32_t(text.size()));
}

// The tree below the wrapper element that parsing in the public default
// namespace makes; null when the parse raised (the error goes to `error`).
inline XMLElementNode* parseWrapped(AvmCore& core, Toplevel* toplevel, const std::string& text,
                                    const XMLParseSettings& settings = XMLParseSettings(),
                                    Raised* error = nullptr) {
    XMLElementNode* wrapper = nullptr;
    const Raised raisedError = raised(core, [&] {
        XMLTreeNode* root = buildXMLTree(toplevel, xmlText(core, text), core.publicNamespace(),
                                         core.publicNamespace(), settings);
        wrapper = root->asElement();
    });
    if (error != nullptr)
        *error = raisedError;
    return raisedError.name.empty() ? wrapper : nullptr;
}

// The one element of the text, taken out of the wrapper.
inline XMLTreeNode* parseElement(AvmCore& core, Toplevel* toplevel, const std::string& text,
                                 const XMLParseSettings& settings = XMLParseSettings()) {
    XMLElementNode* wrapper = parseWrapped(core, toplevel, text, settings);
    if (wrapper == nullptr)
        return nullptr;
    for (uint32_t i = 0; i < wrapper->childCount(); i++) {
        XMLTreeNode* child = wrapper->childAt(i);
        if (child->isElement()) {
            XMLTree::detach(child);
            return child;
        }
    }
    return nullptr;
}

// The error id a parse raised, 0 when it succeeded.
inline int32_t parseErrorId(AvmCore& core, Toplevel* toplevel, const std::string& text,
                            Namespace* defaultNamespace, const XMLParseSettings& settings = XMLParseSettings()) {
    const Raised error = raised(core, [&] {
        buildXMLTree(toplevel, xmlText(core, text), defaultNamespace, core.publicNamespace(), settings);
    });
    return error.name.empty() ? 0 : error.id;
}

inline std::string printXML(AvmCore& core, Toplevel* toplevel, const XMLTreeNode* node,
                            const XMLPrintSettings& settings = XMLPrintSettings()) {
    return xmlUtf8(xmlNodeToXMLString(toplevel, node, core.publicNamespace(), settings));
}

// Whether the suite runs with a collection before every allocation, where
// the deepest trees would take hours.
inline bool collectorStressed() {
    return TXgc::CollectorSettings().stress;
}

}  // namespace Nerith::testing
