#include "text/engine/script/FontResolution.h"

#include "content/FontCharacter.h"
#include "content/ScriptPlayer.h"
#include "player/script/PlayerToplevel.h"
#include "text/engine/FontEngineContext.h"
#include "text/engine/layout/DeviceFonts.h"
#include "text/engine/script/FontDescriptionObject.h"
#include "text/engine/script/TextEngineSupport.h"
#include "text/field/device/DeviceFontNames.h"
#include "text/field/script/FontObject.h"
#include "vm/core/AvmCore.h"
#include "vm/strings/VmString.h"
#include "vm/errors/ErrorIds.h"
#include "vm/strings/StringText.h"

namespace PlayerScript {

namespace {

SfntFont* findDeviceFontNamed(Nerith::AvmCore* core, FontEngineContext* context, const std::string& name,
                              bool bold, bool italic) {
    const std::string family = mapEngineDeviceFontName(name);
    const Nerith::UTF16Text units(core->newStringUTF8(family.c_str()));
    const DeviceFontRequest request{reinterpret_cast<const uint16_t*>(units.units()), uint32_t(units.length()),
                                    bold ? 1 : 0, italic ? 1 : 0};
    FontError status = 0;
    return findDeviceFont(&status, context->deviceFontCache(), &request);
}

}  // namespace

std::vector<std::string> fontNameCandidates(std::string_view list) {
    std::vector<std::string> names;
    size_t at = 0;
    while (true) {
        while (at < list.size() && list[at] == ' ')
            at++;
        const size_t comma = list.find(',', at);
        size_t end = comma == std::string_view::npos ? list.size() : comma;
        if (comma != std::string_view::npos) {
            while (end > at && list[end - 1] == ' ')
                end--;
        }
        if (end == at)
            return names;
        names.emplace_back(list.substr(at, end - at));
        if (comma == std::string_view::npos)
            return names;
        at = comma + 1;
    }
}

SfntFont* findFontForDescription(PlayerToplevel* toplevel, FontDescriptionObject* description) {
    FontEngineContext* context = getFontEngineContext();
    const Nerith::UTF8Text list(description->fontNameValue());
    for (const std::string& name : fontNameCandidates(list.c_str())) {
        if (description->lookup() == FontDescriptionObject::kLookupEmbeddedCFF) {
            ScriptPlayer* content = runningContentOrRoot(toplevel);
            const uint8_t style = uint8_t((description->bold() ? 1 : 0) | (description->italic() ? 2 : 0));
            // The content's own DefineFont4 fonts of the style, then those
            // script registered by class.
            FontCharacter* character =
                content != nullptr ? content->findFontCharacter(name.c_str(), style, false, true) : nullptr;
            if (SfntFont* font = character != nullptr ? character->textEngineFont() : nullptr)
                return font;
            continue;
        }
        if (SfntFont* font = findDeviceFontNamed(toplevel->core(), context, name, description->bold(), description->italic()))
            return font;
    }
    FontError status = 0;
    SfntFont* fallback = context->builtInFont(&status);
    raiseFontEngineError(status, toplevel);
    return fallback;
}

void keepFontOwner(TXgc::GCList<ScriptPlayer>& owners, SfntFont* font) {
    FontCharacter* character = FontCharacter::ofTextEngineFont(font);
    ScriptPlayer* owner = character != nullptr ? character->movie() : nullptr;
    if (owner != nullptr && owners.indexOf(owner) < 0)
        owners.add(owner);
}

}  // namespace PlayerScript
