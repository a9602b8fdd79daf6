// ProductManagerClass and ProductManagerObject: the class object and the
// instances of korva.utils.ProductManager. No product can be installed,
// launched or downloaded on this platform, so every answer says so; the
// object keeps only whether it was made for a shared product.
#pragma once

#include "player/script/system/BoundEventDispatcherObject.h"
#include "vm/objects/ClassClosure.h"

namespace Nerith {
class String;
}  // namespace Nerith

namespace PlayerScript {

class ProductManagerClass final : public Nerith::ClassClosure {
public:
    explicit ProductManagerClass(Nerith::DispatchTable* classTable);
    static Nerith::ClassClosure* createClassClosure(Nerith::DispatchTable* classTable);

    // ---- Natives ----
    bool get_isAllowed() { return true; }
};

class ProductManagerObject final : public BoundEventDispatcherObject {
public:
    ProductManagerObject(Nerith::DispatchTable* vtable, Nerith::ScriptInstance* delegate);

    bool isShared() const { return m_shared; }

    // ---- Natives ----
    // The name is not kept.
    void ctor(Nerith::String* name, bool shared);
    bool get_running() { return false; }
    bool get_installed() { return false; }
    Nerith::String* get_installedVersion() { return nullptr; }
    bool launch(Nerith::String*) { return false; }
    bool doDownload(Nerith::String*, Nerith::String*) { return false; }
    bool doSelfUpgrade(Nerith::String*) { return false; }

private:
    bool m_shared = false;
};

}  // namespace PlayerScript
