// FileStreamClass and FileStreamObject: the class object of
// zarvo.filesystem.FileStream and the engine side of a stream: the open
// file in the mode it was opened with, read and written through the typed
// reads and writes every byte stream shares. Every read or write goes to the
// file at once.
#pragma once

#include <cstdint>
#include <memory>

#include "player/script/events/EventDispatcherObject.h"
#include "vm/library/data/DataInput.h"
#include "vm/library/data/DataOutput.h"

class CTFile;
class PosixFileManager;

namespace PlayerScript {

class FileStreamClass final : public Nerith::ClassClosure {
public:
    explicit FileStreamClass(Nerith::DispatchTable* classTable);
    static Nerith::ClassClosure* createClassClosure(Nerith::DispatchTable* classTable);
};

class FileStreamObject final : public EventDispatcherObject,
                               private Nerith::DataInput,
                               private Nerith::DataOutput {
public:
    using EventDispatcherObject::EventDispatcherObject;
    // Closes a file still open.
    ~FileStreamObject() override;

    // The flag words of the modes (those of CTFileManager::openFile).
    static constexpr uint32_t kModeRead = 0x01;
    static constexpr uint32_t kModeWrite = 0x32;
    static constexpr uint32_t kModeUpdate = 0x13;
    static constexpr uint32_t kModeAppend = 0x52;

    // ---- Natives ----
    void open(Nerith::ScriptInstance* file, Nerith::String* fileMode);
    void openAsync(Nerith::ScriptInstance* file, Nerith::String* fileMode);
    void close();
    double get_position();
    void set_position(double value);
    void truncate();
    Nerith::String* get_endian();
    void set_endian(Nerith::String* type);
    uint32_t get_objectEncoding();
    void set_objectEncoding(uint32_t version);

    uint32_t get_bytesAvailable();
    void readBytes(Nerith::ScriptInstance* bytes, uint32_t offset, uint32_t length);
    bool readBoolean();
    int32_t readByte();
    uint32_t readUnsignedByte();
    int32_t readShort();
    uint32_t readUnsignedShort();
    int32_t readInt();
    uint32_t readUnsignedInt();
    double readFloat();
    double readDouble();
    Nerith::String* readMultiByte(uint32_t length, Nerith::String* charSet);
    Nerith::String* readUTF();
    Nerith::String* readUTFBytes(uint32_t length);

    void writeBytes(Nerith::ScriptInstance* bytes, uint32_t offset, uint32_t length);
    void writeBoolean(bool value);
    void writeByte(int32_t value);
    void writeShort(int32_t value);
    void writeInt(int32_t value);
    void writeUnsignedInt(uint32_t value);
    void writeFloat(double value);
    void writeDouble(double value);
    void writeMultiByte(Nerith::String* value, Nerith::String* charSet);
    void writeUTF(Nerith::String* value);
    void writeUTFBytes(Nerith::String* value);

private:
    // ---- The byte stream over the open file ----
    Nerith::Toplevel* toplevel() const override;
    uint32_t available() override;
    void read(void* destination, uint32_t count) override;
    void write(const void* source, uint32_t count) override;
    // IOError `id`.
    [[noreturn]] void throwIOError(int32_t id);
    // IOError 2029 unless the stream is open with the mode's bit.
    Nerith::DataInput& readable();
    Nerith::DataOutput& writable();
    // TypeError 2007 naming `parameter` for null.
    void checkNotNull(const void* value, const char* parameter);

    // The stream's own file manager: the open file asks it for the free
    // space of its volume.
    std::unique_ptr<PosixFileManager> m_files;
    CTFile* m_file = nullptr;
    uint32_t m_mode = 0;
};

}  // namespace PlayerScript
