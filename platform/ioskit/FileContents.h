// Whole-file reads of the stand-in layer (what the platform reads with its
// data-with-contents-of-file calls).
#pragma once

#include <string>

namespace ioskit {

// Files larger than this are not read.
constexpr size_t kMaxFileContentsBytes = 64u << 20;

// The file's bytes; false when it cannot be opened or read, is not a regular
// file or is larger than kMaxFileContentsBytes.
bool readFileContents(const std::string& path, std::string& bytes);

}  // namespace ioskit
