// Which font a FontDescription stands for: the names of its list tried in
// order, embedded or on the device, else the engine's built-in font.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "memory/GCList.h"

class ScriptPlayer;
struct SfntFont;

namespace PlayerScript {

class FontDescriptionObject;
class PlayerToplevel;

// The names of a comma-separated list to try, in order: spaces before a
// name are dropped, and before its comma too (the last name keeps trailing
// spaces); an empty name ends the list, so what follows it is never tried.
std::vector<std::string> fontNameCandidates(std::string_view list);

// The first font of the description's list that is found; the engine's
// built-in font when none is. Never null.
SfntFont* findFontForDescription(PlayerToplevel* toplevel, FontDescriptionObject* description);

// The content that owns an embedded layout font joins `owners` (once), so
// that the font lives as long as what lays glyphs out with it; other fonts
// are the engine's.
void keepFontOwner(TXgc::GCList<ScriptPlayer>& owners, SfntFont* font);

}  // namespace PlayerScript
