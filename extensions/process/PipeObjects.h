// The engine side of the two pipe classes of zarvo.desktop: InboundPipe
// (standard output and error) reads a process's output out of its
// DataInputBuffer; OutboundPipe (standard input) writes through a
// PipeWriter, which turns each write call into one write job of its
// NativeProcess. Only NativeProcess makes them.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "extensions/process/DataInputBuffer.h"
#include "memory/RCMember.h"
#include "player/script/io/StreamNatives.h"
#include "vm/library/data/DataOutput.h"
#include "vm/objects/ClassClosure.h"
#include "vm/objects/ScriptInstance.h"

class OSXProcess;

namespace PlayerScript {

class NativeProcessObject;

class InboundPipeClass final : public Nerith::ClassClosure {
public:
    explicit InboundPipeClass(Nerith::DispatchTable* classTable);
    static Nerith::ClassClosure* createClassClosure(Nerith::DispatchTable* classTable);
};

class InboundPipeObject;
class OutboundPipeObject;
// The pipes check their arguments before the process.
inline constexpr StreamNativeRules kPipeRules{.bytes = CheckFirst::kArgument, .text = CheckFirst::kArgument};
using InboundPipeInputNatives = StreamInputNatives<InboundPipeObject, kPipeRules>;
using OutboundPipeOutputNatives = StreamOutputNatives<OutboundPipeObject, kPipeRules>;

class InboundPipeObject final : public Nerith::ScriptInstance, public InboundPipeInputNatives {
public:
    InboundPipeObject(Nerith::DispatchTable* vtable, Nerith::ScriptInstance* delegate);

    DataInputBuffer& buffer();
    // The platform process whose running state the reads look at (none
    // before the first start and once its exit was handled).
    void setProcess(std::shared_ptr<OSXProcess> process) { m_process = std::move(process); }

    // ---- Natives: each read checks first that something is buffered or
    // the process runs (IllegalOperationError 3212) ----
    // The typed reads are InboundPipeInputNatives; bytesAvailable counts
    // what is buffered without that check.
    uint32_t get_bytesAvailable();
    Nerith::TaggedValue readObject();
    uint32_t get_objectEncoding();
    void set_objectEncoding(uint32_t version);
    Nerith::String* get_endian();
    void set_endian(Nerith::String* type);

private:
    friend InboundPipeInputNatives;

    DataInputBuffer& readable();

    std::unique_ptr<DataInputBuffer> m_buffer;
    std::shared_ptr<OSXProcess> m_process;
};

// A DataOutput whose every write call is one standard-input write job;
// while collecting, the writes of one script call gather into one.
class PipeWriter final : public Nerith::DataOutput {
public:
    PipeWriter(Nerith::Toplevel* toplevel, NativeProcessObject* process)
        : m_toplevel(toplevel), m_process(process) {}

    Nerith::Toplevel* toplevel() const override { return m_toplevel; }
    void write(const void* source, uint32_t count) override;
    // Runs `operation` (writes of this writer) collecting its bytes, then
    // sends them as one job; nothing is sent when it raises.
    template <class Operation>
    void collected(Operation&& operation);

private:
    Nerith::Toplevel* m_toplevel;
    NativeProcessObject* m_process;
    bool m_collecting = false;
    std::vector<uint8_t> m_collected;
};

class OutboundPipeClass final : public Nerith::ClassClosure {
public:
    explicit OutboundPipeClass(Nerith::DispatchTable* classTable);
    static Nerith::ClassClosure* createClassClosure(Nerith::DispatchTable* classTable);
};

class OutboundPipeObject final : public Nerith::ScriptInstance, public OutboundPipeOutputNatives {
public:
    OutboundPipeObject(Nerith::DispatchTable* vtable, Nerith::ScriptInstance* delegate);
    bool traceExact(TXgc::GCBase* gc, size_t cursor) override;

    // Keeps the process; a writer is made when there is none, and null
    // deletes it.
    void attach(NativeProcessObject* process);

    // ---- Natives: each write checks first that the process runs
    // (IllegalOperationError 3212) ----
    // The other typed writes are OutboundPipeOutputNatives; writeUTF and
    // writeObject gather their bytes into one write job.
    void writeUTF(Nerith::String* value);
    void writeObject(Nerith::TaggedValue object);
    uint32_t get_objectEncoding();
    void set_objectEncoding(uint32_t version);
    Nerith::String* get_endian();
    void set_endian(Nerith::String* type);

private:
    friend OutboundPipeOutputNatives;

    PipeWriter& writable();
    // The byte order and encoding live on the writer, which a pipe has from
    // the moment NativeProcess hands it out.
    PipeWriter& writer();

    TXgc::RCMember<NativeProcessObject> m_process;
    std::unique_ptr<PipeWriter> m_writer;
};

}  // namespace PlayerScript
