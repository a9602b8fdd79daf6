// BlockAssembler: a whole block around assembled bodies, over abcgen's block
// writer. It holds one script (the block's main one) whose traits are the
// package functions and classes added, and writes the script's initializer
// (push its global as scope, return) unless one was given.
//
// Everything else of the format stays reachable through file() and pool(),
// for the tests that need a shape the helpers do not make.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/abcasm/BodyAssembler.h"
#include "tools/abcgen/AbcFile.h"

namespace AbcAsm {

// Namespace kind of a package's public names in the format.
inline constexpr uint8_t kPackageNamespace = 0x16;

class BlockAssembler {
public:
    AbcGen::AbcFile& file() { return m_file; }
    AbcGen::ConstantPool& pool() { return m_file.pool; }

    // The multiname of a public name of the unnamed package ("int",
    // "Object", a package function).
    uint32_t publicName(const std::string& name);
    uint32_t stringIndex(const std::string& text) { return m_file.pool.stringIndex(text); }

    // A method entry; its index.
    uint32_t method(AbcGen::AbcMethod signature);
    // The body of a method entry.
    void body(uint32_t method, const BodyAssembler& code, const BodyLimits& limits);
    // A public package function `name` of the main script with that body;
    // its method index.
    uint32_t function(const std::string& name, AbcGen::AbcMethod signature, const BodyAssembler& code,
                      const BodyLimits& limits);
    // A trait of the main script (a slot, a class).
    void scriptTrait(AbcGen::AbcTrait trait) { m_scriptTraits.push_back(std::move(trait)); }
    // The main script's initializer instead of the default one.
    void scriptInitializer(const BodyAssembler& code, const BodyLimits& limits);

    // The block's bytes (version 46.16).
    std::vector<uint8_t> bytes();

private:
    AbcGen::AbcFile m_file;
    std::vector<AbcGen::AbcTrait> m_scriptTraits;
    int64_t m_scriptInit = -1;
};

}  // namespace AbcAsm
