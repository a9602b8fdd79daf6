#include "tests/game/tween/TweenTestSupport.h"

#include <array>

#include "TweenLibraryConstants.h"
#include "TweenLibraryGlue.h"
#include "TweenTestsConstants.h"
#include "TweenTestsGlue.h"
#include "content/ScriptPlayer.h"
#include "player/CorePlayer.h"
#include "player/script/PlayerCodeContext.h"
#include "tests/vm/blocks/AbcParserTestSupport.h"
#include "tests/vm/support/MethodEnvTestSupport.h"
#include "vm/abc/AotAbcStub.h"
#include "vm/abc/PoolNameTable.h"
#include "vm/abc/PoolObject.h"
#include "vm/exec/CompiledCodeSupport.h"
#include "vm/library/collections/ArrayObject.h"
#include "vm/names/ApiVersions.h"
#include "vm/objects/BuiltinClassTable.h"
#include "vm/objects/ClassClosure.h"

namespace tween_testing {

namespace {

const Nerith::AotAbcDescriptor* const kTweenBlocks[] = {&Tweening::TweenLibraryAbc::aotAbcDescriptor,
                                                        &TweenTests::aotAbcDescriptor};

TaggedValue globalDefinition(const ContentBlock& block, uint32_t name) {
    const TaggedValue global = block.global->toValue();
    return block.toplevel->getProperty(global, &block.block->pool->buildNameTable()->at(name),
                                       block.toplevel->dispatchTableOfValue(global));
}

}  // namespace

const Nerith::AotAbcDescriptorTable kTweenBlockTable{kTweenBlocks, 2};

const Nerith::AotAbcDescriptor& tweenLibraryBlock() {
    return Tweening::TweenLibraryAbc::aotAbcDescriptor;
}

Raised loadBeside(PlayerAvmCore& core, const ContentBlock& library, ContentBlock& loaded) {
    loaded = ContentBlock{&TweenTests::aotAbcDescriptor, library.content, library.toplevel, nullptr, nullptr};
    return raised(core, [&] {
        Nerith::DomainEnv* domainEnv = library.content->domainEnv();
        PlayerScript::PlayerCodeContext* context = PlayerScript::PlayerCodeContext::create(
            &core, domainEnv, kTestContentLevel, library.content, library.content->securityContext());
        std::array<uint8_t, Nerith::kAotAbcStubSize> stub;
        loaded.main = core.loadAbcBlock(Nerith::testing::stubOf(core, TweenTests::aotAbcDescriptor, stub),
                                        loaded.toplevel, domainEnv, context, Nerith::kApiVersionNewest);
        loaded.global = Nerith::testing::initGlobal(loaded.main);
    });
}

ScriptInstance* TweenScene::object(std::initializer_list<std::pair<const char*, TaggedValue>> values) {
    Nerith::ClassClosure* cls = library.toplevel->objectClass();
    TaggedValue argv[] = {cls->toValue()};
    ScriptInstance* result = Nerith::scriptObjectOf(cls->construct(0, argv));
    for (const auto& [name, value] : values)
        set(result, name, value);
    return result;
}

ScriptInstance* TweenScene::array(std::initializer_list<TaggedValue> values) {
    Nerith::ClassClosure* cls = library.toplevel->builtinClass(Nerith::kBuiltinClassArray);
    TaggedValue argv[] = {cls->toValue()};
    ScriptInstance* result = Nerith::scriptObjectOf(cls->construct(0, argv));
    for (TaggedValue value : values)
        result->asArrayObject()->push(&value, 1);
    return result;
}

ScriptInstance* TweenScene::box() {
    const TaggedValue cls = globalDefinition(tests, TweenTests::Script_TweenTests::Global::Name::Box);
    TaggedValue argv[] = {cls};
    return Nerith::scriptObjectOf(tests.toplevel->constructValue(cls, 0, argv));
}

ScriptInstance* TweenScene::playerObject(uint32_t classId) {
    const TaggedValue cls = library.toplevel->playerClass(classId)->toValue();
    TaggedValue argv[] = {cls};
    return Nerith::scriptObjectOf(library.toplevel->constructValue(cls, 0, argv));
}

TaggedValue TweenScene::get(TaggedValue object, const char* name) {
    return library.toplevel->getPublicProperty(object, core.internCString(name));
}

double TweenScene::number(ScriptInstance* object, const char* name) {
    return Nerith::aotToNumber(get(object, name));
}

void TweenScene::set(ScriptInstance* object, const char* name, TaggedValue value) {
    library.toplevel->setPublicProperty(object->toValue(), core.internCString(name), value);
}

TaggedValue TweenScene::fullTween() {
    return globalDefinition(library, Tweening::TweenLibraryAbc::Script_FullTween::Global::Name::FullTween);
}

TaggedValue TweenScene::simpleTween() {
    ScriptInstance* any = to(object(), 0, object());
    return tests.call(TweenTests::Script_TweenTests::Global::Name::simpleTweenOf, {any->toValue()});
}

TaggedValue TweenScene::linearEase() {
    return globalDefinition(tests, TweenTests::Script_TweenTests::Global::Name::linear);
}

TaggedValue TweenScene::firstPlugin() {
    return globalDefinition(tests, TweenTests::Script_TweenTests::Global::Name::FirstPlugin);
}

TaggedValue TweenScene::call(const char* name, std::initializer_list<TaggedValue> args) {
    return callOn(fullTween(), name, args);
}

TaggedValue TweenScene::callOn(TaggedValue receiver, const char* name,
                               std::initializer_list<TaggedValue> args) {
    TaggedValue argv[10] = {receiver};
    uint32_t count = 0;
    for (TaggedValue arg : args)
        argv[++count] = arg;
    return library.toplevel->callValue(get(receiver, name), count, argv);
}

ScriptInstance* TweenScene::recorder() {
    const TaggedValue cls = globalDefinition(tests, TweenTests::Script_TweenTests::Global::Name::Recorder);
    TaggedValue argv[] = {cls};
    return Nerith::scriptObjectOf(tests.toplevel->constructValue(cls, 0, argv));
}

std::vector<std::string> TweenScene::calls(ScriptInstance* recorder) {
    std::vector<std::string> result;
    Nerith::ArrayObject* list = Nerith::scriptObjectOf(get(recorder, "calls"))->asArrayObject();
    for (uint32_t i = 0; i < list->getLength(); i++)
        result.push_back(text(core.valueToString(list->getIndexedProperty(i))));
    return result;
}

void TweenScene::frame(uint64_t ms) {
    clock.advanceMilliseconds(ms);
    core.dispatchEnterFrame(player.displayList());
}

}  // namespace tween_testing
