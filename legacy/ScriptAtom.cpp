#include "legacy/ScriptAtom.h"

#include <cmath>

#include "legacy/LegacyHost.h"
#include "legacy/ScriptObject.h"
#include "legacy/ScriptObjectHandle.h"
#include "legacy/VariableBox.h"
#include "memory/GC.h"
#include "player/util/PlayerCString.h"
#include "player/util/StringRep16.h"
#include "player/util/ZarvoString.h"
#include "vm/numbers/MathUtils.h"

namespace {

ScriptAtom tagged(const void* record, ScriptAtom::Tag tag) {
    return ScriptAtom(reinterpret_cast<uintptr_t>(record) | tag);
}

// A new number record: 8 bytes of collected memory without pointers.
ScriptAtom boxedNumber(LegacyHost* host, double value) {
    auto* record = static_cast<double*>(host->collector()->alloc(sizeof(double), 0));
    *record = value;
    return tagged(record, ScriptAtom::kTagNumber);
}

}  // namespace

ScriptAtom ScriptAtom::ofString(StringRep16* record) {
    return tagged(record, kTagString);
}

ScriptAtom ScriptAtom::ofName(StringRep16* record) {
    return tagged(record, kTagName);
}

ScriptAtom ScriptAtom::ofObject(ScriptObject* object) {
    return tagged(object, kTagObject);
}

// ---- Inspection ----

ScriptAtom ScriptAtom::unwrapped() const {
    if (tag() != kTagBound)
        return *this;
    // An empty box word reads as undefined.
    return m_word > kTagMask ? box()->value() : undefined();
}

ScriptAtom::Kind ScriptAtom::kind() const {
    const ScriptAtom value = unwrapped();
    return value.tag() == kTagSpecial ? Kind(value.m_word & 31) : Kind(value.tag());
}

bool ScriptAtom::isName() const {
    const ScriptAtom value = unwrapped();
    return value.tag() == kTagName && value.m_word > kTagMask && !value.stringRecord()->isEmpty();
}

void* ScriptAtom::getPointer() const {
    return reinterpret_cast<void*>(unwrapped().m_word & ~kTagMask);
}

double ScriptAtom::getNumber() const {
    const ScriptAtom value = unwrapped();
    if (value.tag() == kTagNumber && value.m_word > kTagMask)
        return *static_cast<const double*>(value.getPointer());
    return double(int32_t(intptr_t(value.m_word) >> 3));
}

ScriptObject* ScriptAtom::objectValue() const {
    return kind() == kKindObject ? static_cast<ScriptObject*>(getPointer()) : nullptr;
}

StringRep16* ScriptAtom::stringRecord() const {
    return isString() ? static_cast<StringRep16*>(getPointer()) : nullptr;
}

ScriptObjectHandle* ScriptAtom::clipHandle() const {
    return kind() == kKindMovieClip ? static_cast<ScriptObjectHandle*>(getPointer()) : nullptr;
}

VariableBox* ScriptAtom::box() const {
    return tag() == kTagBound ? reinterpret_cast<VariableBox*>(m_word & ~kTagMask) : nullptr;
}

ScriptThread* ScriptAtom::getScriptThread() const {
    if (ScriptObjectHandle* handle = clipHandle()) {
        ScriptObject* object = handle->getScriptObject();
        return object != nullptr ? object->getScriptThread() : nullptr;
    }
    ScriptObject* object = objectValue();
    return object != nullptr ? object->getScriptThread() : nullptr;
}

ScriptAtom ScriptAtom::getBoundName() const {
    return m_word > kTagMask && tag() == kTagBound ? box()->name() : undefined();
}

char* ScriptAtom::toCStringCopy() const {
    StringRep16* record = stringRecord();
    char* text = record != nullptr ? record->toCStringCopy() : nullptr;
    return text != nullptr ? text : playerStrDup("");
}

char* ScriptAtom::toUtf8Copy() const {
    StringRep16* record = stringRecord();
    char* text = record != nullptr ? record->toUTF8Copy() : nullptr;
    return text != nullptr ? text : playerStrDup("");
}

// ---- Construction ----

void ScriptAtom::setInt(LegacyHost* host, int32_t value) {
    *this = fitsInteger(value) ? integer(value) : boxedNumber(host, value);
}

void ScriptAtom::setDouble(LegacyHost* host, double value) {
    // Truncated and saturated as the phone's conversion does (NaN gives 0),
    // then sign-extended from its low 29 bits: equal only when it fits.
    const int32_t truncated = Nerith::saturatingDoubleToInt32(value);
    const int32_t narrowed = int32_t(uint32_t(truncated) << 3) >> 3;
    if (double(narrowed) == value) {
        *this = integer(narrowed);
        return;
    }
    *this = boxedNumber(host, value);
}

void ScriptAtom::setCString(LegacyHost* host, const char* text, int swfVersion) {
    if (text == nullptr && swfVersion <= 5)
        return;
    *this = ofString(StringRep16::fromCString(host->stringRecords(), text, swfVersion));
}

void ScriptAtom::setZarvoString(LegacyHost* host, const ZarvoString& text, int swfVersion) {
    setCString(host, text.c_str(), swfVersion);
}

void ScriptAtom::setObject(ScriptObject* object) {
    if (object == nullptr || !object->mayBeAccessed()) {
        setUndefined();
        return;
    }
    if (ScriptThread* timeline = object->getScriptThread()) {
        setMovieClip(timeline);
        return;
    }
    *this = ofObject(object);
}

void ScriptAtom::setMovieClip(ScriptThread* timeline) {
    // A timeline is a record of the host's collector.
    ScriptObject* object = hostOf(timeline)->clipObjectOf(timeline);
    *this = tagged(object->getScriptObjectHandle(), kTagMovieClip);
}

void ScriptAtom::setNewObject(LegacyHost* host) {
    setObject(host->newPlainObject(0));
}

void ScriptAtom::setNewArray(LegacyHost* host) {
    setObject(host->newArrayObject(0));
}

// ---- Bound values ----

void ScriptAtom::setBoundName(LegacyHost* host, ScriptAtom name) {
    if (name.kind() == kKindName) {
        *this = tagged(VariableBox::create(host, name, unwrapped()), kTagBound);
        return;
    }
    if (tag() == kTagBound)
        *this = unwrapped();
}
