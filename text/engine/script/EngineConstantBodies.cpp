// The constant classes of the text engine's package: each stores its
// strings in its class initializer and has no other behaviour.
#include "PlayerLibraryConstants.h"
#include "PlayerLibraryGlue.h"
#include "player/script/EnumerationClasses.h"
#include "vm/exec/CompiledBody.h"

namespace PlayerScript::PlayerLibraryAbc::Compiled {

ENUMERATION_CLASS_BODIES(BreakOpportunity, StringConstant, {Offset::AUTO, "auto"}, {Offset::ANY, "any"}, {Offset::NONE, "none"}, {Offset::ALL, "all"})
ENUMERATION_CLASS_BODIES(CFFHinting, StringConstant, {Offset::NONE, "none"}, {Offset::HORIZONTAL_STEM, "horizontalStem"})
ENUMERATION_CLASS_BODIES(DigitCase, StringConstant, {Offset::DEFAULT, "default"}, {Offset::LINING, "lining"}, {Offset::OLD_STYLE, "oldStyle"})
ENUMERATION_CLASS_BODIES(DigitWidth, StringConstant, {Offset::DEFAULT, "default"}, {Offset::PROPORTIONAL, "proportional"}, {Offset::TABULAR, "tabular"})
ENUMERATION_CLASS_BODIES(FontLookup, StringConstant, {Offset::DEVICE, "device"}, {Offset::EMBEDDED_CFF, "embeddedCFF"})
ENUMERATION_CLASS_BODIES(FontPosture, StringConstant, {Offset::NORMAL, "normal"}, {Offset::ITALIC, "italic"})
ENUMERATION_CLASS_BODIES(FontWeight, StringConstant, {Offset::NORMAL, "normal"}, {Offset::BOLD, "bold"})
ENUMERATION_CLASS_BODIES(JustificationStyle, StringConstant, {Offset::PUSH_IN_KINSOKU, "pushInKinsoku"}, {Offset::PUSH_OUT_ONLY, "pushOutOnly"}, {Offset::PRIORITIZE_LEAST_ADJUSTMENT, "prioritizeLeastAdjustment"})
ENUMERATION_CLASS_BODIES(Kerning, StringConstant, {Offset::ON, "on"}, {Offset::OFF, "off"}, {Offset::AUTO, "auto"})
ENUMERATION_CLASS_BODIES(LigatureLevel, StringConstant, {Offset::NONE, "none"}, {Offset::MINIMUM, "minimum"}, {Offset::COMMON, "common"}, {Offset::UNCOMMON, "uncommon"}, {Offset::EXOTIC, "exotic"})
ENUMERATION_CLASS_BODIES(LineJustification, StringConstant, {Offset::UNJUSTIFIED, "unjustified"}, {Offset::ALL_BUT_LAST, "allButLast"}, {Offset::ALL_INCLUDING_LAST, "allIncludingLast"}, {Offset::ALL_BUT_MANDATORY_BREAK, "allButMandatoryBreak"})
ENUMERATION_CLASS_BODIES(RenderingMode, StringConstant, {Offset::NORMAL, "normal"}, {Offset::CFF, "cff"})
ENUMERATION_CLASS_BODIES(TabAlignment, StringConstant, {Offset::START, "start"}, {Offset::CENTER, "center"}, {Offset::END, "end"}, {Offset::DECIMAL, "decimal"})
ENUMERATION_CLASS_BODIES(TextBaseline, StringConstant, {Offset::ROMAN, "roman"}, {Offset::ASCENT, "ascent"}, {Offset::DESCENT, "descent"}, {Offset::IDEOGRAPHIC_TOP, "ideographicTop"}, {Offset::IDEOGRAPHIC_CENTER, "ideographicCenter"}, {Offset::IDEOGRAPHIC_BOTTOM, "ideographicBottom"}, {Offset::USE_DOMINANT_BASELINE, "useDominantBaseline"})
ENUMERATION_CLASS_BODIES(TextLineCreationResult, StringConstant, {Offset::SUCCESS, "success"}, {Offset::EMERGENCY, "emergency"}, {Offset::COMPLETE, "complete"}, {Offset::INSUFFICIENT_WIDTH, "insufficientWidth"})
ENUMERATION_CLASS_BODIES(TextLineValidity, StringConstant, {Offset::VALID, "valid"}, {Offset::POSSIBLY_INVALID, "possiblyInvalid"}, {Offset::INVALID, "invalid"}, {Offset::STATIC, "static"})
ENUMERATION_CLASS_BODIES(TextRotation, StringConstant, {Offset::ROTATE_0, "rotate0"}, {Offset::ROTATE_90, "rotate90"}, {Offset::ROTATE_180, "rotate180"}, {Offset::ROTATE_270, "rotate270"}, {Offset::AUTO, "auto"})
ENUMERATION_CLASS_BODIES(TypographicCase, StringConstant, {Offset::DEFAULT, "default"}, {Offset::TITLE, "title"}, {Offset::CAPS, "caps"}, {Offset::SMALL_CAPS, "smallCaps"}, {Offset::UPPERCASE, "uppercase"}, {Offset::LOWERCASE, "lowercase"}, {Offset::CAPS_AND_SMALL_CAPS, "capsAndSmallCaps"})

}  // namespace PlayerScript::PlayerLibraryAbc::Compiled
