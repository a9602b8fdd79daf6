#include "player/script/media/MediaPromiseObject.h"

#include "PlayerLibraryConstants.h"
#include "player/script/PlayerToplevel.h"
#include "player/script/events/EngineEventDispatch.h"
#include "memory/GCBase.h"
#include "vm/library/NativeClassCreation.h"

namespace PlayerScript {

namespace {

// Whether a MediaEvent of the type would reach anyone now.
bool mediaEventWouldBeHeard(EventDispatcherObject* target, Nerith::String* type) {
    if (!target->canDispatch())
        return false;
    PropagationPath path(TXgc::GCBase::gcOf(target), 0);
    return target->hasListenersOnPath(type, true, path);
}

bool dispatchMediaEvent(EventDispatcherObject* target, Nerith::String* type, bool bubbles, bool cancelable,
                        MediaPromiseObject* promise) {
    return dispatchEventOfClass(target, PlayerLibraryAbc::MediaEvent::kClassId, type, bubbles, cancelable,
                                {promise->toValue()});
}

}  // namespace

MediaPromiseClass::MediaPromiseClass(Nerith::DispatchTable* classTable)
    : ClassClosure(classTable, ClassClosure::throwNotInstantiable) {}

Nerith::ClassClosure* MediaPromiseClass::createClassClosure(Nerith::DispatchTable* classTable) {
    return Nerith::createNativeClassObject<MediaPromiseClass>(classTable);
}

MediaPromiseObject::MediaPromiseObject(Nerith::DispatchTable* vtable, Nerith::ScriptInstance* delegate)
    : EventDispatcherObject(vtable, delegate) {}

// The members drop their counts themselves, without a barrier: their
// referents may be finalized in the same sweep.
MediaPromiseObject::~MediaPromiseObject() = default;

bool MediaPromiseObject::traceExact(TXgc::GCBase* gc, size_t cursor) {
    const bool more = EventDispatcherObject::traceExact(gc, cursor);
    if (cursor == 0) {
        gc->markReachable(m_relativePath.value());
        gc->markReachable(m_mediaType.value());
        gc->markReachable(m_uri.value());
        gc->markReachable(m_mediaStreamObject.value());
    }
    return more;
}

MediaPromiseObject* MediaPromiseObject::create(PlayerToplevel* toplevel) {
    Nerith::ClassClosure* cls = toplevel->playerClass(PlayerLibraryAbc::MediaPromise::kClassId);
    Nerith::TaggedValue argv[] = {cls->toValue()};
    const Nerith::TaggedValue made =
        cls->constructWithCreator(Nerith::createNativeInstance<MediaPromiseObject>, 0, argv);
    return static_cast<MediaPromiseObject*>(Nerith::scriptObjectOf(made));
}

void MediaPromiseObject::fillWithStream(Nerith::ScriptInstance* stream, Nerith::String* mediaType) {
    m_mediaStreamObject = stream;
    m_mediaType = mediaType;
}

void MediaPromiseObject::fillWithFile(Nerith::String* uri, Nerith::String* mediaType, Nerith::String* relativePath) {
    m_uri = uri;
    m_mediaType = mediaType;
    m_relativePath = relativePath;
}

bool dispatchMediaEventWithStream(EventDispatcherObject* target, Nerith::String* type, bool bubbles,
                                  bool cancelable, Nerith::ScriptInstance* stream, Nerith::String* mediaType) {
    if (!mediaEventWouldBeHeard(target, type))
        return false;
    MediaPromiseObject* promise = MediaPromiseObject::create(PlayerToplevel::of(target));
    promise->fillWithStream(stream, mediaType);
    return dispatchMediaEvent(target, type, bubbles, cancelable, promise);
}

bool dispatchMediaEventWithFile(EventDispatcherObject* target, Nerith::String* type, bool bubbles,
                                bool cancelable, Nerith::String* uri, Nerith::String* mediaType,
                                Nerith::String* relativePath) {
    if (!mediaEventWouldBeHeard(target, type))
        return false;
    MediaPromiseObject* promise = MediaPromiseObject::create(PlayerToplevel::of(target));
    promise->fillWithFile(uri, mediaType, relativePath);
    return dispatchMediaEvent(target, type, bubbles, cancelable, promise);
}

}  // namespace PlayerScript
