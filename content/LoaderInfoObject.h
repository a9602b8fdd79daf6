// LoaderInfoClass and LoaderInfoObject: the class object of
// zarvo.display.LoaderInfo, which only the engine constructs, and the
// engine side of a content's LoaderInfo. The loaded content it describes
// and its load come with loading.
#pragma once

#include "display/DisplayObject.h"
#include "player/script/events/EventDispatcherObject.h"

namespace PlayerScript {

class LoaderInfoClass final : public EngineOnlyClass {
public:
    explicit LoaderInfoClass(Nerith::DispatchTable* classTable);
    static Nerith::ClassClosure* createClassClosure(Nerith::DispatchTable* classTable);
};

class LoaderInfoObject final : public EventDispatcherObject {
public:
    using EventDispatcherObject::EventDispatcherObject;
};

}  // namespace PlayerScript
