// The core library's side of the VM's hooks: the operations of the library
// that the VM's own code needs, installed into a core with the library's
// binding (CoreLibraryBinding.h).
#include "vm/core/CoreLibraryHooks.h"

#include "vm/core/AvmCore.h"
#include "vm/core/Toplevel.h"
#include "vm/library/data/amf/Amf3CoreCodec.h"
#include "vm/library/e4x/QNameClass.h"
#include "vm/library/e4x/XMLClass.h"
#include "vm/library/e4x/XMLListClass.h"
#include "vm/library/e4x/XMLValueOperators.h"
#include "vm/objects/BuiltinClassTable.h"

namespace Nerith {

namespace {

const Multiname& qnameName(TaggedValue qname) {
    return static_cast<QNameObject*>(scriptObjectOf(qname))->name();
}

TaggedValue qnameUri(TaggedValue qname) {
    return static_cast<QNameObject*>(scriptObjectOf(qname))->get_uri();
}

TaggedValue attributeName(Toplevel* toplevel, TaggedValue name) {
    auto* qnames = static_cast<QNameClass*>(toplevel->builtinClass(kBuiltinClassQName));
    return qnames->fromName(name, true)->toValue();
}

String* xmlMarkup(TaggedValue xmlOrList) {
    if (AvmCore::isObjectOfBuiltinType(xmlOrList, kBuiltinXML))
        return static_cast<XMLObject*>(scriptObjectOf(xmlOrList))->AS3_toXMLString();
    return static_cast<XMLListObject*>(scriptObjectOf(xmlOrList))->toXMLString();
}

}  // namespace

extern const CoreLibraryHooks kCoreLibraryHooks{
    .readObject = readCoreObject,
    .writeObject = writeCoreObject,
    .xmlHasSimpleContent = xmlHasSimpleContent,
    .xmlObjectsEqual = xmlObjectsEqual,
    .xmlObjectsShareNode = xmlObjectsShareNode,
    .qnamesEqual = qnamesEqual,
    .xmlListEquals = xmlListEquals,
    .joinXmlValues = joinXmlValues,
    .qnameName = qnameName,
    .qnameUri = qnameUri,
    .attributeName = attributeName,
    .xmlMarkup = xmlMarkup,
};

}  // namespace Nerith
