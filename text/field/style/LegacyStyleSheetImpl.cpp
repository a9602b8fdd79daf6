#include "text/field/style/LegacyStyleSheetImpl.h"

#include "legacy/AuxiliaryData.h"
#include "legacy/ScriptMember.h"
#include "legacy/ScriptObject.h"

namespace {

ScriptObject* objectMember(ScriptObject* object, const char* name) {
    ScriptMember* member = object != nullptr ? object->findMemberByName(name) : nullptr;
    if (member == nullptr)
        return nullptr;
    const ScriptAtom value = member->value;
    return value.isObject() ? value.objectValue() : nullptr;
}

}  // namespace

LegacyStyleSheetImpl* LegacyStyleSheetImpl::create(TXgc::GC* gc, ScriptObject* object) {
    return new (gc, kAllocFlags) LegacyStyleSheetImpl(object);
}

const TextFormatData* LegacyStyleSheetImpl::lookup(const char* key) {
    ScriptObject* style = objectMember(objectMember(m_object.value(), "_styles"), key);
    if (style == nullptr || style->kind() != kTextFormatKind)
        return nullptr;
    const AuxiliaryData* data = style->auxiliaryData();
    return data != nullptr ? static_cast<const TextFormatData*>(data->nativeData()) : nullptr;
}
