// Whether a text is an XML name without a colon (an NCName): what the
// parser asks of a declared prefix, and E4X of element and attribute names.
#pragma once

namespace Nerith {

class String;

// False for null and for the empty string. The first unit must be a name
// start character, the others name characters, by the character classes
// of XML 1.0 (fifth edition); the colon is never accepted.
bool isValidXmlName(const String* text);

}  // namespace Nerith
