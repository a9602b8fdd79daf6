// The tab stops a text block's line breaker asks for: the block's own
// stops (the first strictly right of the current position), else one
// every 48 pixels counted from the line's offset.
#pragma once

#include <cstdint>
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
    TextBlockObject* block;
    bool textRead;  // the content's text is read at the first test
    std::u16string text;
};
void initBlockDecimalTokens(BlockDecimalTokens* tokens, TextBlockObject* block);

// The soft hyphens (U+00AD) of the word that overflows a line, offered in
// order as places to end it: the word is laid out again with a visible
// hyphen-minus there. A word that is not plain text (a graphic, a turned
// element) is offered none. The provider is also the iterator over one
// word.
struct BlockSoftHyphens : HyphenationProvider {
    TextBlockObject* block;
    JustifierRules* rules;
    std::u16string text;
    uint32_t wordStart;
    uint32_t wordEnd;
    int64_t current;  // the soft hyphen being tried; -1 when none is left
};
// False when the block's text holds no soft hyphen: the breaker then
// needs no provider.
bool initBlockSoftHyphens(BlockSoftHyphens* hyphens, TextBlockObject* block, JustifierRules* rules);

}  // namespace PlayerScript
