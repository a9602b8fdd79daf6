// BoundEventDispatcherObject: the base of the script classes that front an
// implementation of the legacy object model (the updater, the product
// manager, and later the network and storage classes). It remembers the
// content whose code made it, which a legacy implementation runs for.
//
// Only what its subclasses use today is here: no legacy peer is made yet,
// so there are no calls into one and none back (invoke, bridgeCallback).
#pragma once

#include "player/script/events/EventDispatcherObject.h"

class ScriptPlayer;
struct ScriptPlayerHandle;

namespace PlayerScript {

class BoundEventDispatcherObject : public EventDispatcherObject {
public:
    // The content of the running code is kept (through its counted handle);
    // none when no content's code runs.
    BoundEventDispatcherObject(Nerith::DispatchTable* vtable, Nerith::ScriptInstance* delegate);
    ~BoundEventDispatcherObject() override;

    // The content that was running at construction while it lives; null
    // once it is gone or when there was none.
    ScriptPlayer* content() const;

private:
    ScriptPlayerHandle* m_contentHandle = nullptr;
};

}  // namespace PlayerScript
