#include "extensions/process/PipeObjects.h"

#include "extensions/process/NativeProcessObject.h"
#include "platform/ios/system/OSXProcess.h"
#include "player/script/PlayerToplevel.h"
#include "vm/exec/TryFrame.h"
#include "vm/library/NativeClassCreation.h"
#include "vm/library/data/ByteArrayClass.h"
#include "vm/library/data/DataStreamNatives.h"
#include "vm/objects/BuiltinClassTable.h"

namespace PlayerScript {

namespace {

constexpr int32_t kErrorProcessNotRunning = 3212;

[[noreturn]] void throwNotRunning(Nerith::ScriptInstance* pipe) {
    PlayerToplevel::of(pipe)->throwPlayerErrorOfClass(Nerith::kBuiltinClassIllegalOperationError,
                                                      kErrorProcessNotRunning);
}

Nerith::ByteArray& storeOf(Nerith::ScriptInstance* pipe, Nerith::ScriptInstance* bytes) {
    PlayerToplevel::of(pipe)->checkNullParameter(bytes, "bytes");
    return static_cast<Nerith::ByteArrayObject*>(bytes)->store();
}

}  // namespace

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

void InboundPipeObject::readBytes(Nerith::ScriptInstance* bytes, uint32_t offset, uint32_t length) {
    Nerith::ByteArray& target = storeOf(this, bytes);
    DataInputBuffer& input = readable();
    input.readBytes(target, offset, length != 0 ? length : input.available());
}

bool InboundPipeObject::readBoolean() {
    return readable().readBoolean();
}

int32_t InboundPipeObject::readByte() {
    return int8_t(readable().readUnsignedByte());
}

uint32_t InboundPipeObject::readUnsignedByte() {
    return readable().readUnsignedByte();
}

int32_t InboundPipeObject::readShort() {
    return int16_t(readable().readUnsignedShort());
}

uint32_t InboundPipeObject::readUnsignedShort() {
    return readable().readUnsignedShort();
}

int32_t InboundPipeObject::readInt() {
    return int32_t(readable().readUnsignedInt());
}

uint32_t InboundPipeObject::readUnsignedInt() {
    return readable().readUnsignedInt();
}

double InboundPipeObject::readFloat() {
    return double(std::bit_cast<float>(readable().readFloatBits()));
}

double InboundPipeObject::readDouble() {
    return readable().readDouble();
}

Nerith::String* InboundPipeObject::readMultiByte(uint32_t length, Nerith::String* charSet) {
    PlayerToplevel::of(this)->checkNullParameter(charSet, "charSet");
    return readable().readMultiByte(length, charSet);
}

Nerith::String* InboundPipeObject::readUTF() {
    return readable().readUTF();
}

Nerith::String* InboundPipeObject::readUTFBytes(uint32_t length) {
    return readable().readUTFBytes(length);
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

void OutboundPipeObject::writeBytes(Nerith::ScriptInstance* bytes, uint32_t offset, uint32_t length) {
    Nerith::ByteArray& source = storeOf(this, bytes);
    writable().writeBytes(source, offset, length);
}

void OutboundPipeObject::writeBoolean(bool value) {
    writable().writeBoolean(value);
}

void OutboundPipeObject::writeByte(int32_t value) {
    writable().writeByte(uint8_t(value));
}

void OutboundPipeObject::writeShort(int32_t value) {
    writable().writeShort(uint16_t(value));
}

void OutboundPipeObject::writeInt(int32_t value) {
    writable().writeInt(uint32_t(value));
}

void OutboundPipeObject::writeUnsignedInt(uint32_t value) {
    writable().writeInt(value);
}

void OutboundPipeObject::writeFloat(double value) {
    writable().writeFloatBits(std::bit_cast<uint32_t>(float(value)));
}

void OutboundPipeObject::writeDouble(double value) {
    writable().writeDouble(value);
}

void OutboundPipeObject::writeMultiByte(Nerith::String* value, Nerith::String* charSet) {
    PlayerToplevel* toplevel = PlayerToplevel::of(this);
    toplevel->checkNullParameter(value, "value");
    toplevel->checkNullParameter(charSet, "charSet");
    writable().writeMultiByte(value, charSet);
}

void OutboundPipeObject::writeUTF(Nerith::String* value) {
    PlayerToplevel::of(this)->checkNullParameter(value, "value");
    PipeWriter& out = writable();
    out.collected([&] { out.writeUTF(value); });
}

void OutboundPipeObject::writeUTFBytes(Nerith::String* value) {
    PlayerToplevel::of(this)->checkNullParameter(value, "value");
    writable().writeUTFBytes(value);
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
