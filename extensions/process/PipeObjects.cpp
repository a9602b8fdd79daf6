#include "extensions/process/PipeObjects.h"

#include "extensions/process/NativeProcessObject.h"
#include "platform/ios/system/OSXProcess.h"
#include "player/script/PlayerToplevel.h"
#include "player/script/io/StreamNativesImpl.h"
#include "vm/exec/TryFrame.h"
#include "vm/library/NativeClassCreation.h"
#include "vm/library/data/DataStreamNatives.h"
#include "vm/objects/BuiltinClassTable.h"

namespace PlayerScript {

namespace {

constexpr int32_t kErrorProcessNotRunning = 3212;

[[noreturn]] void throwNotRunning(Nerith::ScriptInstance* pipe) {
    PlayerToplevel::of(pipe)->throwPlayerErrorOfClass(Nerith::kBuiltinClassIllegalOperationError,
                                                      kErrorProcessNotRunning);
}

}  // namespace

template class StreamInputNatives<InboundPipeObject, kPipeRules>;
template class StreamOutputNatives<OutboundPipeObject, kPipeRules>;

// ---- InboundPipe ----

InboundPipeClass::InboundPipeClass(Nerith::DispatchTable* classTable)
    : ClassClosure(classTable, Nerith::createNativeInstance<InboundPipeObject>) {}

Nerith::ClassClosure* InboundPipeClass::createClassClosure(Nerith::DispatchTable* classTable) {
    return Nerith::createNativeClassObject<InboundPipeClass>(classTable);
}

InboundPipeObject::InboundPipeObject(Nerith::DispatchTable* vtable, Nerith::ScriptInstance* delegate)
    : ScriptInstance(vtable, delegate) {}

DataInputBuffer& InboundPipeObject::buffer() {
    if (m_buffer == nullptr)
        m_buffer = std::make_unique<DataInputBuffer>(toplevel());
    return *m_buffer;
}

DataInputBuffer& InboundPipeObject::readable() {
    DataInputBuffer& input = buffer();
    if (input.count() == 0 && (m_process == nullptr || !m_process->isRunning()))
        throwNotRunning(this);
    return input;
}

uint32_t InboundPipeObject::get_bytesAvailable() {
    return buffer().count();
}

Nerith::TaggedValue InboundPipeObject::readObject() {
    return readable().readObject();
}

uint32_t InboundPipeObject::get_objectEncoding() {
    return buffer().objectEncoding();
}

void InboundPipeObject::set_objectEncoding(uint32_t version) {
    Nerith::setObjectEncodingChecked(toplevel(), buffer(), version);
}

Nerith::String* InboundPipeObject::get_endian() {
    return Nerith::endianName(core(), buffer());
}

void InboundPipeObject::set_endian(Nerith::String* type) {
    Nerith::setEndianByName(toplevel(), buffer(), type);
}

// ---- PipeWriter ----

void PipeWriter::write(const void* source, uint32_t count) {
    const auto* bytes = static_cast<const uint8_t*>(source);
    if (m_collecting)
        m_collected.insert(m_collected.end(), bytes, bytes + count);
    else
        m_process->writeToStdin(bytes, count);
}

template <class Operation>
void PipeWriter::collected(Operation&& operation) {
    m_collecting = true;
    m_collected.clear();
    Nerith::TryFrame frame;
    frame.beginTry(m_toplevel->core());
    frame.setCatchAction(Nerith::TryFrame::kTransparent);
    try {
        operation();
        frame.endTry();
    } catch (const Nerith::ScriptThrow&) {
        frame.beginCatch();
        m_collecting = false;
        m_collected.clear();
        throw;
    }
    m_collecting = false;
    std::vector<uint8_t> bytes;
    bytes.swap(m_collected);
    write(bytes.data(), uint32_t(bytes.size()));
}

// ---- OutboundPipe ----

OutboundPipeClass::OutboundPipeClass(Nerith::DispatchTable* classTable)
    : ClassClosure(classTable, Nerith::createNativeInstance<OutboundPipeObject>) {}

Nerith::ClassClosure* OutboundPipeClass::createClassClosure(Nerith::DispatchTable* classTable) {
    return Nerith::createNativeClassObject<OutboundPipeClass>(classTable);
}

OutboundPipeObject::OutboundPipeObject(Nerith::DispatchTable* vtable, Nerith::ScriptInstance* delegate)
    : ScriptInstance(vtable, delegate) {}

bool OutboundPipeObject::traceExact(TXgc::GCBase* gc, size_t cursor) {
    const bool more = ScriptInstance::traceExact(gc, cursor);
    if (cursor == 0)
        gc->markReachable(m_process.value());
    return more;
}

void OutboundPipeObject::attach(NativeProcessObject* process) {
    m_process = process;
    if (process == nullptr)
        m_writer.reset();
    else if (m_writer == nullptr)
        m_writer = std::make_unique<PipeWriter>(toplevel(), process);
}

PipeWriter& OutboundPipeObject::writer() {
    if (m_writer == nullptr)
        throwNotRunning(this);
    return *m_writer;
}

PipeWriter& OutboundPipeObject::writable() {
    if (m_writer == nullptr || m_process == nullptr || !m_process->get_running())
        throwNotRunning(this);
    return *m_writer;
}

void OutboundPipeObject::writeUTF(Nerith::String* value) {
    PlayerToplevel::of(this)->checkNullParameter(value, "value");
    PipeWriter& out = writable();
    out.collected([&] { out.writeUTF(value); });
}

void OutboundPipeObject::writeObject(Nerith::TaggedValue object) {
    PipeWriter& out = writable();
    out.collected([&] { out.DataOutput::writeObject(object); });
}

uint32_t OutboundPipeObject::get_objectEncoding() {
    return writer().objectEncoding();
}

void OutboundPipeObject::set_objectEncoding(uint32_t version) {
    Nerith::setObjectEncodingChecked(toplevel(), writer(), version);
}

Nerith::String* OutboundPipeObject::get_endian() {
    return Nerith::endianName(core(), writer());
}

void OutboundPipeObject::set_endian(Nerith::String* type) {
    Nerith::setEndianByName(toplevel(), writer(), type);
}

}  // namespace PlayerScript
