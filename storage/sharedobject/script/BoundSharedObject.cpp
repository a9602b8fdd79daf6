#include "storage/sharedobject/script/BoundSharedObject.h"

#include "legacy/AuxiliaryData.h"
#include "legacy/ScriptObject.h"
#include "storage/amf/Amf0Serializer.h"
#include "storage/amf/script/Amf0ScriptCodec.h"
#include "storage/sharedobject/script/SharedObjectDataCodec.h"
#include "storage/sharedobject/script/SharedObjectObject.h"
#include "vm/core/AvmCore.h"
#include "vm/core/Toplevel.h"
#include "vm/errors/ErrorIds.h"
#include "vm/errors/Exception.h"
#include "vm/exec/TryFrame.h"
#include "vm/objects/ClassClosure.h"
#include "vm/strings/StringText.h"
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
    const uint32_t encoding = object->objectEncoding();
    buffer.writeU32(encoding);
    Nerith::ScriptInstance* data = object->dataObject();
    Nerith::AvmCore* core = object->core();
    // One writer serves the whole section: its values share its tables.
    SharedObjectAmf3Writer amf3(object->toplevel(), buffer);
    Amf0ScriptWriter amf0(object->toplevel(), buffer, false);
    bool wrote = false;
    for (uint32_t index = data->nextNameIndex(0); index != 0; index = data->nextNameIndex(index)) {
        const Nerith::TaggedValue value = data->nextValue(index);
        if (isFunctionValue(core, value))
            continue;
        Nerith::String* name = core->valueToString(data->nextName(index));
        if (encoding > 2) {
            amf3.writeString(name);
            amf3.writeAtom(value);
        } else {
            amf0.writeAmf0String(name);
            amf0.writeAmf0ScriptValue(value);
        }
        // The property's sync state (always 0 for a local object).
        buffer.writeU8(isLocalOnly() ? 0 : propertyState(Nerith::UTF8Text(name).c_str()));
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
    Nerith::AvmCore* core = object->core();
    Nerith::Toplevel* toplevel = object->toplevel();
    Nerith::ScriptInstance* data = object->dataObject();
    Nerith::tryCatch(
        core, Nerith::TryFrame::kCatchAll,
        [&] {
            // The AMF0 script reader is an AMF3 reader too.
            Amf0ScriptReader reader(toplevel, buffer, end);
            while (buffer.position() < end) {
                Nerith::String* name = nullptr;
                Nerith::TaggedValue value = Nerith::kUndefinedValue;
                if (encoding > 2) {
                    name = reader.readString();
                    value = reader.readAtom();
                } else {
                    name = reader.readAmf0String();
                    uint8_t marker = 0;
                    value = reader.readAmf0TaggedValue(marker);
                    if (marker == kAmf0ObjectEnd)
                        break;
                }
                // The state byte.
                if (reader.available() == 0)
                    toplevel->throwEOFError(Nerith::kErrorEndOfFileEncountered);
                const uint8_t state = uint8_t(buffer.readU8());
                toplevel->setPublicProperty(data->toValue(), core->internString(name), value);
                if (!isLocalOnly() && state != 0) {
                    changesToSend = 1;
                    m_propertyStates[Nerith::UTF8Text(name).c_str()] = state;
                }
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
