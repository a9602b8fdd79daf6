#include "vm/verifier/Instruction.h"

#include "vm/abc/Opcodes.h"
#include "vm/verifier/OpcodeTable.h"

namespace Nerith {

namespace {

struct Cursor {
    const uint8_t* code;
    uint32_t length;
    uint32_t at;
    DecodeResult result = DecodeResult::ok;

    uint32_t u8() {
        if (at >= length) {
            result = DecodeResult::pastCodeEnd;
            return 0;
        }
        return code[at++];
    }
    uint32_t u30() {
        uint32_t value = 0;
        for (int i = 0; i < 5; i++) {
            const uint32_t byte = u8();
            if (result != DecodeResult::ok)
                return 0;
            value |= (byte & 0x7F) << (7 * i);
            if ((byte & 0x80) == 0)
                break;
        }
        if (value > 0x3FFFFFFF && result == DecodeResult::ok)
            result = DecodeResult::operandTooLarge;
        return value;
    }
    int32_t s24() {
        if (uint64_t(at) + 3 > length) {
            result = DecodeResult::pastCodeEnd;
            return 0;
        }
        const int32_t value = readS24(code + at);
        at += 3;
        return value;
    }
};

}  // namespace

DecodeResult decodeInstruction(const uint8_t* code, uint32_t length, uint32_t pc, Instruction& out) {
    out = Instruction{};
    out.pc = pc;
    out.opcode = code[pc];
    Cursor cursor{code, length, pc + 1};
    const uint8_t opcode = out.opcode;
    if (isBranchOpcode(opcode)) {
        const int32_t offset = cursor.s24();
        out.target = int64_t(cursor.at) + offset;
    } else if (opcode == uint8_t(Opcode::lookupswitch)) {
        out.target = int64_t(pc) + cursor.s24();
        out.a = cursor.u30();
        out.caseTable = cursor.at;
        // The table is (count + 1) entries of 3 bytes, summed in 64 bits so
        // that no count wraps past the code end.
        const uint64_t tableEnd = uint64_t(cursor.at) + (uint64_t(out.a) + 1) * 3;
        if (cursor.result == DecodeResult::ok && tableEnd > length)
            cursor.result = DecodeResult::pastCodeEnd;
        else
            cursor.at = uint32_t(tableEnd);
    } else if (opcode == uint8_t(Opcode::pushbyte)) {
        out.a = uint32_t(int32_t(int8_t(cursor.u8())));
    } else if (opcode == uint8_t(Opcode::pushshort)) {
        // Only the low 16 bits count: the operand is exempt from the u30
        // limit.
        uint32_t value = 0;
        for (int i = 0; i < 5; i++) {
            const uint32_t byte = cursor.u8();
            if (cursor.result != DecodeResult::ok)
                break;
            value |= (byte & 0x7F) << (7 * i);
            if ((byte & 0x80) == 0)
                break;
        }
        out.a = uint32_t(int32_t(int16_t(uint16_t(value))));
    } else if (opcode == uint8_t(Opcode::debug)) {
        out.a = cursor.u8();
        out.b = cursor.u30();
        out.c = cursor.u8();
        out.d = cursor.u30();
    } else {
        const int8_t count = opcodeInfo(opcode).operandCount;
        if (count >= 1)
            out.a = cursor.u30();
        if (count >= 2)
            out.b = cursor.u30();
    }
    out.next = cursor.at;
    return cursor.result;
}

}  // namespace Nerith
