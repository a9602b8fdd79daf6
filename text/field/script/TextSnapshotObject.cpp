#include "text/field/script/TextSnapshotObject.h"

#include <string>

#include "PlayerLibraryConstants.h"
#include "legacy/ScriptObject.h"
#include "net/stream/rtmp/TagRecordWriter.h"
#include "player/CorePlayer.h"
#include "player/script/PlayerAvmCore.h"
#include "player/script/PlayerToplevel.h"
#include "storage/amf/Amf0Serializer.h"
#include "storage/amf/script/Amf0ScriptCodec.h"
#include "vm/core/AvmCore.h"
#include "vm/library/NativeClassCreation.h"
#include "vm/strings/StringText.h"

namespace PlayerScript {

namespace {

namespace Abc = PlayerLibraryAbc;

// The script's end index is exclusive, the record's last index inclusive.
int32_t lastOf(int32_t endIndex) {
    return endIndex == INT32_MIN ? endIndex : endIndex - 1;
}

}  // namespace

TextSnapshotClass::TextSnapshotClass(Nerith::DispatchTable* classTable)
    : ClassClosure(classTable, Nerith::createNativeInstance<TextSnapshotObject>) {}

Nerith::ClassClosure* TextSnapshotClass::createClassClosure(Nerith::DispatchTable* classTable) {
    return Nerith::createNativeClassObject<TextSnapshotClass>(classTable);
}

Nerith::ScriptInstance* TextSnapshotObject::create(CorePlayer& player, Nerith::Toplevel* toplevel,
                                                   SObject& container) {
    std::unique_ptr<TextSnapshot> snapshot = TextSnapshot::create(player, container, true);
    if (snapshot == nullptr)
        return nullptr;
    auto* object = static_cast<TextSnapshotObject*>(
        static_cast<PlayerToplevel*>(toplevel)->playerClass(Abc::TextSnapshot::kClassId)->constructNoArguments());
    object->m_snapshot = std::move(snapshot);
    return object;
}

CorePlayer* TextSnapshotObject::player() {
    return PlayerAvmCore::getCorePlayerOfObject(this);
}

Nerith::String* TextSnapshotObject::newString(const std::u16string& text) {
    return core()->newStringUTF16(text.c_str(), int32_t(text.size()));
}

int32_t TextSnapshotObject::get_charCount() {
    return m_snapshot != nullptr ? m_snapshot->charCount() : 0;
}

int32_t TextSnapshotObject::findText(int32_t beginIndex, Nerith::String* textToFind, bool caseSensitive) {
    if (textToFind == nullptr)
        toplevel()->throwTypeErrorName(Nerith::kErrorNullParameter, "textToFind");
    if (m_snapshot == nullptr)
        return -1;
    const Nerith::UTF16Text pattern(textToFind);
    return m_snapshot->findText(beginIndex, std::u16string(pattern.units(), size_t(pattern.length())),
                                caseSensitive);
}

bool TextSnapshotObject::getSelected(int32_t beginIndex, int32_t endIndex) {
    CorePlayer* owner = player();
    return m_snapshot != nullptr && owner != nullptr && m_snapshot->getSelected(*owner, beginIndex, lastOf(endIndex));
}

void TextSnapshotObject::setSelected(int32_t beginIndex, int32_t endIndex, bool select) {
    if (CorePlayer* owner = player(); m_snapshot != nullptr && owner != nullptr)
        m_snapshot->setSelected(*owner, beginIndex, lastOf(endIndex), select);
}

Nerith::String* TextSnapshotObject::getSelectedText(bool includeLineEndings) {
    CorePlayer* owner = player();
    if (m_snapshot == nullptr || owner == nullptr)
        return newString(std::u16string());
    return newString(m_snapshot->getSelectedText(*owner, includeLineEndings));
}

Nerith::String* TextSnapshotObject::getText(int32_t beginIndex, int32_t endIndex, bool includeLineEndings) {
    CorePlayer* owner = player();
    if (m_snapshot == nullptr || owner == nullptr)
        return newString(std::u16string());
    return newString(m_snapshot->getText(*owner, beginIndex, endIndex, includeLineEndings));
}

double TextSnapshotObject::hitTestTextNearPos(double x, double y, double maxDistance) {
    CorePlayer* owner = player();
    if (m_snapshot == nullptr || owner == nullptr)
        return -1;
    return m_snapshot->hitTestTextNearPos(*owner, x, y, maxDistance);
}

void TextSnapshotObject::setSelectColor(uint32_t hexColor) {
    if (CorePlayer* owner = player(); m_snapshot != nullptr && owner != nullptr)
        m_snapshot->setSelectColor(*owner, 0xFF000000u | (hexColor & 0xFFFFFF));
}

Nerith::ScriptInstance* TextSnapshotObject::getTextRunInfo(int32_t beginIndex, int32_t endIndex) {
    CorePlayer* owner = player();
    if (m_snapshot == nullptr || owner == nullptr)
        return nullptr;
    ScriptObject* runs = owner->newArray(0);
    if (runs == nullptr || !m_snapshot->getTextRunInfo(*owner, beginIndex, lastOf(endIndex), runs))
        return nullptr;
    // Into the script VM as an AMF0 message would bring it.
    Amf0Serializer writer(owner, false);
    writer.writeValue(ScriptAtom::ofObject(runs), true);
    runs->setArrayLength(0, true);
    if (writer.outputError())
        return nullptr;
    TagRecordWriter bytes(writer.buffer().data(), writer.buffer().position());
    Amf0ScriptReader reader(toplevel(), bytes, writer.buffer().position());
    uint8_t marker = 0;
    const Nerith::TaggedValue value = reader.readAmf0TaggedValue(marker);
    return Nerith::isObjectValue(value) ? Nerith::scriptObjectOf(value) : nullptr;
}

}  // namespace PlayerScript
