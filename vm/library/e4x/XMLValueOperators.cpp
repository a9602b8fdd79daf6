#include "vm/library/e4x/XMLValueOperators.h"

#include "vm/core/AvmCore.h"
#include "vm/core/Toplevel.h"
#include "vm/library/e4x/QNameClass.h"
#include "vm/library/e4x/XMLClass.h"
#include "vm/library/e4x/XMLListClass.h"
#include "vm/library/e4x/xml/XMLTree.h"
#include "vm/library/e4x/xml/XMLTreeNode.h"
#include "vm/objects/BuiltinClassTable.h"
#include "vm/strings/VmString.h"
#include "vm/types/TraitsKinds.h"

namespace Nerith {

namespace {

XMLObject* xmlOf(TaggedValue value) {
    return static_cast<XMLObject*>(scriptObjectOf(value));
}

// The kinds whose node stands for its text alone when compared with a
// node of simple content.
constexpr uint32_t kXMLTextLikeKinds = uint32_t(XMLNodeKind::Attribute) | kXMLTextKinds;

bool sameText(AvmCore* core, TaggedValue lhs, TaggedValue rhs) {
    return core->valueToString(lhs)->equals(core->valueToString(rhs));
}

}  // namespace

bool xmlHasSimpleContent(TaggedValue xml) {
    return XMLTree::hasSimpleContent(xmlOf(xml)->node());
}

bool xmlObjectsEqual(AvmCore* core, TaggedValue lhs, TaggedValue rhs) {
    XMLObject* left = xmlOf(lhs);
    XMLObject* right = xmlOf(rhs);
    const XMLTreeNode* leftNode = left->node();
    const XMLTreeNode* rightNode = right->node();
    // An object made without a node equals only itself.
    if (leftNode == nullptr || rightNode == nullptr)
        return false;
    if ((leftNode->isKindIn(kXMLTextLikeKinds) && XMLTree::hasSimpleContent(rightNode)) ||
        (rightNode->isKindIn(kXMLTextLikeKinds) && XMLTree::hasSimpleContent(leftNode)))
        return sameText(core, lhs, rhs);
    return XMLTree::deepEquals(leftNode, rightNode, left->toplevel(), left->publicNamespace());
}

bool xmlObjectsShareNode(TaggedValue lhs, TaggedValue rhs) {
    const XMLTreeNode* node = xmlOf(lhs)->node();
    return node != nullptr && node == xmlOf(rhs)->node();
}

bool qnamesEqual(TaggedValue lhs, TaggedValue rhs) {
    auto* left = static_cast<QNameObject*>(scriptObjectOf(lhs));
    auto* right = static_cast<QNameObject*>(scriptObjectOf(rhs));
    const TaggedValue leftUri = left->get_uri();
    const TaggedValue rightUri = right->get_uri();
    // A null URI (any namespace) equals only another null.
    const bool sameUri = leftUri == rightUri || (!isNull(leftUri) && !isNull(rightUri) &&
                                                 stringOf(leftUri)->equals(stringOf(rightUri)));
    return sameUri && left->get_localName()->equals(right->get_localName());
}

bool xmlListEquals(TaggedValue list, TaggedValue other) {
    return static_cast<XMLListObject*>(scriptObjectOf(list))->equals(other);
}

TaggedValue joinXmlValues(TaggedValue lhs, TaggedValue rhs) {
    Toplevel* toplevel = scriptObjectOf(lhs)->toplevel();
    auto* lists = static_cast<XMLListClass*>(toplevel->builtinClass(kBuiltinClassXMLList));
    XMLListObject* joined = lists->createList(nullptr, nullptr);
    joined->appendValue(lhs);
    joined->appendValue(rhs);
    return joined->toValue();
}

}  // namespace Nerith
