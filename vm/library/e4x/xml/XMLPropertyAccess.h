// The object protocol's property operations shared by XML and XMLList: a
// name value becomes an XML name (an "@" makes an attribute name), a
// multiname its E4X form, and the object's own E4X operations
// (getXMLProperty, putXMLProperty, deleteXMLProperty, hasXMLProperty) do
// the rest. Defined for the two classes in XMLPropertyAccess.cpp.
#pragma once

#include "vm/objects/ScriptInstance.h"

namespace Nerith {

template <class Self>
class XMLPropertyAccess : public ScriptInstance {
public:
    using ScriptInstance::ScriptInstance;

    TaggedValue getNamedProperty(TaggedValue name) const override;
    void setNamedProperty(TaggedValue name, TaggedValue value) override;
    bool deleteNamedProperty(TaggedValue name) override;
    bool hasNamedProperty(TaggedValue name) const override;
    TaggedValue getPropertyByMultiname(const Multiname* name) const override;
    void setPropertyByMultiname(const Multiname* name, TaggedValue value) override;
    bool deletePropertyByMultiname(const Multiname* name) override;
    bool hasPropertyByMultiname(const Multiname* name) const override;

protected:
    // A call by a plain public name first tries the prototype chain's
    // method of that name (the prototype functions): true with `result`
    // when one was found and called on this object.
    bool callPrototypeMethod(const Multiname* name, uint32_t argc, TaggedValue* argv, TaggedValue& result);
};

}  // namespace Nerith
