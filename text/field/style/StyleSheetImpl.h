// StyleSheetImpl: what a text field asks of the style sheet attached to it:
// the style of a lower-cased tag name, ".class" name or hyperlink state.
// Collected; the field that holds it keeps it alive.
#pragma once

#include "memory/GCObject.h"

class ScriptObject;
struct TextFormatData;

class StyleSheetImpl : public TXgc::GCObject {
public:
    static constexpr int kAllocFlags = TXgc::gcFlagZero | TXgc::gcFlagHasPointers | TXgc::gcFlagFinalize;

    virtual ~StyleSheetImpl() = default;
    // Null when the sheet has no such style.
    virtual const TextFormatData* lookup(const char* key) = 0;
    // The legacy StyleSheet object the sheet is attached from; none for a
    // script StyleSheet.
    virtual ScriptObject* legacyObject() const { return nullptr; }
};
