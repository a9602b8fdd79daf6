// InputMediaStreamClass and InputMediaStreamObject: the class object of
// zarvo.media.InputMediaStream and its instances. A stream the engine makes
// for a picked image is given a reader (attachReader); every read goes
// through the reader once its worker has encoded the image. The byte order
// and object encoding live on the object and are copied into the reader at
// open and whenever script changes them.
//
// The reader reaches the object through a small events target that the
// object owns; the object detaches it when it goes, so a notice the reader
// still delivers afterwards dispatches nothing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "player/script/events/EventDispatcherObject.h"
#include "player/script/io/StreamNatives.h"

class ASyncManager;
class MediaStreamReader;
class PlatformMediaBuffer;

namespace PlayerScript {

class InputMediaStreamEvents;
class PlayerToplevel;

class InputMediaStreamClass final : public Nerith::ClassClosure {
public:
    explicit InputMediaStreamClass(Nerith::DispatchTable* classTable);
    static Nerith::ClassClosure* createClassClosure(Nerith::DispatchTable* classTable);
};

class InputMediaStreamObject;
using InputMediaStreamInputNatives = StreamInputNatives<InputMediaStreamObject, StreamNativeRules{}>;

class InputMediaStreamObject final : public EventDispatcherObject, public InputMediaStreamInputNatives {
public:
    InputMediaStreamObject(Nerith::DispatchTable* vtable, Nerith::ScriptInstance* delegate);
    // Closes the reader and its endpoint, unless the player's stop already
    // did; the async manager deletes the reader once its worker has ended.
    ~InputMediaStreamObject() override;

    // A new stream made through its class, as the engine makes them.
    static InputMediaStreamObject* create(PlayerToplevel* toplevel);
    // The reader over the picked image (owned by the reader from here on).
    void attachReader(std::unique_ptr<PlatformMediaBuffer> source);
    MediaStreamReader* reader() const { return m_reader; }

    // ---- Natives ----
    void open();
    void close();
    uint32_t get_bytesAvailable();
    // The typed reads are InputMediaStreamInputNatives, over the reader.
    Nerith::TaggedValue readObject();
    uint32_t get_objectEncoding() { return m_objectEncoding; }
    void set_objectEncoding(uint32_t version);
    Nerith::String* get_endian();
    void set_endian(Nerith::String* type);

private:
    friend InputMediaStreamInputNatives;

    // The reader once its image is encoded; IOError 2029 before that and
    // for a stream without one.
    MediaStreamReader& readable();
    void copySettingsToReader();

    MediaStreamReader* m_reader = nullptr;
    // The player's endpoints outlive it; its stop reaps the reader, which
    // the object then no longer finds open under its id.
    ASyncManager* m_endpoints = nullptr;
    int32_t m_readerId = 0;
    std::shared_ptr<InputMediaStreamEvents> m_events;
    uint32_t m_endian = 0;
    uint32_t m_objectEncoding = 3;
};

}  // namespace PlayerScript
