#include "player/script/system/SandboxBridge.h"

#include "PlayerLibraryConstants.h"
#include "player/script/PlayerToplevel.h"
#include "vm/core/AvmCore.h"
#include "vm/core/Toplevel.h"
#include "vm/errors/Exception.h"
#include "vm/exec/TryFrame.h"
#include "vm/library/collections/ArrayClass.h"
#include "vm/library/collections/ArrayObject.h"
#include "vm/library/data/ByteArray.h"
#include "vm/library/data/amf/Amf3CoreCodec.h"
#include "vm/objects/BuiltinClassTable.h"
#include "vm/objects/ClassClosure.h"

namespace PlayerScript::SandboxBridge {

namespace {

namespace Abc = PlayerLibraryAbc;

bool isInstanceOf(Nerith::Toplevel* toplevel, uint32_t builtinClass, Nerith::TaggedValue value) {
    return Nerith::isObjectValue(value) && !Nerith::isNull(value) &&
           toplevel->builtinClass(builtinClass)->isInstance(value);
}

// A new object of the destination's class `builtinClass` with the
// enumerable properties of `read`.
Nerith::TaggedValue rebuildAs(Nerith::Toplevel* destination, uint32_t builtinClass, Nerith::TaggedValue read) {
    Nerith::ClassClosure* cls = destination->builtinClass(builtinClass);
    Nerith::TaggedValue argv[] = {cls->toValue()};
    const Nerith::TaggedValue rebuilt = cls->construct(0, argv);
    if (!Nerith::isObjectValue(read) || Nerith::isNull(read))
        return rebuilt;
    Nerith::AvmCore* core = destination->core();
    Nerith::ScriptInstance* properties = Nerith::scriptObjectOf(read);
    for (uint32_t index = properties->nextNameIndex(0); index != 0; index = properties->nextNameIndex(index)) {
        destination->setPublicProperty(rebuilt, core->valueToString(properties->nextName(index)),
                                       properties->nextValue(index));
    }
    return rebuilt;
}

}  // namespace

Nerith::TaggedValue toplevelValue(Nerith::Toplevel* toplevel) {
    return toplevel->objectClass()->toValue();
}

Nerith::TaggedValue proxyFunction(Nerith::Toplevel* source, Nerith::Toplevel* destination,
                                  Nerith::TaggedValue function, Nerith::TaggedValue receiver) {
    Nerith::AvmCore* core = destination->core();
    return Nerith::tryCatch(
        core, Nerith::TryFrame::kCatchAll,
        [&] {
            Nerith::ClassClosure* security =
                static_cast<PlayerToplevel*>(destination)->playerClass(Abc::Security::kClassId);
            Nerith::TaggedValue argv[] = {security->toValue(), function, receiver, toplevelValue(source),
                                          toplevelValue(destination)};
            const Nerith::TaggedValue make = destination->getPublicProperty(
                security->toValue(), core->internCString("createSandboxBridgeProxyFunction"));
            return destination->callValue(make, 4, argv);
        },
        [](Nerith::Exception*) { return Nerith::kNullObjectValue; });
}

Nerith::ArrayObject* duplicate(Nerith::Toplevel* source, Nerith::Toplevel* destination,
                               Nerith::ArrayObject* values) {
    const uint32_t count = values->getLength();
    Nerith::ByteArray bytes(source);
    Nerith::CoreAmf3Writer writer(source, &bytes);
    for (uint32_t i = 0; i < count; i++) {
        const Nerith::TaggedValue value = values->getIndexedProperty(i);
        if (!isInstanceOf(source, Nerith::kBuiltinClassFunction, value))
            writer.writeAtom(value);
    }
    writer.commit();
    bytes.setPosition(0);

    Nerith::CoreAmf3Reader reader(destination, &bytes);
    Nerith::ArrayObject* copies = Nerith::ArrayClass::ofToplevel(destination)->newArray(count);
    for (uint32_t i = 0; i < count; i++) {
        const Nerith::TaggedValue value = values->getIndexedProperty(i);
        Nerith::TaggedValue copy;
        if (isInstanceOf(source, Nerith::kBuiltinClassFunction, value))
            copy = proxyFunction(source, destination, value, Nerith::kNullObjectValue);
        else if (isInstanceOf(source, Nerith::kBuiltinClassError, value))
            copy = rebuildAs(destination, Nerith::kBuiltinClassError, reader.readAtom());
        else if (isInstanceOf(source, Nerith::kBuiltinClassRegExp, value))
            copy = rebuildAs(destination, Nerith::kBuiltinClassRegExp, reader.readAtom());
        else
            copy = reader.readAtom();
        copies->setIndexedProperty(i, copy);
    }
    return copies;
}

Nerith::TaggedValue duplicateValue(Nerith::Toplevel* source, Nerith::Toplevel* destination,
                                   Nerith::TaggedValue value) {
    Nerith::ArrayObject* one = Nerith::ArrayClass::ofToplevel(source)->newArrayFromValues(&value, 1);
    return duplicate(source, destination, one)->getIndexedProperty(0);
}

}  // namespace PlayerScript::SandboxBridge
