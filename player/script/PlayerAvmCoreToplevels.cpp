// One toplevel per security domain: the contents of a domain share it, a
// domain inside another borrows the enclosing one's until it has its own,
// and a new toplevel gets a domain of its own below the player class
// library's. The first content code that runs outside a privileged domain
// gets the main Stage made for it.
#include <cstdio>
#include <cstdlib>

#include "content/ScriptPlayer.h"
#include "net/SandboxDomain.h"
#include "player/CorePlayer.h"
#include "net/SecurityContext.h"
#include "player/script/PlayerAvmCore.h"
#include "player/script/PlayerCodeContext.h"
#include "player/script/PlayerSamplerLabels.h"
#include "player/script/PlayerToplevel.h"
#include "vm/core/Domain.h"
#include "vm/core/DomainEnv.h"

namespace PlayerScript {

namespace {

// Marks a toplevel as being made for the length of the scope, even when
// making it throws.
class CreatingToplevel {
public:
    explicit CreatingToplevel(bool& flag) : m_flag(flag) { m_flag = true; }
    ~CreatingToplevel() { m_flag = false; }
    CreatingToplevel(const CreatingToplevel&) = delete;
    CreatingToplevel& operator=(const CreatingToplevel&) = delete;

private:
    bool& m_flag;
};

[[noreturn]] void contentWithoutSecurityContext() {
    std::fprintf(stderr, "a content without a security context asked for its toplevel\n");
    std::fflush(stderr);
    std::abort();
}

}  // namespace

PlayerToplevel* PlayerAvmCore::getToplevelForScriptPlayer(ScriptPlayer* content) {
    SecurityContext* context = content->securityContext();
    if (context == nullptr)
        contentWithoutSecurityContext();
    SandboxDomain* sandbox = context->getSandboxDomain();
    // A content is its own root: contents inside other contents come with
    // loading.
    ScriptPlayer* root = content;
    auto* toplevel = static_cast<PlayerToplevel*>(sandbox->getToplevel());
    const bool madeHere = toplevel == nullptr;
    if (madeHere) {
        {
            Nerith::CallStackRecord builtins;
            builtins.enter(this, playerSamplerLabel(this, "[builtins]"));
            CreatingToplevel creating(m_creatingToplevel);
            toplevel = PlayerToplevel::create(this);
            toplevel->setRootContent(root);
            toplevel->registerContent(root);
            // The content's own domain, below the player class library's
            // (this platform defines no domain for extension code between
            // them).
            Nerith::DomainEnv* libraryEnv = toplevel->playerDomainEnv();
            Nerith::Domain* domain = Nerith::Domain::create(this, libraryEnv->domain());
            Nerith::DomainEnv* domainEnv = Nerith::DomainEnv::create(this, domain, libraryEnv);
            domainEnv->setToplevel(toplevel);
            toplevel->setDomain(domain);
            sandbox->setToplevel(toplevel);
            sandbox->setDomainEnv(domainEnv);
            root->setDomainEnv(domainEnv);
        }
        if (m_stageObject == nullptr && !sandbox->isPrivileged())
            createStage(toplevel, newCodeContext(root));
    }
    if (root->domainEnv() == nullptr) {
        root->setDomainEnv(sandbox->domainEnv());
        if (m_stageObject == nullptr)
            createStage(toplevel, newCodeContext(root));
    } else if (!madeHere && m_stageObject == nullptr && root == player()->rootPlayer()) {
        // The start-up gave the root content its domain before it loaded
        // (below the extension libraries'); the stage is still its own.
        createStage(toplevel, newCodeContext(root));
    }
    return toplevel;
}

}  // namespace PlayerScript
