#include "tools/abcgen/AbcOutputError.h"

#include "vm/abc/AbcEncoding.h"

namespace AbcGen {

void appendCheckedU30(std::vector<uint8_t>& out, uint64_t value, const char* what) {
    if (!Nerith::isAbcU30(value)) {
        throw AbcOutputError(std::string(what) + " " + std::to_string(value) +
                             " does not fit the block format");
    }
    Nerith::appendAbcVarU32(out, static_cast<uint32_t>(value));
}

}  // namespace AbcGen
