#include "tests/game/extensions/GameExtensionTestSupport.h"

#include <array>

#include "GameExtensionTestsConstants.h"
#include "GameExtensionTestsGlue.h"
#include "AdNetLibraryGlue.h"
#include "PromoboardLibraryGlue.h"
#include "RatePromptLibraryGlue.h"
#include "GameServiceLibraryConstants.h"
#include "GameServiceLibraryGlue.h"
#include "content/ScriptPlayer.h"
#include "extensions/ExtensionTable.h"
#include "platform/ios/player/CTPlayer.h"
#include "player/CorePlayer.h"
#include "player/script/PlayerCodeContext.h"
#include "tests/vm/blocks/AbcParserTestSupport.h"
#include "tests/vm/support/MethodEnvTestSupport.h"
#include "vm/abc/AotAbcStub.h"
#include "vm/names/ApiVersions.h"
#include "vm/objects/ClassClosure.h"

namespace game_extension_testing {

namespace {

const Nerith::AotAbcDescriptor* const kLibraryBlocks[] = {
    &GameServiceExtension::GameServiceLibraryAbc::aotAbcDescriptor, &GameExtensionTests::aotAbcDescriptor,
    &AdNetExtension::AdNetLibraryAbc::aotAbcDescriptor, &PromoboardExtension::PromoboardLibraryAbc::aotAbcDescriptor,
    &RatePromptExtension::RatePromptLibraryAbc::aotAbcDescriptor};
const Nerith::AotAbcDescriptorTable kLibraryBlockTable{kLibraryBlocks, std::size(kLibraryBlocks)};

}  // namespace

const Nerith::AotAbcDescriptorTable& LibraryTest::blocks() {
    return kLibraryBlockTable;
}

const Nerith::AotAbcDescriptor& LibraryTest::gameServiceLibrary() {
    return GameServiceExtension::GameServiceLibraryAbc::aotAbcDescriptor;
}

const Nerith::AotAbcDescriptor& LibraryTest::adNetLibrary() {
    return AdNetExtension::AdNetLibraryAbc::aotAbcDescriptor;
}

const Nerith::AotAbcDescriptor& LibraryTest::promoboardLibrary() {
    return PromoboardExtension::PromoboardLibraryAbc::aotAbcDescriptor;
}

const Nerith::AotAbcDescriptor& LibraryTest::ratePromptLibrary() {
    return RatePromptExtension::RatePromptLibraryAbc::aotAbcDescriptor;
}

Raised LibraryTest::loadBeside(PlayerAvmCore& core, const ContentBlock& library, ContentBlock& loaded) {
    loaded = ContentBlock{&GameExtensionTests::aotAbcDescriptor, library.content, library.toplevel, nullptr,
                          nullptr};
    return raised(core, [&] {
        Nerith::DomainEnv* domainEnv = library.content->domainEnv();
        PlayerScript::PlayerCodeContext* context = PlayerScript::PlayerCodeContext::create(
            &core, domainEnv, kTestContentLevel, library.content, library.content->securityContext());
        std::array<uint8_t, Nerith::kAotAbcStubSize> stub;
        loaded.main =
            core.loadAbcBlock(Nerith::testing::stubOf(core, GameExtensionTests::aotAbcDescriptor, stub),
                              loaded.toplevel, domainEnv, context, Nerith::kApiVersionNewest);
        loaded.global = Nerith::testing::initGlobal(loaded.main);
    });
}

void LibraryScene::registerExtension(const char* id, const char* initializerName) {
    NativeExtension::Description description;
    description.id = id;
    description.initializerName = initializerName;
    registerNativeExtension(*player.globals(), description);
}

void LibraryScene::drain() {
    player.messageQueue().processASyncMessages(1000);
}

void LibraryScene::sendStatus(const char* code, const char* level) {
    ASSERT_NE(recorderContext, nullptr);
    ASSERT_EQ(extDispatchStatusEvent(recorderContext, reinterpret_cast<const uint8_t*>(code),
                                     reinterpret_cast<const uint8_t*>(level)),
              kExtOk);
    drain();
}

TaggedValue LibraryScene::definition(const char* qualifiedName) {
    return toplevel->getDefinitionByNameInDomain(library.content->domainEnv(),
                                                 core.internCString(qualifiedName));
}

ScriptInstance* LibraryScene::construct(const char* qualifiedName, std::initializer_list<TaggedValue> args) {
    const TaggedValue cls = definition(qualifiedName);
    std::vector<TaggedValue> argv{cls};
    argv.insert(argv.end(), args.begin(), args.end());
    return Nerith::scriptObjectOf(toplevel->constructValue(cls, uint32_t(args.size()), argv.data()));
}

TaggedValue LibraryScene::property(TaggedValue object, const char* name) {
    return toplevel->getPublicProperty(object, core.internCString(name));
}

TaggedValue LibraryScene::call(TaggedValue object, const char* name,
                               std::initializer_list<TaggedValue> args) {
    std::vector<TaggedValue> argv{object};
    argv.insert(argv.end(), args.begin(), args.end());
    return toplevel->callValue(property(object, name), uint32_t(args.size()), argv.data());
}

std::vector<std::string> LibraryScene::texts(TaggedValue array) {
    ScriptInstance* list = Nerith::scriptObjectOf(array);
    std::vector<std::string> result;
    for (uint32_t i = 0; i < list->getLengthValue(); i++)
        result.push_back(text(core.valueToString(list->getIndexedProperty(i))));
    return result;
}

}  // namespace game_extension_testing
