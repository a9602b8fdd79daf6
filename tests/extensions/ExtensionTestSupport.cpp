#include "tests/extensions/ExtensionTestSupport.h"

#include <array>
#include <vector>

#include "ExtensionTestsConstants.h"
#include "ExtensionTestsGlue.h"
#include "PlayerLibraryConstants.h"
#include "content/ScriptPlayer.h"
#include "extensions/ExtensionTable.h"
#include "net/SecurityContext.h"
#include "platform/ios/player/CTPlayer.h"
#include "player/CorePlayer.h"
#include "player/script/PlayerCodeContext.h"
#include "vm/abc/PoolNameTable.h"
#include "vm/abc/PoolObject.h"
#include "vm/exec/CallFrameRecord.h"
#include "vm/library/collections/ArrayObject.h"
#include "vm/objects/ClassClosure.h"

namespace extension_testing {

namespace {

const Nerith::AotAbcDescriptor* const kExtensionBlocks[] = {&ExtensionTests::aotAbcDescriptor};
const Nerith::AotAbcDescriptorTable kExtensionBlockTable{kExtensionBlocks, 1};

}  // namespace

const Nerith::AotAbcDescriptorTable& ExtensionTest::blocks() {
    return kExtensionBlockTable;
}

ScriptPlayer* ExtensionTest::rootContent(CTPlayer& player) {
    ScriptPlayer* root = player.rootPlayer();
    root->setSecurityContext(
        SecurityContext::create(player.gc(), newSandboxDomain(player, kApplicationSandbox)));
    return root;
}

const Nerith::AotAbcDescriptor& ExtensionTest::block() {
    return ExtensionTests::aotAbcDescriptor;
}

void ExtensionScene::registerExtension(const std::string& id, const std::string& initializerName,
                                       const std::string& directory, const std::string& finalizerName) {
    NativeExtension::Description description;
    description.id = id;
    description.directory = directory;
    description.initializerName = initializerName;
    description.finalizerName = finalizerName;
    registerNativeExtension(*player.globals(), description);
}

TaggedValue ExtensionScene::extensionContextClass() {
    return toplevel->playerClass(PlayerScript::PlayerLibraryAbc::ExtensionContext::kClassId)->toValue();
}

TaggedValue ExtensionScene::property(TaggedValue object, const char* name) {
    return toplevel->getPublicProperty(object, core.internCString(name));
}

TaggedValue ExtensionScene::callMethod(TaggedValue object, const char* name,
                                       std::initializer_list<TaggedValue> args) {
    std::vector<TaggedValue> argv{object};
    argv.insert(argv.end(), args.begin(), args.end());
    return toplevel->callValue(property(object, name), uint32_t(args.size()), argv.data());
}

ScriptInstance* ExtensionScene::create(const char* id, const char* type) {
    const TaggedValue context = callMethod(extensionContextClass(), "createExtensionContext",
                                           {id != nullptr ? string(id) : Nerith::kNullStringValue,
                                            type != nullptr ? string(type) : Nerith::kNullStringValue});
    return Nerith::isObjectValue(context) ? Nerith::scriptObjectOf(context) : nullptr;
}

TaggedValue ExtensionScene::call(ScriptInstance* context, const char* name,
                                 std::initializer_list<TaggedValue> args) {
    std::vector<TaggedValue> all{string(name)};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<TaggedValue> argv{context->toValue()};
    argv.insert(argv.end(), all.begin(), all.end());
    return toplevel->callValue(property(context->toValue(), "call"), uint32_t(all.size()), argv.data());
}

Raised ExtensionScene::raisedByCall(ScriptInstance* context, const char* name,
                                    std::initializer_list<TaggedValue> args) {
    return raised(core, [&] { call(context, name, args); });
}

void ExtensionScene::dispose(ScriptInstance* context) {
    callMethod(context->toValue(), "dispose", {});
}

ScriptInstance* ExtensionScene::listen(ScriptInstance* context) {
    namespace Globals = ExtensionTests::Script_ExtensionsTest::Global::Name;
    const TaggedValue cls = block.toplevel->getProperty(
        block.global->toValue(), &block.block->pool->buildNameTable()->at(Globals::StatusLog),
        block.toplevel->dispatchTableOfValue(block.global->toValue()));
    TaggedValue argv[] = {cls};
    ScriptInstance* log = Nerith::scriptObjectOf(toplevel->constructValue(cls, 0, argv));
    // Listeners are added by the content's code.
    Nerith::CallFrameScope frame(&core, core.newCodeContext(block.content));
    callMethod(context->toValue(), "addEventListener",
               {string("status"), property(log->toValue(), "record")});
    return log;
}

std::vector<std::string> ExtensionScene::entries(ScriptInstance* log) {
    ScriptInstance* list = Nerith::scriptObjectOf(property(log->toValue(), "entries"));
    std::vector<std::string> result;
    for (uint32_t i = 0; i < list->getLengthValue(); i++)
        result.push_back(text(core.valueToString(list->getIndexedProperty(i))));
    return result;
}

void ExtensionScene::drain() {
    player.messageQueue().processASyncMessages(1000);
}

}  // namespace extension_testing
