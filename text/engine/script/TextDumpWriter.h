// The XML description of laid-out text lines that TextBlock.dump and
// TextLine.dump answer: every glyph with its font, size, place and colour,
// every inline graphic, every embedded run with its nested line, and the
// clusters with their edges and boundary flags. A diagnostic format that
// nothing reads back.
#pragma once

#include <cstdint>
#include <string>

namespace PlayerScript {

class TextBlockObject;
class TextLineObject;

// A layout-unit value as a fixed-point number with eleven decimals
// (24576 is "12.00000000000", -1024 "-0.50000000000").
std::string layoutUnitsText(int32_t value);

// The header and one line element.
std::string dumpTextLine(TextLineObject* line);
// The header and the block's lines up to the first that is not valid.
std::string dumpTextBlock(TextBlockObject* block);

}  // namespace PlayerScript
