// The numbers of an ElementFormat's getFontMetrics: a font's em box,
// strikethrough, underline, sub- and superscript and line gap at a size.
// Sub- and superscript values are fractions of the em; the rest pixels,
// y growing downwards.
#pragma once

struct SfntFont;

namespace PlayerScript {

struct FontMetricsValues {
    double emBoxX, emBoxY, emBoxWidth, emBoxHeight;
    double strikethroughOffset, strikethroughThickness;
    double underlineOffset, underlineThickness;
    double subscriptOffset, subscriptScale;
    double superscriptOffset, superscriptScale;
    double lineGap;
};

FontMetricsValues measureFontMetrics(SfntFont* font, double fontSize);

}  // namespace PlayerScript
