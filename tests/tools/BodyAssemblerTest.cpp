// The body assembler writes branch offsets from the end of the instruction,
// switch offsets from the switch's start, and handlers at their labels'
// offsets; a label that is named but never placed stops the write.
#include <gtest/gtest.h>

#include <vector>

#include "tools/abcasm/BlockAssembler.h"
#include "tools/abcasm/BodyAssembler.h"
#include "tools/abcgen/AbcOutputError.h"

namespace {

using AbcAsm::BodyAssembler;
using AbcAsm::Label;
using Nerith::Opcode;

TEST(BodyAssembler, BranchesCountFromTheEndOfTheInstruction) {
    BodyAssembler code;
    const Label back = code.newLabel();
    const Label ahead = code.newLabel();
    code.place(back).op(Opcode::nop).branch(Opcode::iftrue, ahead).branch(Opcode::jump, back);
    code.place(ahead).op(Opcode::returnvoid);
    const std::vector<uint8_t> expected{0x02, 0x11, 4, 0, 0, 0x10, 0xF7, 0xFF, 0xFF, 0x47};
    EXPECT_EQ(code.finish(0, {}).code, expected);
}

TEST(BodyAssembler, SwitchCountsFromItsStartAndHandlersTakeLabelOffsets) {
    BodyAssembler code;
    const Label from = code.newLabel(), to = code.newLabel(), target = code.newLabel();
    code.op(Opcode::nop).place(from).op(Opcode::getlocal0).lookupSwitch(target, {to, target});
    code.place(to).op(Opcode::returnvoid).place(target).op(Opcode::pushbyte, 0).op(Opcode::throw_);
    code.handler(from, to, target, 7, 9);
    const AbcGen::AbcBody body = code.finish(3, AbcAsm::BodyLimits{.maxStack = 2, .localCount = 1});
    // lookupswitch at 2: default to 14 (+12), the case count less one, cases at 13 (+11) and 14 (+12).
    const std::vector<uint8_t> expected{0x02, 0xD0, 0x1B, 12, 0, 0, 1, 11, 0, 0, 12, 0, 0, 0x47, 0x24, 0, 0x03};
    EXPECT_EQ(body.code, expected);
    ASSERT_EQ(body.exceptions.size(), 1u);
    EXPECT_EQ(body.exceptions[0].from, 1u);
    EXPECT_EQ(body.exceptions[0].to, 13u);
    EXPECT_EQ(body.exceptions[0].target, 14u);
    EXPECT_EQ(body.exceptions[0].type, 7u);
    EXPECT_EQ(body.method, 3u);
    EXPECT_EQ(body.maxStack, 2u);
}

TEST(BodyAssembler, AnUnplacedLabelStopsTheWrite) {
    BodyAssembler code;
    code.branch(Opcode::jump, code.newLabel());
    EXPECT_THROW(code.finish(0, {}), AbcGen::AbcOutputError);
}

TEST(BlockAssembler, WritesTheFunctionsAndAMainScript) {
    AbcAsm::BlockAssembler block;
    BodyAssembler code;
    code.op(Opcode::pushbyte, 1).op(Opcode::returnvalue);
    EXPECT_EQ(block.function("one", {}, code, {}), 0u);
    const std::vector<uint8_t> bytes = block.bytes();
    // The version words, then at least the pool, two methods, one script
    // and two bodies.
    ASSERT_GT(bytes.size(), 20u);
    EXPECT_EQ(bytes[0], 16);
    EXPECT_EQ(bytes[2], 46);
}

}  // namespace
