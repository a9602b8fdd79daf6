// The description of the game's content (assets/*.symbols): the stage, the
// symbols with their pieces, and the sounds, read from a small line-based
// text. Units are the stage's (pixels); colours are #RRGGBB or #AARRGGBB.
//
//   stage WIDTH HEIGHT RATE BACKGROUND
//   document CLASS              the root timeline's class
//   symbol CLASS ... end        a sprite bound to CLASS
//   clip NAME X Y ... end       a named child sprite, inside a symbol or clip
//   rect X Y W H COLOR [radius R] [line WIDTH COLOR]
//   text NAME X Y W H FONT SIZE COLOR left|center|right "TEXT"   (NAME "-": none)
//   button NAME X Y W H COLOR FONT SIZE TEXTCOLOR "LABEL"
//   sound CLASS tone FROM_HZ TO_HZ SECONDS   an ADPCM effect, a swept tone
//   sound CLASS mp3 KEY                      the MP3 file given for KEY
// '#' at the start of a line begins a comment.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace SwfGen::content {

class SourceError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct RectPiece {
    int32_t x = 0, y = 0, width = 0, height = 0;
    uint32_t color = 0;
    int32_t radius = 0;
    int32_t lineWidth = 0;
    uint32_t lineColor = 0;
};

struct TextPiece {
    std::string name;  // empty: unnamed
    int32_t x = 0, y = 0, width = 0, height = 0;
    std::string font;
    int32_t size = 0;
    uint32_t color = 0;
    std::string align;
    std::string text;
};

struct ButtonPiece {
    std::string name;
    int32_t x = 0, y = 0, width = 0, height = 0;
    uint32_t color = 0;
    std::string font;
    int32_t size = 0;
    uint32_t textColor = 0;
    std::string label;
};

// A sprite's pieces in drawing order, bottom first.
struct ClipPiece;
struct Piece {
    enum class Kind { Rect, Text, Button, Clip } kind;
    RectPiece rect;
    TextPiece text;
    ButtonPiece button;
    std::vector<ClipPiece> clip;  // one element for a clip
};

struct ClipPiece {
    std::string name;  // a symbol's class, or a child's instance name
    int32_t x = 0, y = 0;
    std::vector<Piece> pieces;
};

struct SoundSource {
    std::string className;
    enum class Kind { Tone, Mp3 } kind;
    double fromHz = 0, toHz = 0, seconds = 0;
    std::string key;
};

struct StageSource {
    int32_t width = 0, height = 0;
    int32_t rate = 0;
    uint32_t background = 0;
};

struct ContentSource {
    StageSource stage;
    std::string documentClass;
    std::vector<ClipPiece> symbols;
    std::vector<SoundSource> sounds;
};

// Reads a description; `file` names it in errors ("file:line: message").
ContentSource readContentSource(const std::string& text, const std::string& file);

}  // namespace SwfGen::content
