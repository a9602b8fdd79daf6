#include "vm/debugger/Debugger.h"

#include "vm/debugger/DebugFrameView.h"

#include <algorithm>
#include <chrono>
#include <string>

#include "vm/abc/AbcEncoding.h"
#include "vm/abc/AotAbcDescriptor.h"
#include "vm/abc/MethodInfo.h"
#include "vm/abc/MethodSignature.h"
#include "vm/abc/Opcodes.h"
#include "vm/abc/PoolObject.h"
#include "vm/core/AvmCore.h"
#include "vm/exec/CallStackRecord.h"
#include "vm/exec/MethodEnv.h"
#include "vm/exec/TryFrame.h"
#include "vm/strings/StringText.h"
#include "vm/strings/TextWriter.h"
#include "vm/strings/VmStringBuilder.h"
#include "vm/verifier/Instruction.h"
#include "vm/verifier/OpcodeTable.h"

namespace Nerith {

namespace {

constexpr uint32_t kMaxFrames = 500;
// The kind byte of a debug instruction that names a register.
constexpr uint32_t kDebugRegisterName = 1;

int64_t millisecondsSince1970() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

std::string textOf(String* string) {
    return string != nullptr ? std::string(UTF8Text(string).c_str()) : std::string();
}

}  // namespace

Debugger::Debugger(AvmCore* core, int32_t consoleTraceLevel)
    : m_core(core), m_consoleLevel(consoleTraceLevel), m_startTime(millisecondsSince1970()) {
    core->setDebugger(this);
}

Debugger::~Debugger() {
    if (m_core->debugger() == this)
        m_core->setDebugger(nullptr);
}

// ---- Stepping ---------------------------------------------------------------------

int32_t Debugger::innermostDepth() const {
    const CallStackRecord* head = m_core->callStackHead();
    return head != nullptr ? int32_t(head->depth()) : 0;
}

void Debugger::stepInto() {
    m_stepping = Stepping{true, -1, innermostDepth()};
}

void Debugger::stepOver() {
    const int32_t depth = innermostDepth();
    m_stepping = Stepping{true, depth, depth};
}

void Debugger::stepOut() {
    const int32_t depth = innermostDepth();
    m_stepping = Stepping{true, depth - 1, depth};
}

void Debugger::restoreStepping() {
    m_stepping = m_saved;
}

// ---- Lines, files, methods --------------------------------------------------------------

void Debugger::debugLine(int32_t line) {
    CallStackRecord* frame = m_core->callStackHead();
    if (frame == nullptr)
        return;
    const int32_t previous = frame->line();
    frame->setLine(line);
    const bool isReturn = previous == -1;
    if (!isReturn && previous == line)
        return;
    if (!isReturn)
        traceLine(frame, line);
    if (shouldStop(frame, line, isReturn))
        stop();
}

bool Debugger::shouldStop(CallStackRecord* frame, int32_t line, bool isReturn) {
    const int32_t depth = int32_t(frame->depth());
    if (m_stepping.on) {
        const int32_t start = m_stepping.startDepth, limit = m_stepping.limit;
        if (start != -1 && depth < start)
            return true;
        if (!isReturn && (limit == -1 || limit >= depth))
            return true;
    }
    if (isReturn)
        return false;
    MethodInfo* method = frame->method();
    if (method != nullptr && (method->isCompiled() || method->hasBytecodeBody()) && frame->file() != nullptr) {
        if (DebugBlockRecord* block = recordOf(method->pool())) {
            if (DebugSourceRecord* source = block->sourceNamed(textOf(frame->file())))
                if (source->hasBreakpoint(line))
                    return true;
        }
    }
    return extraStopTest();
}

void Debugger::stop() {
    const Stepping previousSaved = m_saved;
    m_saved = m_stepping;
    m_stepping = Stepping{};
    enterDebugger();
    m_saved = previousSaved;
}

void Debugger::debugFile(String* name) {
    if (CallStackRecord* frame = m_core->callStackHead())
        frame->setFile(name);
}

void Debugger::debugMethod(MethodEnv* env) {
    MethodInfo* method = env->method();
    traceMethod(method, m_core->callStackHead());
    if (!(method->isNative() && !method->isCompiled()))
        methodEntered(env);
}

void Debugger::methodReturned() {
    CallStackRecord* frame = m_core->callStackHead();
    if (frame == nullptr || frame->line() <= 0)
        return;
    const int32_t line = frame->line();
    frame->setLine(-1);
    debugLine(line);
}

std::unique_ptr<DebugFrameView> Debugger::frameAt(uint32_t index) {
    CallStackRecord* frame = m_core->callStackHead();
    for (uint32_t i = 0; frame != nullptr && i < index; i++)
        frame = frame->next();
    if (frame == nullptr)
        return nullptr;
    return std::make_unique<DebugFrameView>(this, frame);
}

uint32_t Debugger::frameCount() const {
    uint32_t count = 0;
    for (const CallStackRecord* frame = m_core->callStackHead(); frame != nullptr && count < kMaxFrames;
         frame = frame->next())
        count++;
    return count;
}

// ---- Trace ----------------------------------------------------------------------------

void Debugger::setTraceCallback(int32_t level, TraceCallback callback) {
    m_callbackLevel = level;
    m_callback = std::move(callback);
}

void Debugger::callTrace(String* file, int32_t line, String* method, String* arguments) {
    // The listener is script: whatever it throws stays with it.
    // A copy: the listener may set another listener while it runs.
    const TraceCallback callback = m_callback;
    tryCatch(
        m_core, TryFrame::kCatchAll, [&] { callback(file, line, method, arguments); }, [](Exception*) {});
}

void Debugger::traceLine(CallStackRecord* frame, int32_t line) {
    if (m_inTrace)
        return;
    m_inTrace = true;
    if (m_consoleLevel >= 3) {
        TextWriter& out = m_core->console();
        out.writeUint(uint32_t(millisecondsSince1970() - m_startTime));
        out.writeCString(" AVMINF: LINE ");
        out.writeCString("   ");
        out.writeInt(line);
        if (frame->file() != nullptr) {
            out.writeCString("\t\t ");
            out.writeString(frame->file());
            out.writeChar('\n');
        } else {
            out.writeCString("\t\t ??? \n");
        }
    }
    if (m_callbackLevel > 2 && m_callback) {
        String* file = frame->file() != nullptr ? frame->file() : m_core->emptyString();
        MethodInfo* method = frame->method();
        callTrace(file, line, method != nullptr ? method->displayName() : m_core->emptyString(),
                  m_core->emptyString());
    }
    m_inTrace = false;
}

String* Debugger::argumentsText(CallStackRecord* frame, MethodInfo* method) {
    VmStringBuilder text(m_core);
    const auto* registers = static_cast<const TaggedValue*>(frame != nullptr ? frame->frame() : nullptr);
    MethodSignature* signature = method->signature();
    if (registers != nullptr && signature != nullptr) {
        for (int32_t p = 1; p <= signature->paramCount(); p++) {
            if (p > 1)
                text.writeChar(',');
            text.writeValue(registers[p]);
        }
    }
    return text.toString();
}

void Debugger::traceMethod(MethodInfo* method, CallStackRecord* frame) {
    if (m_inTrace || method == nullptr)
        return;
    m_inTrace = true;
    const bool withArguments = m_consoleLevel == 2 || m_consoleLevel == 4;
    if (m_consoleLevel >= 1) {
        TextWriter& out = m_core->console();
        out.writeUint(uint32_t(millisecondsSince1970() - m_startTime));
        out.writeCString(" AVMINF: MTHD ");
        String* name = method->displayName();
        if (name != nullptr && textOf(name).size() > 0)
            out.writeString(name);
        else
            out.writeCString("<unknown>");
        out.writeCString(" (");
        if (withArguments)
            out.writeString(argumentsText(frame, method));
        out.writeCString(")\n");
    }
    if (m_callbackLevel > 0 && m_callback) {
        String* file = frame != nullptr && frame->file() != nullptr ? frame->file() : m_core->emptyString();
        const bool callbackArguments = m_callbackLevel == 2 || m_callbackLevel == 4;
        callTrace(file, 0, method->displayName(),
                  callbackArguments ? argumentsText(frame, method) : m_core->emptyString());
    }
    m_inTrace = false;
}

// ---- Block records ------------------------------------------------------------------------

DebugBlockRecord* Debugger::recordOf(PoolObject* pool) const {
    auto found = m_blockOfPool.find(pool);
    return found != m_blockOfPool.end() ? m_blocks[found->second].get() : nullptr;
}

void Debugger::processAbc(PoolObject* pool) {
    if (recordOf(pool) != nullptr)
        return;
    auto block = std::make_unique<DebugBlockRecord>(pool->abcLength());
    for (uint32_t m = 0; m < pool->methodCount(); m++) {
        MethodInfo* method = pool->getMethodInfo(m);
        if (method == nullptr || !method->hasBytecodeBody() || method->bodyPosition() == 0)
            continue;
        AbcDecoder body(pool->bytes(), method->bodyPosition());
        for (int i = 0; i < 4; i++)
            body.readValidatedU30();
        const uint32_t length = body.readValidatedU30();
        const uint8_t* code = pool->abcStart() + body.position();
        DebugSourceRecord* source = nullptr;
        Instruction in;
        for (uint32_t pc = 0; pc < length; pc = in.next) {
            // A malformed instruction ends this method's walk only.
            if (opcodeInfo(code[pc]).operandCount < 0 ||
                decodeInstruction(code, length, pc, in) != DecodeResult::ok)
                break;
            if (in.opcode == uint8_t(Opcode::debug) && in.a == kDebugRegisterName && in.b != 0 &&
                in.b < pool->stringCount()) {
                block->addRegisterName(m, in.c, in.b);
            } else if (in.opcode == uint8_t(Opcode::debugfile) && in.a < pool->stringCount()) {
                source = block->addSource(textOf(pool->stringAt(in.a)));
            } else if (in.opcode == uint8_t(Opcode::debugline) && source != nullptr) {
                source->addMethod(method);
                source->addLine(int32_t(in.a));
            }
        }
    }
    m_blockOfPool.emplace(pool, uint32_t(m_blocks.size()));
    m_blocks.push_back(std::move(block));
}

void Debugger::processCompiledBlock(PoolObject* pool, const AotDebugTable& table) {
    if (recordOf(pool) != nullptr)
        return;
    auto block = std::make_unique<DebugBlockRecord>(pool->abcLength());
    const uint32_t count = std::min(table.methodCount, pool->methodCount());
    for (uint32_t m = 0; m < count; m++) {
        const AotMethodDebugLines& entry = table.methods[m];
        MethodInfo* method = pool->getMethodInfo(m);
        if (entry.sourceFile == nullptr || method == nullptr)
            continue;
        DebugSourceRecord* source = block->addSource(entry.sourceFile);
        source->addMethod(method);
        for (uint32_t i = 0; i < entry.lineCount; i++)
            source->addLine(entry.lines[i]);
    }
    m_blockOfPool.emplace(pool, uint32_t(m_blocks.size()));
    m_blocks.push_back(std::move(block));
}

}  // namespace Nerith
