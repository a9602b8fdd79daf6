#include "player/script/media/InputMediaStreamObject.h"

#include "PlayerLibraryConstants.h"
#include "media/picker/MediaBuffer.h"
#include "media/picker/MediaStreamReader.h"
#include "player/CorePlayer.h"
#include "player/script/PlayerAvmCore.h"
#include "player/script/PlayerErrorIds.h"
#include "player/script/PlayerToplevel.h"
#include "player/script/events/EngineEventDispatch.h"
#include "player/script/io/StreamNativesImpl.h"
#include "player/util/ASyncManager.h"
#include "vm/library/NativeClassCreation.h"
#include "vm/library/data/DataStreamNatives.h"
#include "vm/objects/BuiltinClassTable.h"

namespace PlayerScript {

namespace {

constexpr int32_t kErrorMediaStreamError = 2032;

}  // namespace

template class StreamInputNatives<InputMediaStreamObject, StreamNativeRules{}>;

// What the reader raises on its stream, on the main thread. The stream
// detaches it when it goes.
class InputMediaStreamEvents final : public MediaStreamTarget {
public:
    explicit InputMediaStreamEvents(InputMediaStreamObject* stream) : m_stream(stream) {}
    void detach() { m_stream = nullptr; }

    void dispatchStreamError() override {
        if (m_stream != nullptr)
            dispatchIOErrorEvent(m_stream, type("ioError"), false, false, kErrorMediaStreamError, nullptr);
    }
    void dispatchProgress(uint32_t bytesLoaded, uint32_t bytesTotal) override {
        if (m_stream != nullptr)
            dispatchProgressEvent(m_stream, type("progress"), false, false, bytesLoaded, bytesTotal);
    }
    void dispatchComplete() override {
        if (m_stream != nullptr)
            dispatchSimpleEvent(m_stream, type("complete"), false, false);
    }
    void dispatchClose() override {
        if (m_stream != nullptr)
            dispatchSimpleEvent(m_stream, type("close"), false, false);
    }

private:
    Nerith::String* type(const char* name) { return m_stream->core()->internCString(name); }

    InputMediaStreamObject* m_stream;
};

InputMediaStreamClass::InputMediaStreamClass(Nerith::DispatchTable* classTable)
    : ClassClosure(classTable, Nerith::createNativeInstance<InputMediaStreamObject>) {}

Nerith::ClassClosure* InputMediaStreamClass::createClassClosure(Nerith::DispatchTable* classTable) {
    return Nerith::createNativeClassObject<InputMediaStreamClass>(classTable);
}

InputMediaStreamObject::InputMediaStreamObject(Nerith::DispatchTable* vtable, Nerith::ScriptInstance* delegate)
    : EventDispatcherObject(vtable, delegate), m_events(std::make_shared<InputMediaStreamEvents>(this)) {}

InputMediaStreamObject::~InputMediaStreamObject() {
    m_events->detach();
    if (m_reader != nullptr && m_endpoints->findOpen(m_readerId) == m_reader) {
        m_reader->close();
        m_reader->NetworkASync::close();
    }
    m_reader = nullptr;
}

InputMediaStreamObject* InputMediaStreamObject::create(PlayerToplevel* toplevel) {
    Nerith::ClassClosure* cls = toplevel->playerClass(PlayerLibraryAbc::InputMediaStream::kClassId);
    return static_cast<InputMediaStreamObject*>(cls->constructNoArguments());
}

void InputMediaStreamObject::attachReader(std::unique_ptr<PlatformMediaBuffer> source) {
    CorePlayer* player = static_cast<PlayerAvmCore*>(core())->player();
    m_reader = MediaStreamReader::create(player->messageQueue(), m_events, std::move(source), PlayerToplevel::of(this));
    m_endpoints = &m_reader->manager();
    m_readerId = m_reader->id();
}

MediaStreamReader& InputMediaStreamObject::readable() {
    if (m_reader == nullptr || !m_reader->isOpen())
        PlayerToplevel::of(this)->throwPlayerErrorOfClass(Nerith::kBuiltinClassIOError, kErrorStreamNotOpen);
    return *m_reader;
}

void InputMediaStreamObject::copySettingsToReader() {
    if (m_reader == nullptr)
        return;
    m_reader->setEndian(m_endian);
    m_reader->setObjectEncoding(m_objectEncoding);
}

// ---- Natives ----

void InputMediaStreamObject::open() {
    if (m_reader == nullptr)
        return;
    copySettingsToReader();
    m_reader->start();
}

void InputMediaStreamObject::close() {
    if (m_reader != nullptr)
        m_reader->close();
}

uint32_t InputMediaStreamObject::get_bytesAvailable() {
    return readable().available();
}

Nerith::TaggedValue InputMediaStreamObject::readObject() {
    return readable().readObject();
}

void InputMediaStreamObject::set_objectEncoding(uint32_t version) {
    m_objectEncoding = Nerith::checkedObjectEncoding(toplevel(), version);
    copySettingsToReader();
}

Nerith::String* InputMediaStreamObject::get_endian() {
    return Nerith::endianName(core(), m_endian);
}

void InputMediaStreamObject::set_endian(Nerith::String* type) {
    m_endian = Nerith::endianOfName(toplevel(), type);
    copySettingsToReader();
}

}  // namespace PlayerScript
