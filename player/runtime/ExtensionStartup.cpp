#include "player/runtime/ExtensionStartup.h"

#include "content/ScriptPlayer.h"
#include "extensions/ExtensionLoader.h"
#include "platform/ios/player/CTPlayer.h"
#include "player/runtime/QORRuntime.h"
#include "player/runtime/SWFPlayer.h"
#include "player/script/PlayerAvmCore.h"
#include "player/script/PlayerToplevel.h"
#include "vm/core/Domain.h"
#include "vm/core/DomainEnv.h"
#include "vm/strings/StringText.h"

namespace descriptorstartup {

void registerExtensions(QORRuntime& runtime, const std::vector<std::string>* ids) {
    if (ids != nullptr && runtime.appDirectory() != nullptr)
        loadDescriptorExtensions(runtime.toplevel(), *runtime.platformGlobals()->fileManager(),
                                 Nerith::UTF8Text(runtime.appDirectory()).c_str(), *ids);
    PlayerScript::PlayerAvmCore* core = runtime.avmCore();
    Nerith::DomainEnv* libraries = runtime.runtimeMovie()->domainEnv();
    Nerith::Domain* domain = Nerith::Domain::create(core, libraries->domain());
    Nerith::DomainEnv* rootEnv = Nerith::DomainEnv::create(core, domain, libraries);
    rootEnv->setToplevel(runtime.toplevel());
    runtime.player()->rootPlayer()->setDomainEnv(rootEnv);
}

}  // namespace descriptorstartup
