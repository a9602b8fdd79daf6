#include "text/field/script/TextRendererClass.h"

#include <cstring>

#include "PlayerLibraryConstants.h"
#include "content/ScriptPlayer.h"
#include "display/DisplayList.h"
#include "display/SObject.h"
#include "player/CorePlayer.h"
#include "player/script/PlayerAvmCore.h"
#include "player/script/PlayerErrorIds.h"
#include "player/script/PlayerToplevel.h"
#include "text/field/glyph/CsmTables.h"
#include "text/field/glyph/GlyphEngine.h"
#include "text/field/glyph/MovieCsmTables.h"
#include "text/field/script/FontObject.h"
#include "vm/core/AvmCore.h"
#include "vm/errors/ErrorIds.h"
#include "vm/exec/CompiledBodySlots.h"
#include "vm/library/NativeClassCreation.h"
#include "vm/library/collections/ArrayObject.h"
#include "vm/strings/StringText.h"

namespace PlayerScript {

namespace {

namespace CsmSlots = PlayerLibraryAbc::CSMSettings::Instance;
constexpr auto kFontSize = Nerith::slotField<double>(CsmSlots::kAnchor, CsmSlots::Offset::fontSize);
constexpr auto kInsideCutoff = Nerith::slotField<double>(CsmSlots::kAnchor, CsmSlots::Offset::insideCutoff);
constexpr auto kOutsideCutoff = Nerith::slotField<double>(CsmSlots::kAnchor, CsmSlots::Offset::outsideCutoff);

constexpr int32_t kOverrideUnset = 999;
constexpr int32_t kOverrideOn = 1;

CorePlayer* playerOf(Nerith::ClassClosure* cls) {
    return static_cast<PlayerAvmCore*>(cls->core())->player();
}

int32_t styleOf(Nerith::String* fontStyle) {
    if (Nerith::UTF8Text::equals(fontStyle, "bold"))
        return kCsmBold;
    if (Nerith::UTF8Text::equals(fontStyle, "italic"))
        return kCsmItalic;
    return Nerith::UTF8Text::equals(fontStyle, "boldItalic") ? kCsmBoldItalic : kCsmNormal;
}

}  // namespace

TextRendererClass::TextRendererClass(Nerith::DispatchTable* classTable) : ClassClosure(classTable) {}

Nerith::ClassClosure* TextRendererClass::createClassClosure(Nerith::DispatchTable* classTable) {
    return Nerith::createNativeClassObject<TextRendererClass>(classTable);
}

Nerith::String* TextRendererClass::get_antiAliasType() {
    const ScriptPlayer* root = playerOf(this)->rootPlayer();
    const int32_t value = root != nullptr ? root->antiAliasOverride() : kOverrideUnset;
    return core()->internCString(value == kOverrideUnset ? "default" : value == kOverrideOn ? "on" : "off");
}

void TextRendererClass::set_antiAliasType(Nerith::String* value) {
    if (value == nullptr)
        toplevel()->throwTypeErrorName(Nerith::kErrorNullParameter, "antialiasType");
    if (ScriptPlayer* root = playerOf(this)->rootPlayer())
        root->setAntiAliasOverride(Nerith::UTF8Text::equals(value, "on")        ? kOverrideOn
                                   : Nerith::UTF8Text::equals(value, "default") ? kOverrideUnset
                                                              : 0);
}

int32_t TextRendererClass::get_maxLevel() {
    return GlyphEngine::get(playerOf(this))->maxLevel();
}

void TextRendererClass::set_maxLevel(int32_t value) {
    GlyphEngine::get(playerOf(this))->setMaxLevel(value);
}

Nerith::String* TextRendererClass::get_displayMode() {
    return core()->internCString("crt");
}

void TextRendererClass::set_displayMode(Nerith::String* value) {
    if (value != nullptr)
        core()->internString(value);
}

void TextRendererClass::setAdvancedAntiAliasingTable(Nerith::String* fontName, Nerith::String* fontStyle,
                                                     Nerith::String* colorType,
                                                     Nerith::ScriptInstance* table) {
    if (fontName == nullptr)
        toplevel()->throwTypeErrorName(Nerith::kErrorNullParameter, "fontName");
    if (fontStyle == nullptr)
        toplevel()->throwTypeErrorName(Nerith::kErrorNullParameter, "fontStyle");
    if (colorType == nullptr)
        toplevel()->throwTypeErrorName(Nerith::kErrorNullParameter, "colorType");
    if (table == nullptr)
        toplevel()->throwTypeErrorName(Nerith::kErrorNullParameter, "advancedAntiAliasingTable");
    PlayerToplevel* top = PlayerToplevel::of(this);
    CorePlayer* player = playerOf(this);
    ScriptPlayer* root = player->rootPlayer();
    ScriptPlayer* content = root != nullptr && root->getSwfVersion() < 10 ? root : runningContentOrRoot(top);
    if (content == nullptr)
        return;
    auto* rows = static_cast<Nerith::ArrayObject*>(table);
    Nerith::ClassClosure* settingsClass = top->playerClass(PlayerLibraryAbc::CSMSettings::kClassId);
    const uint32_t count = rows->getLength();
    for (uint32_t i = 0; i < count; i++) {
        if (!settingsClass->isInstance(rows->getIndexedProperty(i)))
            top->throwArgumentError(kErrorParameterOfWrongType, top->errorArg("4"),
                                    top->errorArg("CSMSettings"));
    }
    const int32_t type = Nerith::UTF8Text::equals(colorType, "light") ? kCsmLight : kCsmDark;
    CsmTable& target =
        movieCsmTables(*content).replace(Nerith::UTF8Text(fontName).c_str(), styleOf(fontStyle));
    for (uint32_t i = 0; i < count; i++) {
        Nerith::ScriptInstance* row = Nerith::scriptObjectOf(rows->getIndexedProperty(i));
        target.rows.push_back({float(kFontSize.get(row)), type, float(kInsideCutoff.get(row)),
                               float(kOutsideCutoff.get(row)), 1.0f, 0, 0});
    }
    // Every text is drawn again with the new table.
    if (DisplayList* list = player->displayList(); list != nullptr && list->root() != nullptr)
        list->root()->setDirty(1);
}

}  // namespace PlayerScript
