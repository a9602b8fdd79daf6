// FileStreamClass and FileStreamObject: the class object of
// zarvo.filesystem.FileStream and the engine side of a stream: the open
// file in the mode it was opened with, read and written through the typed
// reads and writes every byte stream shares. A stream opened with `open`
// reads and writes the file at once; one opened with `openAsync` reads and
// writes through the queues of its AsyncFileStream and hears of its worker
// by events.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "player/script/events/EventDispatcherObject.h"
#include "player/script/io/StreamNatives.h"
#include "storage/files/AsyncFileStream.h"
#include "vm/library/data/DataInput.h"
#include "vm/library/data/DataOutput.h"

class CTFile;
class PosixFileManager;

namespace PlayerScript {

class FileStreamClass final : public Nerith::ClassClosure {
public:
    explicit FileStreamClass(Nerith::DispatchTable* classTable);
    static Nerith::ClassClosure* createClassClosure(Nerith::DispatchTable* classTable);

private:
    // The creator of every FileStream, a subclass's too: the running code
    // must hold the File class's "file" privilege first (the runtime
    // hooks' refusal is raised).
    static Nerith::ScriptInstance* createStream(Nerith::ClassClosure* cls);
};

class FileStreamObject;
// writeBytes' zero length counts from the offset.
inline constexpr StreamNativeRules kFileStreamWriteRules{.zeroLengthFromOffset = true};
using FileStreamInputNatives = StreamInputNatives<FileStreamObject, StreamNativeRules{}>;
using FileStreamOutputNatives = StreamOutputNatives<FileStreamObject, kFileStreamWriteRules>;

class FileStreamObject final : public EventDispatcherObject,
                               public FileStreamInputNatives,
                               public FileStreamOutputNatives,
                               private Nerith::DataInput,
                               private Nerith::DataOutput {
public:
    using EventDispatcherObject::EventDispatcherObject;
    // Closes a file still open; an asynchronous stream is abandoned (its
    // queued writes are still written).
    ~FileStreamObject() override;

    // The asynchronous stream lets go of this object.
    void asyncStreamDetached(AsyncFileStream* stream);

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
    double get_readAhead();
    void set_readAhead(double value);

    uint32_t get_bytesAvailable();
    // The script sees the natives, not the stream's typed reads and writes
    // of the same names.
    using FileStreamInputNatives::readBoolean;
    using FileStreamInputNatives::readBytes;
    using FileStreamInputNatives::readDouble;
    using FileStreamInputNatives::readMultiByte;
    using FileStreamInputNatives::readUnsignedByte;
    using FileStreamInputNatives::readUnsignedInt;
    using FileStreamInputNatives::readUnsignedShort;
    using FileStreamInputNatives::readUTF;
    using FileStreamInputNatives::readUTFBytes;
    using FileStreamOutputNatives::writeBoolean;
    using FileStreamOutputNatives::writeByte;
    using FileStreamOutputNatives::writeBytes;
    using FileStreamOutputNatives::writeDouble;
    using FileStreamOutputNatives::writeInt;
    using FileStreamOutputNatives::writeMultiByte;
    using FileStreamOutputNatives::writeShort;
    using FileStreamOutputNatives::writeUTF;
    using FileStreamOutputNatives::writeUTFBytes;

    // Listeners of the types the asynchronous stream reports.
    void listenerAdded(Nerith::String* type) override;
    void listenerRemoved(Nerith::String* type) override;

private:
    friend FileStreamInputNatives;
    friend FileStreamOutputNatives;

    // The checks both opens share: the File's path, the mode's flag word
    // (ArgumentError 2004 for an unknown text), the access checks. Then
    // the stream open before is let go.
    std::string prepareOpen(Nerith::ScriptInstance* file, Nerith::String* fileMode, uint32_t& mode);
    // The listener types the asynchronous stream reports, heard or not.
    AsyncFileStream::Listeners listeners() const;
    // A synchronous or asynchronous stream open, not closed by script.
    bool isOpen() const;
    // Counts a listener of a type the asynchronous stream reports in or
    // out, and tells the stream.
    void countListener(Nerith::String* type, int delta);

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
    // The asynchronous stream while it is linked to this object.
    AsyncFileStream* m_async = nullptr;
    // All ones: unlimited.
    uint64_t m_readAhead = UINT64_MAX;
    // Listeners of "ioError", "progress", "complete" and "close".
    int32_t m_listenerCounts[4] = {};
};

}  // namespace PlayerScript
