// Runs the generator on declaration files held in memory, for tests. A small
// core library (Object, Class, the primitive classes, Array, Vector ...) is
// always available as a referenced block, so test blocks can stay short.
#pragma once

#include <map>
#include <optional>
#include <string>

#include "AbcTestReader.h"
#include "tools/abcgen/Generator.h"

namespace AbcTest {

// Files of one test block, by name; "Block.manifest" is written for them
// unless `files` holds one. `manifestExtra` is added to the generated manifest.
struct TestBlock {
    std::map<std::string, std::string> files;
    std::string manifestExtra;
};

struct TestRun {
    std::optional<AbcGen::GeneratedBlock> block;
    std::string errors;  // the diagnostics report
    std::optional<Block> decoded;
    std::string decodeError;
};

// Generates the block and, when that succeeded, decodes its bytes.
TestRun runGenerator(const TestBlock& block);

// Shorthand: a block of one file "Test.as" with these declarations.
TestRun runDeclarations(const std::string& declarations, const std::string& manifestExtra = "");

}  // namespace AbcTest
