// The font the text fuzz targets lay out with: a box for every printable
// ASCII code and U+00A0, with two kerning pairs.
#pragma once

class ScriptPlayer;

namespace playerfuzz {

constexpr const char* kFuzzFontFace = "Box";

// Defines the font in the movie, as its DefineFont3 tag would.
void defineTextFuzzFont(ScriptPlayer* movie);

}  // namespace playerfuzz
