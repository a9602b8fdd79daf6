#include "tests/player/script/PlayerScriptTestSupport.h"

#include <array>
#include <vector>

#include "content/ScriptPlayer.h"
#include "net/SandboxDomain.h"
#include "net/SecurityContext.h"
#include "net/SecurityContextTable.h"
#include "player/script/PlayerCodeContext.h"
#include "tests/vm/blocks/AbcParserTestSupport.h"
#include "tests/vm/support/MethodEnvTestSupport.h"
#include "vm/abc/AotAbcStub.h"
#include "vm/abc/PoolNameTable.h"
#include "vm/abc/PoolObject.h"
#include "vm/core/DomainEnv.h"
#include "vm/exec/MethodEnv.h"
#include "vm/names/ApiVersions.h"
#include "vm/names/Multiname.h"

namespace player_script_testing {

SandboxDomain* newSandboxDomain(CTPlayer& player, int32_t sandboxType, SandboxDomain* enclosing) {
    return player.securityContexts().newSandboxDomain(player.gc(), SecurityContext::SandboxType(sandboxType),
                                                      enclosing);
}

ScriptPlayer* newContent(CTPlayer& player, SandboxDomain* domain) {
    ScriptPlayer* content = ScriptPlayer::create(&player);
    content->setSecurityContext(SecurityContext::create(player.gc(), domain));
    return content;
}

ScriptPlayer* loadRootContent(CTPlayer& player, PlayerAvmCore& core, const std::vector<uint8_t>& file) {
    ScriptPlayer* host = ScriptPlayer::create(&player);
    host->setSecurityContext(player.securityContexts().getApplicationContext(player.gc()));
    raised(core, [&] { core.getToplevelForScriptPlayer(host); });
    ScriptPlayer* root = player.rootPlayer();
    root->parseSwfHeader(file.data(), int32_t(file.size()), nullptr, false);
    root->checkLoadedFrames();
    return root;
}

Nerith::TaggedValue ContentBlock::call(uint32_t name, std::initializer_list<Nerith::TaggedValue> args) const {
    const Nerith::Multiname* multiname = &block->pool->buildNameTable()->at(name);
    Nerith::ScriptInstance* definer = main->findDefinition(multiname);
    std::vector<Nerith::TaggedValue> argv{definer->toValue()};
    argv.insert(argv.end(), args.begin(), args.end());
    return toplevel->callPropertyWithBinding(definer->toValue(), multiname, uint32_t(argv.size() - 1),
                                             argv.data(), toplevel->dispatchTableOfValue(definer->toValue()));
}

Raised loadContentBlock(PlayerAvmCore& core, ScriptPlayer* content,
                        const Nerith::AotAbcDescriptorTable& blocks, const Nerith::AotAbcDescriptor& block,
                        ContentBlock& loaded) {
    core.setCompiledBlocks(&blocks);
    loaded = ContentBlock{&block, content, nullptr, nullptr, nullptr};
    return raised(core, [&] {
        loaded.toplevel = core.getToplevelForScriptPlayer(content);
        Nerith::DomainEnv* domainEnv = content->domainEnv();
        PlayerScript::PlayerCodeContext* context = PlayerScript::PlayerCodeContext::create(
            &core, domainEnv, kTestContentLevel, content, content->securityContext());
        std::array<uint8_t, Nerith::kAotAbcStubSize> stub;
        loaded.main = core.loadAbcBlock(Nerith::testing::stubOf(core, block, stub), loaded.toplevel,
                                        domainEnv, context, Nerith::kApiVersionNewest);
        loaded.global = Nerith::testing::initGlobal(loaded.main);
    });
}

}  // namespace player_script_testing
