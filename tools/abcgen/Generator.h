// The whole run for one block: load the declarations, analyse them, build the
// byte code, the stub, the constants header and the glue, and write them out. Nothing is
// written unless every step succeeded.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tools/abcgen/BlockStub.h"
#include "tools/abcgen/Diagnostics.h"
#include "tools/abcgen/SourceLoader.h"

namespace AbcGen {

struct GeneratedBlock {
    std::string blockName;
    std::vector<uint8_t> abc;
    std::array<uint8_t, kBlockStubSize> stub{};
    std::string constantsHeader;
    std::string glueHeader;
    std::string glueSource;
    std::vector<std::string> inputs;  // every file read
};

// None when any error was reported to `diagnostics`. `blockName`, when given,
// receives the manifest's block name as soon as it is known, so that a failed
// run can remove the block's old outputs.
std::optional<GeneratedBlock> generateBlock(const std::string& manifestPath, SourceProvider& provider,
                                            Diagnostics& diagnostics, std::string* blockName = nullptr);

// The names of the files written for a block, in the output folder.
struct OutputNames {
    std::string abc;
    std::string stub;
    std::string constantsHeader;
    std::string glueHeader;
    std::string glueSource;
};
OutputNames outputNamesFor(const std::string& blockName);

// Writes the outputs and, when `depfile` is not empty, a make-style dependency
// file naming every input. False with `error` set on failure.
bool writeOutputs(const GeneratedBlock& block, const std::string& outputFolder, const std::string& depfile,
                  std::string& error);

// Removes a block's outputs, so that a failed run leaves no stale block that a
// build could mistake for current.
void removeOutputs(const std::string& blockName, const std::string& outputFolder);

}  // namespace AbcGen
