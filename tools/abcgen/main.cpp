// abcgen: generates a block's byte code, DoABC stub, C++ constants and glue from
// the ActionScript declaration files its manifest lists.
//
//   abcgen <manifest> --output-dir <folder> [--depfile <file>]
#include <cstdio>
#include <string>

#include "tools/abcgen/Generator.h"

namespace {

int usage() {
    std::fputs("usage: abcgen <manifest> --output-dir <folder> [--depfile <file>]\n", stderr);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::string manifest;
    std::string outputFolder;
    std::string depfile;
    for (int i = 1; i < argc; ++i) {
        std::string argument = argv[i];
        if (argument == "--output-dir" && i + 1 < argc) {
            outputFolder = argv[++i];
        } else if (argument == "--depfile" && i + 1 < argc) {
            depfile = argv[++i];
        } else if (!argument.empty() && argument[0] != '-' && manifest.empty()) {
            manifest = argument;
        } else {
            return usage();
        }
    }
    if (manifest.empty() || outputFolder.empty()) {
        return usage();
    }

    AbcGen::DiskSourceProvider provider;
    AbcGen::Diagnostics diagnostics;
    std::string blockName;
    std::optional<AbcGen::GeneratedBlock> block =
        AbcGen::generateBlock(manifest, provider, diagnostics, &blockName);
    if (!block) {
        if (!blockName.empty()) {
            AbcGen::removeOutputs(blockName, outputFolder);
        }
        std::fputs(diagnostics.report().c_str(), stderr);
        std::fprintf(stderr, "abcgen: %zu error(s); no block written\n", diagnostics.errors().size());
        return 1;
    }
    std::string error;
    if (!AbcGen::writeOutputs(*block, outputFolder, depfile, error)) {
        AbcGen::removeOutputs(block->blockName, outputFolder);
        std::fprintf(stderr, "abcgen: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
