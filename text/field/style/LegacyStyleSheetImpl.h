// LegacyStyleSheetImpl: the style sheet of a legacy content's field: a
// legacy script object whose "_styles" member holds one legacy TextFormat
// object per style name. Holds its object by a counted reference.
#pragma once

#include <cstdint>

#include "memory/RCMember.h"
#include "text/field/style/StyleSheetImpl.h"

class ScriptObject;

namespace TXgc {
class GC;
}

class LegacyStyleSheetImpl final : public StyleSheetImpl {
public:
    // The native kind of legacy TextFormat objects, whose native data is
    // their format record.
    static constexpr uint8_t kTextFormatKind = 18;

    static LegacyStyleSheetImpl* create(TXgc::GC* gc, ScriptObject* object);
    ScriptObject* scriptObject() const { return m_object.value(); }
    ScriptObject* legacyObject() const override { return scriptObject(); }
    // The format record of the TextFormat object "_styles" holds under the
    // key; null when either is missing or of another kind.
    const TextFormatData* lookup(const char* key) override;

private:
    explicit LegacyStyleSheetImpl(ScriptObject* object) : m_object(object) {}

    TXgc::RCMember<ScriptObject> m_object;
};
