// PlayerToplevel: the global object set of one security domain of loaded
// content. Besides the VM's toplevel it keeps the class objects of the
// player class library and the domain environment through which the
// domain's content sees that library.
#pragma once

#include <cstdint>

#include "memory/GCMember.h"
#include "vm/core/Toplevel.h"

namespace Nerith {
class BuiltinClassTable;
class ClassClosure;
class DomainEnv;
}  // namespace Nerith

namespace PlayerScript {

class PlayerAvmCore;

class PlayerToplevel : public Nerith::Toplevel {
public:
    // A new toplevel with the core library's global environment and the
    // player class library bound to it.
    static PlayerToplevel* create(PlayerAvmCore* core);

    explicit PlayerToplevel(PlayerAvmCore* core);
    ~PlayerToplevel() override;
    bool traceExact(TXgc::GCBase* gc, size_t cursor) override;

    PlayerAvmCore* playerCore() const;

    // The class object of player class `id` (made on first use).
    Nerith::ClassClosure* playerClass(uint32_t id);
    Nerith::BuiltinClassTable* playerClasses() const { return m_playerClasses; }
    // The environment of the player class library's domain: content
    // domains of this toplevel sit below it.
    Nerith::DomainEnv* playerDomainEnv() const { return m_playerDomainEnv; }

private:
    void bindPlayerLibrary();

    TXgc::GCMember<Nerith::BuiltinClassTable> m_playerClasses;
    TXgc::GCMember<Nerith::DomainEnv> m_playerDomainEnv;
};

}  // namespace PlayerScript
