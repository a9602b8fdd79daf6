#include "player/script/system/ScriptAtomConversions.h"

#include <cmath>

#include "CoreLibraryConstants.h"
#include "PlayerLibraryConstants.h"
#include "display/DisplayObject.h"
#include "display/SObject.h"
#include "legacy/AuxiliaryData.h"
#include "legacy/DateObject.h"
#include "legacy/ScriptAtom.h"
#include "legacy/ScriptMember.h"
#include "legacy/ScriptObject.h"
#include "memory/GCPointerHashtable.h"
#include "player/CorePlayer.h"
#include "player/script/PlayerAvmCore.h"
#include "player/script/PlayerToplevel.h"
#include "player/script/system/BoundEventDispatcherObject.h"
#include "player/util/StringRep16.h"
#include "vm/core/AvmCore.h"
#include "vm/library/NativeStackCheck.h"
#include "vm/library/collections/ArrayClass.h"
#include "vm/library/collections/ArrayObject.h"
#include "vm/library/dates/DateClass.h"
#include "vm/objects/ClassClosure.h"
#include "vm/objects/ScriptInstance.h"
#include "vm/strings/StringText.h"
#include "vm/strings/VmString.h"

namespace PlayerScript {

namespace {

namespace Abc = PlayerLibraryAbc;
namespace CoreAbc = Nerith::CoreLibraryAbc;

// The largest time a date holds, in milliseconds either side of 1970.
constexpr double kLargestDateTime = 8.64e15;

CorePlayer* playerOf(Nerith::AvmCore* core) {
    return static_cast<PlayerAvmCore*>(core)->player();
}

// The classes whose instances cross a shallow conversion as their legacy
// peer: the peer does the instance's work on the legacy side.
bool crossesAsLegacyPeer(PlayerToplevel* toplevel, Nerith::TaggedValue value) {
    static constexpr uint32_t kPeerClasses[] = {Abc::SharedObject::kClassId, Abc::ProductManager::kClassId};
    for (const uint32_t classId : kPeerClasses) {
        if (toplevel->playerClass(classId)->isInstance(value))
            return true;
    }
    return false;
}

// Time values of legacy dates become whole milliseconds within the range a
// date holds, +0 for -0; anything else is an invalid date.
double scriptDateTime(double time) {
    if (!std::isfinite(time) || std::fabs(time) > kLargestDateTime)
        return NAN;
    return std::trunc(time) + 0.0;
}

Nerith::TaggedValue newScriptDate(PlayerToplevel* toplevel, ScriptObject* legacyDate) {
    auto* dateClass = static_cast<Nerith::DateClass*>(toplevel->builtinClass(CoreAbc::Date::kClassId));
    if (legacyDate->auxiliaryData()->nativeData() == nullptr) {
        Nerith::TaggedValue receiver[] = {dateClass->toValue()};
        return dateClass->construct(0, receiver);
    }
    return dateClass->newDate(scriptDateTime(dateTimeValue(legacyDate)))->toValue();
}

// The state of one deep conversion: the copies made so far (the caller's
// map) and the member names already converted. A graph repeats the same
// few names many times; each is converted and interned once. Neither table
// keeps anything alive: every name in it names a member of a copy the
// conversion still holds.
struct DeepConversion {
    TXgc::GCPointerHashtable* copies;
    TXgc::GCPointerHashtable names;
};

void toLegacy(ScriptAtom* out, PlayerToplevel* toplevel, Nerith::TaggedValue value, DeepConversion* deep);

// The legacy name of a VM member name: the one this conversion made
// before, or a new one. Only interned VM names are remembered (they are
// unique, and live as long as the members that use them).
ScriptAtom legacyMemberName(CorePlayer* player, Nerith::String* text, DeepConversion* deep, bool* known) {
    *known = false;
    if (text->isInterned()) {
        if (void* record = deep->names.get(text)) {
            *known = true;
            return ScriptAtom::ofName(static_cast<StringRep16*>(record));
        }
    }
    return player->internedNameOf(Nerith::UTF8Text(text).c_str(), player->contentVersion());
}

// Dynamic properties of a VM object, copied onto a new legacy object.
ScriptObject* copyToLegacy(PlayerToplevel* toplevel, Nerith::ScriptInstance* object, DeepConversion* deep) {
    Nerith::AvmCore* core = toplevel->core();
    // Room for every member at once: the copy's slots never grow.
    uint32_t count = 0;
    for (uint32_t index = object->nextNameIndex(0); index != 0; index = object->nextNameIndex(index))
        count++;
    ScriptObject* copy = playerOf(core)->newScriptObject(count);
    deep->copies->put(object, copy);
    CorePlayer* player = playerOf(core);
    for (uint32_t index = object->nextNameIndex(0); index != 0; index = object->nextNameIndex(index)) {
        Nerith::String* text = core->valueToString(object->nextName(index));
        bool known = false;
        const ScriptAtom name = legacyMemberName(player, text, deep, &known);
        ScriptAtom value;
        toLegacy(&value, toplevel, object->nextValue(index), deep);
        // Remembered once a member holds it.
        if (copy->setMember(name, value, 0) != nullptr && !known && text->isInterned() &&
            name.kind() == ScriptAtom::kKindName)
            deep->names.put(text, name.stringRecord());
    }
    return copy;
}

Nerith::TaggedValue deepToScript(PlayerToplevel* toplevel, ScriptAtom value, DeepConversion* deep);

// The VM name of a legacy member name, interned once per conversion.
Nerith::String* scriptMemberName(PlayerAvmCore* core, StringRep16* text, DeepConversion* deep) {
    if (void* known = deep->names.get(text))
        return static_cast<Nerith::String*>(known);
    Nerith::String* name = core->internStringUTF16(text->getUTF16(), text->length());
    deep->names.put(text, name);
    return name;
}

Nerith::TaggedValue copyToScript(PlayerToplevel* toplevel, ScriptObject* object, DeepConversion* deep) {
    Nerith::checkNativeStack(toplevel->core(), toplevel);
    TXgc::GCPointerHashtable* map = deep->copies;
    if (void* done = map->get(object))
        return Nerith::TaggedValue(reinterpret_cast<uintptr_t>(done));
    Nerith::TaggedValue copy;
    switch (object->kind()) {
        case kObjectKindArray:
            copy = Nerith::ArrayClass::ofToplevel(toplevel)->newArray()->toValue();
            break;
        case kObjectKindDate:
            copy = newScriptDate(toplevel, object);
            break;
        case kObjectKindVmValue: {
            // The wrapped value is the answer itself: its members are its own.
            const Nerith::TaggedValue wrapped = object->auxiliaryData()->nativeVmValue();
            map->put(object, reinterpret_cast<void*>(wrapped));
            return wrapped;
        }
        default:
            copy = toplevel->objectClass()->constructNoArguments()->toValue();
            break;
    }
    map->put(object, reinterpret_cast<void*>(copy));
    PlayerAvmCore* core = static_cast<PlayerAvmCore*>(toplevel->core());
    for (uint32_t position = 0; position < object->memberCount(); position++) {
        ScriptMember* member = object->memberAt(position);
        if (member == nullptr || member->isEmpty() || (member->getFlags() & kMemberDontEnum) != 0)
            continue;
        const ScriptAtom memberValue = member->value.atom();
        if (ScriptObject* held = memberValue.objectValue(); held != nullptr && held->isFunction())
            continue;
        Nerith::String* name = scriptMemberName(core, member->nameRecord(), deep);
        const Nerith::TaggedValue converted = deepToScript(toplevel, memberValue, deep);
        toplevel->setPublicProperty(copy, name, converted);
    }
    return copy;
}

Nerith::TaggedValue deepToScript(PlayerToplevel* toplevel, ScriptAtom value, DeepConversion* deep) {
    if (ScriptObject* object = value.objectValue())
        return copyToScript(toplevel, object, deep);
    return scriptAtomToAtom(toplevel->core(), value);
}

void toLegacy(ScriptAtom* out, PlayerToplevel* toplevel, Nerith::TaggedValue value, DeepConversion* deep) {
    out->setUndefined();
    Nerith::AvmCore* core = toplevel->core();
    if (Nerith::isNull(value)) {
        out->setNull();
        return;
    }
    switch (Nerith::kindOf(value)) {
        case Nerith::kTagObject: {
            Nerith::ScriptInstance* object = Nerith::scriptObjectOf(value);
            if (toplevel->playerClass(Abc::Sprite::kClassId)->isInstance(value)) {
                SObject* node = static_cast<DisplayObject*>(object)->node();
                if (node != nullptr && node->thread() != nullptr)
                    out->setMovieClip(node->thread());
                return;
            }
            if (deep == nullptr) {
                if (crossesAsLegacyPeer(toplevel, value)) {
                    out->setObject(static_cast<BoundEventDispatcherObject*>(object)->legacyPeer());
                    return;
                }
                ScriptObject* wrapper = playerOf(core)->newScriptObject(0);
                wrapper->setNativeGCData(value);
                *out = ScriptAtom::ofObject(wrapper);
                return;
            }
            Nerith::checkNativeStack(core, toplevel);
            if (void* done = deep->copies->get(object)) {
                *out = ScriptAtom::ofObject(static_cast<ScriptObject*>(done));
                return;
            }
            *out = ScriptAtom::ofObject(copyToLegacy(toplevel, object, deep));
            return;
        }
        case Nerith::kTagString:
            out->setStringRep(StringRep16::fromVmString(playerOf(core)->stringRecords(), Nerith::stringOf(value)));
            return;
        case Nerith::kTagNamespace:
            return;
        case Nerith::kTagUndefined:
            // With a record the word is a boxed float value.
            if (value != Nerith::kUndefinedValue)
                out->setDouble(playerOf(core), core->valueToNumber(value));
            return;
        case Nerith::kTagBoolean:
            out->setBool(Nerith::booleanOf(value));
            return;
        default:
            out->setDouble(playerOf(core), core->valueToNumber(value));
            return;
    }
}

}  // namespace

void atomToScriptAtom(ScriptAtom* out, PlayerToplevel* toplevel, Nerith::TaggedValue value,
                      TXgc::GCPointerHashtable* map) {
    if (map == nullptr) {
        toLegacy(out, toplevel, value, nullptr);
        return;
    }
    DeepConversion deep{map, {}};
    toLegacy(out, toplevel, value, &deep);
}

void atomToScriptAtomDeep(ScriptAtom* out, PlayerToplevel* toplevel, Nerith::TaggedValue value) {
    TXgc::GCPointerHashtable map;
    atomToScriptAtom(out, toplevel, value, &map);
}

Nerith::TaggedValue scriptAtomToAtom(Nerith::AvmCore* core, ScriptAtom value) {
    switch (value.kind()) {
        case ScriptAtom::kKindInteger:
        case ScriptAtom::kKindNumber:
            return core->doubleToValue(value.getNumber());
        case ScriptAtom::kKindString:
        case ScriptAtom::kKindName:
            return Nerith::stringValue(
                static_cast<PlayerAvmCore*>(core)->newStringFromStringRep16(value.stringRecord()));
        case ScriptAtom::kKindNull:
            return Nerith::kNullObjectValue;
        case ScriptAtom::kKindBoolean:
            return Nerith::booleanValue(value.booleanValue());
        default:
            return Nerith::kUndefinedValue;
    }
}

Nerith::TaggedValue scriptAtomToAtomDeep(PlayerToplevel* toplevel, ScriptAtom value) {
    TXgc::GCPointerHashtable map;
    DeepConversion deep{&map, {}};
    return deepToScript(toplevel, value, &deep);
}

}  // namespace PlayerScript
