// Content never carries byte code: a SWF's DoABC tag holds a 24-byte stub
// whose identifier names one of the blocks compiled into the program. These
// are the two steps the parser takes for a payload that comes without an
// installer: find the block the stub names, then parse that block with an
// installer of its own.
#pragma once

#include <cstdint>
#include <span>

namespace Nerith {

class PoolObject;
struct AbcParseEnvironment;
struct AotAbcDescriptor;
struct AotAbcDescriptorTable;

// The block a payload selects: only an exactly 24-byte payload with version
// word 0 is a stub, and its identifier must equal one of the table's. Null
// for anything else (and for no table).
AotAbcDescriptor* selectStubBlock(std::span<const uint8_t> payload, const AotAbcDescriptorTable* blocks);

// Parses the selected block with an installer that binds no natives (a
// content block may not have any), in the same environment.
PoolObject* parseSelectedBlock(const AbcParseEnvironment& env, AotAbcDescriptor* block);

}  // namespace Nerith
