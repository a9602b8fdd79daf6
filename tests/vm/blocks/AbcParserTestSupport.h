// Scaffolding for the parser's tests: a core, the parse environment, blocks
// held in buffers of exactly their size (so that AddressSanitizer sees any
// read past the end), and the id of the VerifyError a parse raised.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <span>
#include <vector>

#include "tests/vm/support/TaggedValueTestSupport.h"
#include "vm/abc/AbcParser.h"
#include "vm/abc/AotAbcStub.h"
#include "vm/errors/Exception.h"
#include "vm/abc/NativeBindingInstaller.h"
#include "vm/abc/PoolBytes.h"
#include "vm/abc/PoolObject.h"
#include "vm/exec/TryFrame.h"

namespace Nerith::testing {

// Engine sizes the tests give plain objects; any values above the primitive
// sizes tell inherited sizes apart from plain ones.
inline constexpr PlainObjectSizes kTestPlainSizes{.scriptObject = 24, .classObject = 32};

// A block's bytes in a heap buffer of exactly their length.
class ExactBytes {
public:
    explicit ExactBytes(std::span<const uint8_t> bytes)
        : m_bytes(new uint8_t[bytes.size() > 0 ? bytes.size() : 1]), m_length(bytes.size()) {
        if (!bytes.empty())
            std::memcpy(m_bytes.get(), bytes.data(), bytes.size());
    }
    PoolBytes* wrap(AvmCore& core) const {
        return PoolBytes::wrapStatic(core.gc(), m_bytes.get(), uint32_t(m_length));
    }

private:
    std::unique_ptr<uint8_t[]> m_bytes;
    size_t m_length;
};

// Tests of the parser. Strings made from a block may keep pointing into its
// bytes until the core and its collector are gone, so every block a test
// parses lives as long as the test.
class ParserTest : public CoreTest {
protected:
    const ExactBytes& exact(std::span<const uint8_t> bytes) {
        m_blocks.push_back(std::make_unique<ExactBytes>(bytes));
        return *m_blocks.back();
    }

private:
    std::vector<std::unique_ptr<ExactBytes>> m_blocks;
};

inline AbcParseEnvironment testEnvironment(AvmCore& core, const AotAbcDescriptorTable* blocks = nullptr) {
    AbcParseEnvironment env;
    env.core = &core;
    env.apiVersion = 36;
    env.plainSizes = kTestPlainSizes;
    env.compiledBlocks = blocks;
    return env;
}

// Runs f, which may raise. The VerifyError id it raised, or 0 when it
// returned.
template <class F>
int32_t raisedVerifyErrorId(AvmCore& core, F&& f) {
    return tryCatch(
        &core, TryFrame::kCatchAll,
        [&] {
            f();
            return int32_t(0);
        },
        [&](Exception* exception) { return core.valueToInt32(exception->value()); });
}

// Parses real byte code the way a block with an installer that binds
// nothing is parsed (a content block).
inline PoolObject* parseContentBlock(AvmCore& core, const ExactBytes& bytes) {
    NativeBindingInstaller installer(&core, nullptr, nullptr, 0, 0);
    return AbcParser::decode(testEnvironment(core), bytes.wrap(core), &installer);
}

// The stub that names compiled-in `block`; the bytes live in `holder`,
// which outlives the parse.
inline PoolBytes* stubOf(AvmCore& core, const AotAbcDescriptor& block,
                         std::array<uint8_t, kAotAbcStubSize>& holder) {
    holder = AotAbcStub{0, block.identifier}.toBytes();
    return PoolBytes::wrapStatic(core.gc(), holder.data(), uint32_t(holder.size()));
}

}  // namespace Nerith::testing
