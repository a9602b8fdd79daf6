#include "vm/library/e4x/XMLMethodSupport.h"

#include "CoreLibraryConstants.h"
#include "vm/core/AvmCore.h"
#include "vm/core/Toplevel.h"
#include "vm/library/e4x/QNameClass.h"
#include "vm/library/e4x/XMLClass.h"
#include "vm/library/e4x/XMLListClass.h"
#include "vm/library/e4x/xml/XMLCompatibilityFlags.h"
#include "vm/library/e4x/xml/XMLTree.h"
#include "vm/library/e4x/xml/XMLTreeNode.h"
#include "vm/names/Multiname.h"

namespace Nerith {

QNameClass* qnameClassOf(Toplevel* toplevel) {
    return static_cast<QNameClass*>(toplevel->builtinClass(CoreLibraryAbc::QName::kClassId));
}

bool xmlNameMatches(const Multiname& pattern, const XMLTreeNode* node, Namespace* publicNamespace,
                    uint32_t namedKinds) {
    Multiname name;
    const bool named = node->isKindIn(namedKinds) && XMLTree::getQName(node, name, publicNamespace);
    return pattern.matches(named ? &name : nullptr);
}

void xmlQueryName(Toplevel* toplevel, TaggedValue value, Multiname& out) {
    toplevel->toXmlName(value, out);
    if (out.isAnyName() && !QNameObject::isQName(toplevel->core(), value)) {
        const bool attribute = out.isAttr();
        out = Multiname(static_cast<Namespace*>(nullptr), nullptr);
        out.setAttr(attribute);
    }
}

bool xmlParsesChildValues(AvmCore* core) {
    return (core->currentCompatibilityFlags() & kCompatXmlConvertChildValues) == 0;
}

TaggedValue prepareXmlChildValue(Toplevel* toplevel, TaggedValue value) {
    AvmCore* core = toplevel->core();
    if (!xmlParsesChildValues(core) || XMLObject::isXML(core, value) || XMLListObject::isXMLList(value))
        return value;
    return XMLClass::ofToplevel(toplevel)->convertToXML(stringValue(core->valueToString(value)))->toValue();
}

}  // namespace Nerith
