// Turns the resolved model of a block into the byte-code format's structures:
// constant pool entries for every name, type and value, one method entry per
// method index, the class, script and body sections. Bodies are empty: every
// method with a body is compiled ahead of time or native, so the block carries
// only what the VM needs to bind and lay out types.
#pragma once

#include <map>
#include <string>

#include "tools/abcgen/AbcFile.h"
#include "tools/abcgen/Model.h"

namespace AbcGen {

// The multiname index of every trait name, kept so that the constants header
// can name them.
struct AbcNameIndexes {
    std::map<const void*, uint32_t> byDeclaration;  // SlotInfo*, MemberInfo*, TypeInfo* -> multiname index
    // Types of other blocks that this block names (bases, interfaces,
    // declared types) -> the multiname index of the name, which compiled
    // code looks them up by.
    std::map<const TypeInfo*, uint32_t> referencedTypes;
};

AbcFile buildAbc(const BlockModel& model, AbcNameIndexes& names);

// The URI of a public namespace marked for an API level: the URI followed by
// the private-use character U+E294 + (level - 660), in UTF-8.
std::string versionedUri(const std::string& uri, uint16_t apiLevel);

}  // namespace AbcGen
