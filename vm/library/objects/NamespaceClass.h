// NamespaceClass: the class object of Namespace. Namespace values are the VM's
// own Namespace records (tagged values, never objects), whose natives are
// members of that type; calling and constructing the class both give one.
#pragma once

#include <cstdint>

#include "vm/objects/ClassClosure.h"

namespace Nerith {

class NamespaceClass final : public ClassClosure {
public:
    explicit NamespaceClass(DispatchTable* classTable);
    static ClassClosure* createClassClosure(DispatchTable* classTable);
    // Where the script slots of the type begin: right after this structure.
    static const uint32_t kScriptSlotOffset;

    // Namespace(value): a namespace itself; anything else as construct.
    TaggedValue call(uint32_t argc, TaggedValue* argv) override;
    // new Namespace(): the unnamed namespace (empty prefix and URI);
    // new Namespace(uri): the namespace the value names (a namespace's
    // prefix and URI, a QName's URI, else the value's text);
    // new Namespace(prefix, uri): that pair, where a prefix that is no XML
    // name is dropped and a non-empty prefix for the empty URI raises
    // TypeError 1098.
    TaggedValue construct(uint32_t argc, TaggedValue* argv) override;
};
inline const uint32_t NamespaceClass::kScriptSlotOffset = sizeof(NamespaceClass);

}  // namespace Nerith
