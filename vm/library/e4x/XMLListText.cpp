// XMLList objects: their text forms and the content test they rest on.
#include "CoreLibraryConstants.h"
#include "vm/core/AvmCore.h"
#include "vm/core/Toplevel.h"
#include "vm/library/e4x/XMLClass.h"
#include "vm/library/e4x/XMLListClass.h"
#include "vm/library/e4x/xml/XMLTree.h"
#include "vm/library/e4x/xml/XMLTreeNode.h"
#include "vm/library/e4x/xml/XMLWriter.h"
#include "vm/strings/VmString.h"

namespace Nerith {

namespace {

}  // namespace

bool XMLListObject::hasSimpleContent() const {
    if (length() == 1)
        return XMLTree::hasSimpleContent(nodeAt(0));
    for (uint32_t i = 0; i < length(); i++) {
        if (nodeAt(i)->isElement())
            return false;
    }
    return true;
}

// Every item starts from an empty list of enclosing declarations, and the
// separator is a line feed whatever the printing settings.
String* XMLListObject::toXMLString() {
    Toplevel* toplevel = this->toplevel();
    const XMLPrintSettings settings = XMLClass::ofToplevel(toplevel)->printSettings();
    XMLTextOutput out;
    for (uint32_t i = 0; i < length(); i++) {
        if (i > 0)
            out.write(u'\n');
        TXgc::RCList<Namespace> ancestors(gc(), 0);
        XMLWriter(toplevel, publicNamespaceAt(i), settings).writeNode(out, nodeAt(i), ancestors, 0, true);
    }
    return out.toString(core());
}

String* XMLListObject::toString() {
    if (!hasSimpleContent())
        return toXMLString();
    Toplevel* toplevel = this->toplevel();
    const XMLPrintSettings settings = XMLClass::ofToplevel(toplevel)->printSettings();
    XMLTextOutput out;
    for (uint32_t i = 0; i < length(); i++) {
        const XMLTreeNode* node = nodeAt(i);
        if (!node->isKindIn(uint32_t(XMLNodeKind::Comment) | uint32_t(XMLNodeKind::ProcessingInstruction)))
            out.write(xmlNodeToString(toplevel, node, publicNamespaceAt(i), settings));
    }
    return out.toString(core());
}

TaggedValue XMLListObject::defaultValue() {
    return stringValue(toString());
}

}  // namespace Nerith
