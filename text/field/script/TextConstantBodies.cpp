// The constant classes of the text package: each stores its strings in its
// class initializer and has no other behaviour.
#include "PlayerLibraryConstants.h"
#include "PlayerLibraryGlue.h"
#include "player/script/EnumerationClasses.h"
#include "vm/exec/CompiledBody.h"

namespace PlayerScript::PlayerLibraryAbc::Compiled {

ENUMERATION_CLASS_BODIES(AntiAliasType, StringConstant, {Offset::NORMAL, "normal"}, {Offset::ADVANCED, "advanced"})
ENUMERATION_CLASS_BODIES(AutoCapitalize, StringConstant, {Offset::NONE, "none"}, {Offset::WORD, "word"}, {Offset::SENTENCE, "sentence"}, {Offset::ALL, "all"})
ENUMERATION_CLASS_BODIES(FontStyle, StringConstant, {Offset::REGULAR, "regular"}, {Offset::BOLD, "bold"}, {Offset::ITALIC, "italic"}, {Offset::BOLD_ITALIC, "boldItalic"})
ENUMERATION_CLASS_BODIES(FontType, StringConstant, {Offset::EMBEDDED, "embedded"}, {Offset::EMBEDDED_CFF, "embeddedCFF"}, {Offset::DEVICE, "device"})
ENUMERATION_CLASS_BODIES(GridFitType, StringConstant, {Offset::NONE, "none"}, {Offset::PIXEL, "pixel"}, {Offset::SUBPIXEL, "subpixel"})
ENUMERATION_CLASS_BODIES(ReturnKeyLabel, StringConstant, {Offset::DEFAULT, "default"}, {Offset::DONE, "done"}, {Offset::GO, "go"}, {Offset::NEXT, "next"}, {Offset::SEARCH, "search"})
ENUMERATION_CLASS_BODIES(SoftKeyboardType, StringConstant, {Offset::DEFAULT, "default"}, {Offset::PUNCTUATION, "punctuation"}, {Offset::URL, "url"}, {Offset::NUMBER, "number"}, {Offset::CONTACT, "contact"}, {Offset::EMAIL, "email"})
ENUMERATION_CLASS_BODIES(TextColorType, StringConstant, {Offset::DARK_COLOR, "dark"}, {Offset::LIGHT_COLOR, "light"})
ENUMERATION_CLASS_BODIES(TextDisplayMode, StringConstant, {Offset::LCD, "lcd"}, {Offset::CRT, "crt"}, {Offset::DEFAULT, "default"})
ENUMERATION_CLASS_BODIES(TextFieldAutoSize, StringConstant, {Offset::NONE, "none"}, {Offset::LEFT, "left"}, {Offset::CENTER, "center"}, {Offset::RIGHT, "right"})
ENUMERATION_CLASS_BODIES(TextFieldType, StringConstant, {Offset::INPUT, "input"}, {Offset::DYNAMIC, "dynamic"})
ENUMERATION_CLASS_BODIES(TextFormatAlign, StringConstant, {Offset::LEFT, "left"}, {Offset::CENTER, "center"}, {Offset::RIGHT, "right"}, {Offset::JUSTIFY, "justify"}, {Offset::START, "start"}, {Offset::END, "end"})
ENUMERATION_CLASS_BODIES(TextFormatDisplay, StringConstant, {Offset::INLINE, "inline"}, {Offset::BLOCK, "block"})
ENUMERATION_CLASS_BODIES(TextInteractionMode, StringConstant, {Offset::NORMAL, "normal"}, {Offset::SELECTION, "selection"})

}  // namespace PlayerScript::PlayerLibraryAbc::Compiled
