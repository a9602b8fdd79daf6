// The player's string values: interning, and the conversions of legacy
// values to interned text.
#include <cstdio>

#include "content/ScriptPlayer.h"
#include "player/util/NumberText.h"
#include "legacy/ScriptObject.h"
#include "memory/SystemMalloc.h"
#include "player/CorePlayer.h"
#include "player/util/StringRep16.h"

namespace {

// Which version's text rules apply to 8-bit text made into a value.
int versionOf(ScriptPlayer* movie) {
    return movie != nullptr ? movie->getSwfVersion() : ScriptPlayer::kUnknownSwfVersion;
}

// A record whose encoding mark fits the version: legacy-encoded text before
// SWF 6, UTF-16 from 6 on.
bool fitsVersion(StringRep16* record, int swfVersion) {
    return record->isLegacy() == (swfVersion < 6);
}

}  // namespace

ScriptAtom CorePlayer::internName(StringRep16* text) {
    return ScriptAtom::ofName(m_names.intern(text));
}

ScriptAtom CorePlayer::internString(const char16_t* text) {
    return ScriptAtom::ofName(m_names.internUTF16(text));
}

ScriptAtom CorePlayer::newStringAtom(const char* text) {
    return ScriptAtom::ofString(StringRep16::fromCString(m_names, text, versionOf(m_versionPlayer)));
}

ScriptAtom CorePlayer::cStringToStringAtom(const char* text, int swfVersion) {
    if (text == nullptr || text[0] == 0)
        return m_internedNames[kNameEmpty];
    return internName(StringRep16::fromCString(m_names, text, swfVersion));
}

ScriptAtom CorePlayer::intToStringAtom(int32_t value) {
    StringRep16** slot = m_numberStrings.slotFor(value);
    if (slot != nullptr && *slot != nullptr)
        return ScriptAtom::ofName(*slot);
    char text[16];
    std::snprintf(text, sizeof text, "%d", value);
    const ScriptAtom name = cStringToStringAtom(text, getContentVersion());
    if (slot != nullptr)
        *slot = name.stringRecord();
    return name;
}

ScriptAtom CorePlayer::doubleToStringAtom(double value) {
    char* text = numberToCString(value);
    const ScriptAtom name = cStringToStringAtom(text, getContentVersion());
    TXgc::systemFree(text);
    return name;
}

ScriptAtom CorePlayer::toStringAtom(ScriptAtom value) {
    const ScriptAtom atom = value.unwrapped();
    switch (atom.kind()) {
        case ScriptAtom::kKindName:
            return atom;
        case ScriptAtom::kKindInteger:
            return intToStringAtom(atom.integerValue());
        case ScriptAtom::kKindNumber:
            return doubleToStringAtom(atom.getNumber());
        case ScriptAtom::kKindUndefined:
            return m_internedNames[isCaseSensitive() ? kNameUndefined : kNameEmpty];
        case ScriptAtom::kKindNull:
            return m_internedNames[kNameNull];
        case ScriptAtom::kKindBoolean:
            return m_internedNames[atom.booleanValue() ? kNameTrue : kNameFalse];
        case ScriptAtom::kKindString:
            return internName(atom.stringRecord());
        default: {
            char* text = atomToCString(atom);
            const ScriptAtom name = cStringToStringAtom(text, getContentVersion());
            TXgc::systemFree(text);
            return name;
        }
    }
}

StringRep16* CorePlayer::atomToStringRep(ScriptAtom value) {
    const ScriptAtom atom = value.unwrapped();
    const int version = getContentVersion();
    StringRep16* record = nullptr;
    if (atom.kind() == ScriptAtom::kKindInteger)
        record = m_numberStrings.cached(atom.integerValue());
    else if (atom.isString())
        record = atom.stringRecord();
    if (record != nullptr && !record->isEmpty() && fitsVersion(record, version))
        return record;
    char* text = atomToCString(atom);
    if (text == nullptr)
        return m_emptyString;
    record = StringRep16::fromCString(m_names, text, version);
    TXgc::systemFree(text);
    return record;
}
