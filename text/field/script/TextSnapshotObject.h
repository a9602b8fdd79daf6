// TextSnapshotClass and TextSnapshotObject: the engine side of
// zarvo.text.TextSnapshot. The object owns the snapshot record of its
// container; each native converts its arguments and the record's answer.
#pragma once

#include <cstdint>
#include <memory>

#include "display/TextSnapshot.h"
#include "vm/objects/ClassClosure.h"
#include "vm/objects/ScriptInstance.h"

class CorePlayer;

namespace Nerith {
class String;
}

namespace PlayerScript {

class TextSnapshotClass final : public Nerith::ClassClosure {
public:
    explicit TextSnapshotClass(Nerith::DispatchTable* classTable);
    static Nerith::ClassClosure* createClassClosure(Nerith::DispatchTable* classTable);
};

class TextSnapshotObject final : public Nerith::ScriptInstance {
public:
    using Nerith::ScriptInstance::ScriptInstance;
    // The record goes without clearing the selections: the texts may be
    // collected in the same sweep.
    ~TextSnapshotObject() override = default;

    // The player's snapshot of the container; null when it has none.
    static Nerith::ScriptInstance* create(CorePlayer& player, Nerith::Toplevel* toplevel, SObject& container);

    // ---- Natives ----
    int32_t get_charCount();
    int32_t findText(int32_t beginIndex, Nerith::String* textToFind, bool caseSensitive);
    bool getSelected(int32_t beginIndex, int32_t endIndex);
    void setSelected(int32_t beginIndex, int32_t endIndex, bool select);
    Nerith::String* getSelectedText(bool includeLineEndings);
    Nerith::String* getText(int32_t beginIndex, int32_t endIndex, bool includeLineEndings);
    double hitTestTextNearPos(double x, double y, double maxDistance);
    void setSelectColor(uint32_t hexColor);
    // The record's legacy array of run objects, brought into the script VM
    // by an AMF0 round trip; null when the record made none.
    Nerith::ScriptInstance* getTextRunInfo(int32_t beginIndex, int32_t endIndex);

private:
    CorePlayer* player();
    Nerith::String* newString(const std::u16string& text);

    std::unique_ptr<TextSnapshot> m_snapshot;
};

}  // namespace PlayerScript
