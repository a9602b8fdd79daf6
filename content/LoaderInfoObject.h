// LoaderInfoClass and LoaderInfoObject: the class object of
// zarvo.display.LoaderInfo, which only the engine constructs, and the
// engine side of a content's LoaderInfo. A content's LoaderInfo is made
// on first use and kept by the content; the root's tells its listeners
// "init" once the first frame has its script objects. The properties of
// the loaded content and its load come with loading.
#pragma once

#include "display/DisplayObject.h"
#include "player/script/events/EventDispatcherObject.h"

class ScriptPlayer;

namespace PlayerScript {

class LoaderInfoClass final : public EngineOnlyClass {
public:
    explicit LoaderInfoClass(Nerith::DispatchTable* classTable);
    static Nerith::ClassClosure* createClassClosure(Nerith::DispatchTable* classTable);
};

class LoaderInfoObject final : public EventDispatcherObject {
public:
    using EventDispatcherObject::EventDispatcherObject;

    // The content's LoaderInfo, made by the engine under the content's
    // code context the first time it is asked for.
    static LoaderInfoObject* forContent(PlayerAvmCore* core, ScriptPlayer* content);
};

}  // namespace PlayerScript
