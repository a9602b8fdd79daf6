// The string properties of the text engine's classes store small codes: the
// tables from each accepted name to its code, and the setter's checks (null
// raises TypeError 2007, a name outside the table ArgumentError 2008, both
// naming the property). Names compare exactly, case and all.
#pragma once

#include <cstdint>
#include <initializer_list>

namespace Nerith {
class String;
class Toplevel;
class AvmCore;
}  // namespace Nerith

namespace PlayerScript::textengine {

struct EnumerationName {
    const char* name;
    int32_t code;
};
using EnumerationTable = std::initializer_list<EnumerationName>;

// The baseline codes: the six baselines of a font in the order the layout
// engine indexes them; "useDominantBaseline" only for alignment.
inline constexpr EnumerationTable kBaselineNames = {
    {"ideographicTop", 0}, {"ideographicCenter", 1}, {"ideographicBottom", 2}, {"roman", 3},
    {"ascent", 4},         {"descent", 5},           {"useDominantBaseline", 6}};
inline constexpr EnumerationTable kDominantBaselineNames = {{"ideographicTop", 0},    {"ideographicCenter", 1},
                                                            {"ideographicBottom", 2}, {"roman", 3},
                                                            {"ascent", 4},            {"descent", 5}};
// Quarter turns counted counter-clockwise: two rotations add modulo 4.
inline constexpr EnumerationTable kRotationNames = {
    {"rotate0", 0}, {"rotate270", 1}, {"rotate180", 2}, {"rotate90", 3}, {"auto", 4}};
inline constexpr EnumerationTable kFixedRotationNames = {
    {"rotate0", 0}, {"rotate270", 1}, {"rotate180", 2}, {"rotate90", 3}};
inline constexpr EnumerationTable kKerningNames = {{"off", 0}, {"on", 1}, {"auto", 2}};
inline constexpr EnumerationTable kBreakOpportunityNames = {{"auto", 0}, {"none", 1}, {"any", 2}, {"all", 3}};
inline constexpr EnumerationTable kDigitCaseNames = {{"default", 0}, {"lining", 1}, {"oldStyle", 2}};
inline constexpr EnumerationTable kDigitWidthNames = {{"default", 0}, {"proportional", 1}, {"tabular", 2}};
// A growing bit mask: each level forms the ligatures of the ones below.
inline constexpr EnumerationTable kLigatureLevelNames = {
    {"none", 0}, {"minimum", 1}, {"common", 3}, {"uncommon", 7}, {"exotic", 15}};
inline constexpr EnumerationTable kTypographicCaseNames = {
    {"default", 0},   {"title", 1},     {"caps", 2},
    {"smallCaps", 3}, {"uppercase", 4}, {"lowercase", 5}, {"capsAndSmallCaps", 6}};
inline constexpr EnumerationTable kRenderingModeNames = {{"cff", 0}, {"normal", 1}};
inline constexpr EnumerationTable kFontLookupNames = {{"device", 0}, {"embeddedCFF", 1}};
inline constexpr EnumerationTable kFontPostureNames = {{"normal", 0}, {"italic", 1}};
inline constexpr EnumerationTable kFontWeightNames = {{"normal", 0}, {"bold", 1}};
inline constexpr EnumerationTable kCFFHintingNames = {{"none", 0}, {"horizontalStem", 1}};
inline constexpr EnumerationTable kLineJustificationNames = {
    {"unjustified", 0}, {"allButLast", 1}, {"allIncludingLast", 2}, {"allButMandatoryBreak", 3}};
inline constexpr EnumerationTable kLineValidityNames = {
    {"valid", 0}, {"possiblyInvalid", 1}, {"invalid", 2}, {"static", 3}};
inline constexpr EnumerationTable kJustificationStyleNames = {
    {"pushInKinsoku", 0}, {"pushOutOnly", 1}, {"prioritizeLeastAdjustment", 2}};

// The code of `value` in `table`; -1 for null or a name the table lacks.
int32_t enumerationCode(Nerith::String* value, EnumerationTable table);
// The setter's checks, then the code.
int32_t requireEnumeration(Nerith::Toplevel* toplevel, Nerith::String* value, const char* property,
                           EnumerationTable table);
// The interned name of `code` (null for a code the table lacks).
Nerith::String* enumerationName(Nerith::AvmCore* core, int32_t code, EnumerationTable table);

}  // namespace PlayerScript::textengine
