// URLLoaderClass and URLLoaderObject: the class object of zarvo.net.URLLoader
// and its instances. URLLoader is script code over a private URLStream; the
// engine part only lays out its slots after the event dispatcher's.
#pragma once

#include <cstdint>

#include "player/script/events/EventDispatcherObject.h"

namespace PlayerScript {

class URLLoaderClass final : public Nerith::ClassClosure {
public:
    explicit URLLoaderClass(Nerith::DispatchTable* classTable);
    static Nerith::ClassClosure* createClassClosure(Nerith::DispatchTable* classTable);
};

class URLLoaderObject final : public EventDispatcherObject {
public:
    using EventDispatcherObject::EventDispatcherObject;
    // Where the script slots (bytesLoaded, data, the stream...) begin.
    static const uint32_t kScriptSlotOffset;
};

inline const uint32_t URLLoaderObject::kScriptSlotOffset = sizeof(URLLoaderObject);

}  // namespace PlayerScript
