// A block that cannot be written in the format (a count or index beyond the
// u30 range). It ends the run: a truncated value would be a wrong block.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace AbcGen {

class AbcOutputError : public std::runtime_error {
public:
    explicit AbcOutputError(const std::string& message) : std::runtime_error(message) {}
};

// Appends a u30, refusing values of 2^30 or more.
void appendCheckedU30(std::vector<uint8_t>& out, uint64_t value, const char* what);

}  // namespace AbcGen
