// FileStreamClass and FileStreamObject: the class object of
// zarvo.filesystem.FileStream and the engine side of a stream: the open
// file, read through the typed reads every byte stream shares.
#pragma once

#include <cstdint>

#include "player/script/events/EventDispatcherObject.h"
#include "vm/library/data/DataInput.h"

class PlatformFile;

namespace PlayerScript {

class FileStreamClass final : public Nerith::ClassClosure {
public:
    explicit FileStreamClass(Nerith::DispatchTable* classTable);
    static Nerith::ClassClosure* createClassClosure(Nerith::DispatchTable* classTable);
};

class FileStreamObject final : public EventDispatcherObject, private Nerith::DataInput {
public:
    using EventDispatcherObject::EventDispatcherObject;
    // Closes a file still open.
    ~FileStreamObject() override;

    // ---- Natives ----
    void open(Nerith::ScriptInstance* file, Nerith::String* fileMode);
    void readBytes(Nerith::ScriptInstance* bytes, uint32_t offset, uint32_t length);
    void close();

private:
    // ---- The byte stream over the open file ----
    Nerith::Toplevel* toplevel() const override;
    uint32_t available() override;
    void read(void* destination, uint32_t count) override;
    // IOError `id`.
    [[noreturn]] void throwIOError(int32_t id);

    PlatformFile* m_file = nullptr;
    uint64_t m_size = 0;
    uint64_t m_position = 0;
};

}  // namespace PlayerScript
