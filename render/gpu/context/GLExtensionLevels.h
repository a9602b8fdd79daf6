// Reading the GL implementation's strings: the version's numbers, the
// vendor, and at which vendor suffix an extension is offered.
#pragma once

#include <cstdint>

// The suffixes of the extension levels; 0 and 1 are empty.
constexpr int32_t kGLSuffixCount = 7;
const char* glExtensionSuffix(int32_t level);

// The numbers around the first '.' with a digit on both sides; false when
// there is none.
bool parseGLVersion(const char* version, int32_t& major, int32_t& minor);
// kGLVendor… from GL_VENDOR (null: other).
int32_t glVendorOf(const char* vendor);
// The first suffix (2 to 6) under which "GL_<suffix>_<name>" occurs in the
// extension text, else 0.
int32_t glExtensionLevel(const char* extensions, const char* name);
