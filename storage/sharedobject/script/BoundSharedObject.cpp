#include "storage/sharedobject/script/BoundSharedObject.h"

#include "legacy/AuxiliaryData.h"
#include "legacy/ScriptObject.h"
#include "storage/amf/Amf0Serializer.h"
#include "storage/sharedobject/script/SharedObjectDataCodec.h"
#include "storage/sharedobject/script/SharedObjectObject.h"
#include "vm/core/AvmCore.h"
#include "vm/core/NotBuiltYet.h"
#include "vm/core/Toplevel.h"
#include "vm/errors/ErrorIds.h"
#include "vm/errors/Exception.h"
#include "vm/exec/TryFrame.h"
#include "vm/objects/ClassClosure.h"
#include "vm/types/Traits.h"

namespace PlayerScript {

namespace {

bool isFunctionValue(Nerith::AvmCore* core, Nerith::TaggedValue value) {
    Nerith::Traits* functionType = core->builtinTraits().functionType;
    return Nerith::isObjectValue(value) && functionType != nullptr &&
           Nerith::scriptObjectOf(value)->traits()->subtypeof(functionType);
}

Nerith::ScriptInstance* newEmptyObject(Nerith::ScriptInstance* of) {
    return of->toplevel()->objectClass()->constructNoArguments();
}

}  // namespace

BoundSharedObject::BoundSharedObject(CorePlayer* player, ScriptObject* legacyObject,
                                     SharedObjectObject* instance)
    : PlayerSharedObject(player, legacyObject) {
    m_instance = instance;
}

SharedObjectObject* BoundSharedObject::instance() const {
    return static_cast<SharedObjectObject*>(m_instance.value());
}

void* BoundSharedObject::getScriptObject() const {
    return instance();
}

void BoundSharedObject::resetData(bool fromClear) {
    PlayerSharedObject::resetData(fromClear);
    SharedObjectObject* object = instance();
    if (fromClear && object != nullptr)
        object->setDataObject(newEmptyObject(object));
}

bool BoundSharedObject::writeData(Amf0Serializer& serializer, bool) {
    SharedObjectObject* object = instance();
    TagRecordWriter& buffer = serializer.buffer();
    buffer.writeU32(object->objectEncoding());
    if (object->objectEncoding() <= 2)
        Nerith::notBuiltYet("shared-object data in AMF0 (object encoding 0)");
    Nerith::ScriptInstance* data = object->dataObject();
    Nerith::AvmCore* core = object->core();
    SharedObjectAmf3Writer writer(object->toplevel(), buffer);
    bool wrote = false;
    for (uint32_t index = data->nextNameIndex(0); index != 0; index = data->nextNameIndex(index)) {
        const Nerith::TaggedValue value = data->nextValue(index);
        if (isFunctionValue(core, value))
            continue;
        writer.writeString(core->valueToString(data->nextName(index)));
        writer.writeAtom(value);
        // A local object's state byte.
        buffer.writeU8(0);
        wrote = true;
    }
    return wrote;
}

void BoundSharedObject::readData(Amf0Serializer& serializer, int32_t end, bool) {
    SharedObjectObject* object = instance();
    TagRecordWriter& buffer = serializer.buffer();
    const uint32_t encoding = buffer.readU32();
    version = 0;
    if (buffer.readError())
        return;
    if (encoding <= 2)
        Nerith::notBuiltYet("shared-object data in AMF0 (object encoding 0)");
    Nerith::AvmCore* core = object->core();
    Nerith::Toplevel* toplevel = object->toplevel();
    Nerith::ScriptInstance* data = object->dataObject();
    Nerith::tryCatch(
        core, Nerith::TryFrame::kCatchAll,
        [&] {
            SharedObjectAmf3Reader reader(toplevel, buffer, end);
            while (buffer.position() < end) {
                Nerith::String* name = core->internString(reader.readString());
                const Nerith::TaggedValue value = reader.readAtom();
                if (reader.available() == 0)
                    toplevel->throwEOFError(Nerith::kErrorEndOfFileEncountered);
                buffer.readU8();
                toplevel->setPublicProperty(data->toValue(), name, value);
            }
        },
        [&](Nerith::Exception* exception) {
            if (exception->hasFlag(Nerith::Exception::kNotCatchable))
                core->throwException(exception);
            // A section that cannot be read leaves the object empty.
            object->setDataObject(newEmptyObject(object));
        });
}

PlayerSharedObject* createSharedObjectRecord(CorePlayer* player, ScriptObject* legacy,
                                             ScriptObject* scriptWrapper) {
    const auto value = Nerith::TaggedValue(scriptWrapper->auxiliaryData()->nativeVmValue());
    auto* instance = static_cast<SharedObjectObject*>(Nerith::scriptObjectOf(value));
    return new BoundSharedObject(player, legacy, instance);
}

}  // namespace PlayerScript
