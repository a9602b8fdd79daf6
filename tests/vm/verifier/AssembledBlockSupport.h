// Scaffolding for tests of byte-code methods: blocks written with the body
// assembler, handed to the VM with an installer of no natives over the core
// library's first global environment (as tools and tests load blocks; content
// never does), and what the console received meanwhile.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/vm/blocks/AbcParserTestSupport.h"
#include "tests/vm/library/CoreLibraryTestSupport.h"
#include "tests/vm/support/MethodEnvTestSupport.h"
#include "tools/abcasm/BlockAssembler.h"
#include "vm/abc/MethodInfo.h"
#include "vm/abc/NativeBindingInstaller.h"
#include "vm/core/CodeContext.h"
#include "vm/core/CompatibilityFlags.h"
#include "vm/core/Domain.h"
#include "vm/core/DomainEnv.h"
#include "vm/exec/PoolEnv.h"
#include "vm/names/ApiVersions.h"
#include "vm/strings/TextWriter.h"

namespace Nerith::testing {

// What a test reads of the console.
class ConsoleCapture : public TextOutput {
public:
    void writeCString(const char* text) override { text_ += text; }
    void writeBytes(const char* bytes, size_t length) override { text_.append(bytes, length); }
    const std::string& text() const { return text_; }
    size_t count(const std::string& needle) const {
        size_t found = 0;
        for (size_t at = text_.find(needle); at != std::string::npos; at = text_.find(needle, at + 1))
            found++;
        return found;
    }

private:
    std::string text_;
};

struct AssembledBlock {
    PoolObject* pool = nullptr;
    ScriptEnvironment* main = nullptr;
    DomainEnv* domainEnv = nullptr;
};

// Parses `bytes` with an installer of no natives and binds its scripts;
// nothing runs.
inline AssembledBlock loadAssembled(TestCore& core, Toplevel* toplevel, const ExactBytes& bytes) {
    AssembledBlock block;
    block.domainEnv =
        DomainEnv::create(&core, Domain::create(&core, core.builtinDomain()), builtinDomainEnv(toplevel));
    CodeContext* context =
        CodeContext::create(core.gc(), block.domainEnv, core.createCompatibilityFlags(kBuiltinCompatibilityVersion));
    NativeBindingInstaller installer(&core, nullptr, nullptr, 0, 0);
    block.pool = core.parseAbcBlockNotifying(
        core.parseEnvironment(toplevel, block.domainEnv->domain(), kApiVersionNewest), bytes.wrap(core),
        &installer);
    block.main = core.bindPoolScripts(toplevel, PoolEnv::create(block.pool, block.domainEnv, context));
    return block;
}

class AssembledBlockTest : public CoreLibraryTest {
protected:
    // body(core, toplevel, block) with `assembler`'s block loaded.
    template <class Body>
    void runWithBlock(AbcAsm::BlockAssembler& assembler, Body&& body) {
        const ExactBytes& bytes = keep(assembler.bytes());
        runWithEnvironment([&](TestCore& core, Toplevel* toplevel) {
            core.console().setSink(&console);
            const Raised error = raised(core, [&] {
                AssembledBlock block = loadAssembled(core, toplevel, bytes);
                body(core, toplevel, block);
            });
            EXPECT_EQ(error.name, "") << "the test raised " << error.id << " " << error.message;
            core.console().setSink(nullptr);
        });
    }

    const ExactBytes& keep(const std::vector<uint8_t>& bytes) {
        m_blocks.push_back(std::make_unique<ExactBytes>(bytes));
        return *m_blocks.back();
    }

    ConsoleCapture console;

private:
    std::vector<std::unique_ptr<ExactBytes>> m_blocks;
};

}  // namespace Nerith::testing
