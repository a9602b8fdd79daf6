#include "text/engine/script/FontMetricsValues.h"

#include "text/engine/font/SfntFont.h"

namespace PlayerScript {

FontMetricsValues measureFontMetrics(SfntFont* font, double fontSize) {
    const double upem = fontUnitsPerEm(font);
    int32_t strikeoutPosition = 0, strikeoutSize = 0, underlinePosition = 0, underlineThickness = 0;
    int32_t verticalBottom = 0, horizontalBottom = 0, verticalTop = 0, horizontalTop = 0;
    int32_t subXSize = 0, subYSize = 0, subXOffset = 0, subYOffset = 0;
    int32_t superXSize = 0, superYSize = 0, superXOffset = 0, superYOffset = 0;
    int32_t ascender = 0, descender = 0, lineGap = 0;
    fontStrikeout(font, &strikeoutPosition, &strikeoutSize);
    fontUnderline(font, &underlinePosition, &underlineThickness);
    fontIdeographicEmBox(font, &verticalBottom, &horizontalBottom, &verticalTop, &horizontalTop);
    fontSubscript(font, &subXSize, &subYSize, &subXOffset, &subYOffset);
    fontSuperscript(font, &superXSize, &superYSize, &superXOffset, &superYOffset);
    fontLineMetrics(font, &ascender, &descender, &lineGap);
    const double s = fontSize / upem;
    return {verticalBottom * s,
            -horizontalTop * s,
            (verticalTop - verticalBottom) * s,
            (horizontalTop - horizontalBottom) * s,
            -strikeoutPosition * s,
            strikeoutSize * s,
            -underlinePosition * s,
            underlineThickness * s,
            subYOffset / upem,
            subYSize / upem,
            -superYOffset / upem,
            superYSize / upem,
            lineGap * s};
}

}  // namespace PlayerScript
