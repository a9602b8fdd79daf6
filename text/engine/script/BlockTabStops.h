// The tab stops a text block's line breaker asks for: the block's own
// stops (the first strictly right of the current position), else one
// every 48 pixels counted from the line's offset.
#pragma once

#include <string>

#include "text/engine/linebreak/LineFitting.h"

namespace PlayerScript {

class TextBlockObject;

// The breaker hands the provider back; the block's side derives from it.
struct BlockTabStops : TabStopProvider {
    TextBlockObject* block;
    double lineOffset;
    std::u16string token;  // the answered decimal stop's token
};

// `zeroTabIsOnePixel`: a tab whose advance comes out below one layout unit
// still advances a pixel (a compatibility flag of the calling code).
void initBlockTabStops(BlockTabStops* tabs, TextBlockObject* block, double lineOffset, bool zeroTabIsOnePixel);

// The decimal stops' token test: whether the block content's text at a
// text index begins with the token (never, without content).
struct BlockDecimalTokens : DecimalProvider {
    std::u16string text;
};
void initBlockDecimalTokens(BlockDecimalTokens* tokens, TextBlockObject* block);

}  // namespace PlayerScript
