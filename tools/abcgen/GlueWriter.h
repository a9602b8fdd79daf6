// Writes the C++ glue of a block: the header that declares every compiled
// function of the block and its descriptor (and, for a library block, its
// native tables), and the source that embeds the byte code and fills the
// descriptor and the tables. The calling forms are described in README.md.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/abcgen/Diagnostics.h"
#include "tools/abcgen/Model.h"

namespace AbcGen {

struct GlueFiles {
    std::string header;
    std::string source;
};

// `headerName` is the glue header's file name, which the source includes. A
// native method whose handler cannot be named is reported.
GlueFiles writeGlue(const BlockModel& model, const std::vector<uint8_t>& abc, const std::string& headerName,
                    Diagnostics& diagnostics);

}  // namespace AbcGen
