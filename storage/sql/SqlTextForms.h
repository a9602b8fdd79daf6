// Texts between the script side's UTF-16 and the library's UTF-8 names.
#pragma once

#include <cstdint>
#include <string>

namespace storage::sql {

// A lone surrogate becomes U+FFFD.
std::string utf8Of(const std::u16string& text);

}  // namespace storage::sql
