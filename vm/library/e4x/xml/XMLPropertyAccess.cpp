#include "vm/library/e4x/xml/XMLPropertyAccess.h"

#include "vm/core/Toplevel.h"
#include "vm/library/e4x/XMLClass.h"
#include "vm/library/e4x/XMLListClass.h"
#include "vm/library/e4x/xml/XMLPropertyNames.h"
#include "vm/names/Multiname.h"

namespace Nerith {

template <class Self>
TaggedValue XMLPropertyAccess<Self>::getPropertyByMultiname(const Multiname* name) const {
    Multiname e4xName;
    XMLPropertyNames::toE4XName(toplevel(), name, e4xName);
    return const_cast<Self*>(static_cast<const Self*>(this))->getXMLProperty(e4xName);
}

template <class Self>
void XMLPropertyAccess<Self>::setPropertyByMultiname(const Multiname* name, TaggedValue value) {
    Multiname e4xName;
    XMLPropertyNames::toE4XName(toplevel(), name, e4xName);
    static_cast<Self*>(this)->putXMLProperty(e4xName, value);
}

template <class Self>
bool XMLPropertyAccess<Self>::deletePropertyByMultiname(const Multiname* name) {
    Multiname e4xName;
    XMLPropertyNames::toE4XName(toplevel(), name, e4xName);
    return static_cast<Self*>(this)->deleteXMLProperty(e4xName);
}

template <class Self>
bool XMLPropertyAccess<Self>::hasPropertyByMultiname(const Multiname* name) const {
    Multiname e4xName;
    XMLPropertyNames::toE4XName(toplevel(), name, e4xName);
    return static_cast<const Self*>(this)->hasXMLProperty(e4xName);
}

template <class Self>
TaggedValue XMLPropertyAccess<Self>::getNamedProperty(TaggedValue name) const {
    Multiname xmlName;
    toplevel()->toXmlName(name, xmlName);
    return getPropertyByMultiname(&xmlName);
}

template <class Self>
void XMLPropertyAccess<Self>::setNamedProperty(TaggedValue name, TaggedValue value) {
    Multiname xmlName;
    toplevel()->toXmlName(name, xmlName);
    setPropertyByMultiname(&xmlName, value);
}

template <class Self>
bool XMLPropertyAccess<Self>::deleteNamedProperty(TaggedValue name) {
    Multiname xmlName;
    toplevel()->toXmlName(name, xmlName);
    return deletePropertyByMultiname(&xmlName);
}

template <class Self>
bool XMLPropertyAccess<Self>::hasNamedProperty(TaggedValue name) const {
    Multiname xmlName;
    toplevel()->toXmlName(name, xmlName);
    return hasPropertyByMultiname(&xmlName);
}

template <class Self>
bool XMLPropertyAccess<Self>::callPrototypeMethod(const Multiname* name, uint32_t argc, TaggedValue* argv,
                                                  TaggedValue& result) {
    if (!name->isPlainPublicName())
        return false;
    const TaggedValue key = normalizePropertyName(core(), stringValue(name->name()));
    TaggedValue method = kUndefinedValue;
    for (ScriptInstance* o = delegate(); o != nullptr; o = o->delegate()) {
        if (o->findOwnDynamicProperty(key, &method)) {
            argv[0] = toValue();
            result = toplevel()->callValue(method, argc, argv);
            return true;
        }
    }
    return false;
}

template class XMLPropertyAccess<XMLObject>;
template class XMLPropertyAccess<XMLListObject>;

}  // namespace Nerith
