// The compatibility flags that the E4X code reads (bits of the running
// code's record, AvmCore::currentCompatibilityFlags; see
// vm/core/CompatibilityFlags.h for the record's layout). Records of level 2
// and up have the three word bits set, levels above 11 the byte's bit.
#pragma once

#include <cstdint>

#include "vm/core/CompatibilityFlags.h"

namespace Nerith {

// Child and replacement values that are not XML are kept as text; clear,
// they are parsed as XML.
constexpr uint32_t kCompatXmlConvertChildValues = 0x0001;
// The parser keeps NUL characters; clear, the source ends at the first.
constexpr uint32_t kCompatXmlKeepNulCharacters = 0x0080;
// An end tag must name the element's namespace as well as its local name.
constexpr uint32_t kCompatXmlStrictEndTags = 0x4000;
// appendChild moves a child that already has a parent.
constexpr uint32_t kCompatXmlAppendMovesChild = 1u << (kCompatByteShift + 4);

}  // namespace Nerith
