// Compatibility flags: behaviour that changed between content versions is
// chosen by the flags record of the running code (AvmCore::
// currentCompatibilityFlags). The record is one 32-bit word: a 16-bit word
// of fixes in bits 0..15 and a byte of later fixes in bits 16..23. Code
// reads single bits; the named ones below are those the VM itself reads
// (NumberConversion.h names the two of the number conversions).
#pragma once

#include <cstdint>

namespace Nerith {

// The byte's bits sit above the 16-bit word.
constexpr uint32_t kCompatByteShift = 16;

// Stack traces are captured for errors without a debugger attached.
constexpr uint32_t kCompatStackTraceWithoutDebugger = 1u << (kCompatByteShift + 3);

// The version that builtin library code runs at.
constexpr int32_t kBuiltinCompatibilityVersion = 14;

// The core's own record for content `version`: every fix of the versions up
// to it.
uint32_t compatibilityFlagsForVersion(int32_t version);

}  // namespace Nerith
