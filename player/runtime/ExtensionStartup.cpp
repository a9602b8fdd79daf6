#include "player/runtime/ExtensionStartup.h"

#include "content/ScriptPlayer.h"
#include "extensions/ExtensionLoader.h"
#include "game/extensions/libraries/ExtensionLibraryBlocks.h"
#include "platform/ios/player/CTPlayer.h"
#include "player/runtime/QORRuntime.h"
#include "player/runtime/SWFPlayer.h"
#include "player/script/PlayerAvmCore.h"
#include "player/script/PlayerToplevel.h"
#include "vm/core/Domain.h"
#include "vm/core/DomainEnv.h"
#include "vm/strings/StringText.h"

namespace descriptorstartup {

namespace {

// The libraries' stubs select among the extensions' blocks while they load;
// the content's own table is back afterwards, however the loading ends.
class ExtensionLoadingBlocks {
public:
    explicit ExtensionLoadingBlocks(Nerith::AvmCore* core)
        : m_core(core), m_contentBlocks(core->compiledBlocks()) {
        core->setCompiledBlocks(&extensionLibraryBlocks());
    }
    ~ExtensionLoadingBlocks() { m_core->setCompiledBlocks(m_contentBlocks); }
    ExtensionLoadingBlocks(const ExtensionLoadingBlocks&) = delete;
    ExtensionLoadingBlocks& operator=(const ExtensionLoadingBlocks&) = delete;

private:
    Nerith::AvmCore* m_core;
    const Nerith::AotAbcDescriptorTable* m_contentBlocks;
};

}  // namespace

void registerExtensions(QORRuntime& runtime, const std::vector<std::string>* ids) {
    PlayerScript::PlayerAvmCore* core = runtime.avmCore();
    if (ids != nullptr && runtime.appDirectory() != nullptr) {
        ExtensionLoadingBlocks blocks(core);
        loadDescriptorExtensions(runtime.toplevel(), *runtime.platformGlobals()->fileManager(),
                                 Nerith::UTF8Text(runtime.appDirectory()).c_str(), *ids);
    }
    Nerith::DomainEnv* libraries = runtime.runtimeMovie()->domainEnv();
    Nerith::Domain* domain = Nerith::Domain::create(core, libraries->domain());
    Nerith::DomainEnv* rootEnv = Nerith::DomainEnv::create(core, domain, libraries);
    rootEnv->setToplevel(runtime.toplevel());
    runtime.player()->rootPlayer()->setDomainEnv(rootEnv);
}

}  // namespace descriptorstartup
