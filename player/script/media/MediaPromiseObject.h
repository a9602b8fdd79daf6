// MediaPromiseClass and MediaPromiseObject: the class object of
// zarvo.media.MediaPromise and its instances, one picked or captured piece
// of media. Script cannot construct one (ArgumentError 2012); the engine
// makes it with its own creator, fills it once and hands it over as the
// data of a MediaEvent. An in-memory promise (a picture) carries its
// InputMediaStream; a file-based one (a recorded clip) its URL and file
// name.
#pragma once

#include <cstddef>

#include "memory/RCMember.h"
#include "player/script/events/EventDispatcherObject.h"

namespace PlayerScript {

class PlayerToplevel;

class MediaPromiseClass final : public Nerith::ClassClosure {
public:
    explicit MediaPromiseClass(Nerith::DispatchTable* classTable);
    static Nerith::ClassClosure* createClassClosure(Nerith::DispatchTable* classTable);
};

class MediaPromiseObject final : public EventDispatcherObject {
public:
    MediaPromiseObject(Nerith::DispatchTable* vtable, Nerith::ScriptInstance* delegate);
    ~MediaPromiseObject() override;
    bool traceExact(TXgc::GCBase* gc, size_t cursor) override;

    // A new, empty promise of the toplevel's player.
    static MediaPromiseObject* create(PlayerToplevel* toplevel);
    void fillWithStream(Nerith::ScriptInstance* stream, Nerith::String* mediaType);
    void fillWithFile(Nerith::String* uri, Nerith::String* mediaType, Nerith::String* relativePath);

    // ---- Natives ----
    Nerith::String* get_relativePath() { return m_relativePath.value(); }
    Nerith::String* get_mediaType() { return m_mediaType.value(); }
    Nerith::String* getURI() { return m_uri.value(); }
    Nerith::TaggedValue getMediaStreamObject() {
        return m_mediaStreamObject ? m_mediaStreamObject.value()->toValue() : Nerith::kNullObjectValue;
    }

private:
    TXgc::RCMember<Nerith::String> m_relativePath;
    TXgc::RCMember<Nerith::String> m_mediaType;
    TXgc::RCMember<Nerith::String> m_uri;
    TXgc::RCMember<Nerith::ScriptInstance> m_mediaStreamObject;
};

// A MediaEvent whose promise carries `stream` (an InputMediaStream), on
// `target`; nothing is made when the player may not dispatch or nobody on
// the target's path listens for the type.
bool dispatchMediaEventWithStream(EventDispatcherObject* target, Nerith::String* type, bool bubbles,
                                  bool cancelable, Nerith::ScriptInstance* stream, Nerith::String* mediaType);
// The same with a file-based promise.
bool dispatchMediaEventWithFile(EventDispatcherObject* target, Nerith::String* type, bool bubbles,
                                bool cancelable, Nerith::String* uri, Nerith::String* mediaType,
                                Nerith::String* relativePath);

}  // namespace PlayerScript
