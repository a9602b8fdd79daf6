#include "vm/library/objects/NamespaceClass.h"

#include "vm/core/AvmCore.h"
#include "vm/core/Toplevel.h"
#include "vm/errors/ErrorIds.h"
#include "vm/library/NativeClassCreation.h"
#include "vm/names/Namespace.h"

namespace Nerith {

NamespaceClass::NamespaceClass(DispatchTable* classTable) : ClassClosure(classTable) {}

ClassClosure* NamespaceClass::createClassClosure(DispatchTable* classTable) {
    return createNativeClassObject<NamespaceClass>(classTable);
}

TaggedValue NamespaceClass::call(uint32_t argc, TaggedValue* argv) {
    if (argc == 1 && isNamespaceValue(argv[1]))
        return argv[1];
    return construct(argc, argv);
}

TaggedValue NamespaceClass::construct(uint32_t argc, TaggedValue* argv) {
    AvmCore* core = this->core();
    if (argc == 0)
        return core->newNamespaceFromValue(stringValue(core->emptyString()), Namespace::kPublic)->toValue();
    if (argc == 1)
        return core->newNamespaceFromValue(argv[1], Namespace::kPublic)->toValue();
    Namespace* made = core->makeNamespaceFromPrefixAndUri(argv[1], argv[2], Namespace::kPublic);
    if (made == nullptr)
        toplevel()->throwTypeError(kErrorXmlIllegalPrefixForNoNamespace, core->valueToString(argv[1]));
    return made->toValue();
}

}  // namespace Nerith
