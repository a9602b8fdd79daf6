#include "tests/player/script/events/EventTestSupport.h"

#include <iterator>

#include "PlayerLibraryConstants.h"
#include "display/DisplayList.h"
#include "display/InteractiveObject.h"
#include "display/SObject.h"
#include "display/StageObject.h"
#include "player/CorePlayer.h"
#include "player/script/events/EventDispatcherObject.h"
#include "player/script/events/EventObject.h"
#include "vm/abc/PoolNameTable.h"
#include "vm/abc/PoolObject.h"
#include "vm/library/collections/ArrayObject.h"
#include "vm/objects/ClassClosure.h"
#include "vm/strings/VmString.h"

namespace player_script_testing {

namespace {

namespace Abc = PlayerScript::PlayerLibraryAbc;

const Nerith::AotAbcDescriptor* const kEventTestBlocks[] = {&EventsBlock::aotAbcDescriptor};
const Nerith::AotAbcDescriptorTable kEventTestBlockTable{kEventTestBlocks, 1};

Nerith::ScriptInstance* objectOf(Nerith::TaggedValue value) {
    return Nerith::isObjectValue(value) ? Nerith::scriptObjectOf(value) : nullptr;
}

Nerith::TaggedValue valueOf(Nerith::ScriptInstance* object) {
    return object != nullptr ? object->toValue() : Nerith::kNullObjectValue;
}

// An engine-only class made as the engine makes it (a display class bound
// to the node prepared for it); the block's code is what runs meanwhile.
Nerith::ScriptInstance* constructByEngine(ContentBlock& block, uint32_t classId, SObject* node) {
    auto& core = static_cast<PlayerAvmCore&>(*block.toplevel->core());
    core.setNodeBeingBound(node);
    const Nerith::TaggedValue cls = block.toplevel->playerClass(classId)->toValue();
    return objectOf(block.call(EventsGlobals::newEngineObject, {cls}));
}

}  // namespace

const Nerith::AotAbcDescriptorTable& EventTest::blocks() {
    return kEventTestBlockTable;
}

PlayerScript::EventDispatcherObject* EventScene::newDispatcher() {
    auto* dispatcher =
        static_cast<PlayerScript::EventDispatcherObject*>(objectOf(block.call(EventsGlobals::newDispatcher)));
    keep(dispatcher);
    return dispatcher;
}

PlayerScript::EventObject* EventScene::newEvent(const char* type, bool bubbles, bool cancelable) {
    auto* event = static_cast<PlayerScript::EventObject*>(
        objectOf(block.call(EventsGlobals::newEvent, {string(type), Nerith::booleanValue(bubbles),
                                                      Nerith::booleanValue(cancelable)})));
    keep(event);
    return event;
}

Nerith::ScriptInstance* EventScene::newLog() {
    Nerith::ClassClosure* array = toplevel->builtinClass(Nerith::kBuiltinClassArray);
    Nerith::TaggedValue argv[] = {array->toValue()};
    Nerith::ScriptInstance* log = objectOf(array->construct(0, argv));
    keep(log);
    return log;
}

Nerith::ScriptInstance* EventScene::newRecorder(const char* label, Nerith::ScriptInstance* log, bool kept) {
    const Nerith::TaggedValue cls = global(EventsGlobals::Recorder);
    Nerith::TaggedValue argv[] = {cls, string(label), valueOf(log)};
    Nerith::ScriptInstance* recorder = objectOf(toplevel->constructValue(cls, 2, argv));
    if (kept)
        keep(recorder);
    return recorder;
}

Nerith::ScriptInstance* EventScene::newLogger(Nerith::ScriptInstance* log) {
    return Nerith::scriptObjectOf(block.call(EventsGlobals::newLogger, {log->toValue()}));
}

Nerith::ScriptInstance* EventScene::method(Nerith::ScriptInstance* recorder, const char* name) {
    return objectOf(property(recorder, name));
}

Nerith::ScriptInstance* EventScene::construct(uint32_t classId,
                                              std::initializer_list<Nerith::TaggedValue> args) {
    Nerith::ClassClosure* cls = toplevel->playerClass(classId);
    std::vector<Nerith::TaggedValue> argv{cls->toValue()};
    argv.insert(argv.end(), args.begin(), args.end());
    Nerith::ScriptInstance* object = objectOf(cls->construct(uint32_t(args.size()), argv.data()));
    keep(object);
    return object;
}

void EventScene::keep(Nerith::ScriptInstance* object) {
    const Nerith::TaggedValue kept = global(EventsGlobals::kept);
    const Nerith::TaggedValue value = valueOf(object);
    Nerith::scriptObjectOf(kept)->asArrayObject()->push(&value, 1);
}

void EventScene::listen(Nerith::ScriptInstance* target, const char* type, Nerith::ScriptInstance* listener,
                        bool useCapture, int32_t priority, bool useWeakReference) {
    block.call(EventsGlobals::listen,
               {valueOf(target), string(type), valueOf(listener), Nerith::booleanValue(useCapture),
                core.intToValue(priority), Nerith::booleanValue(useWeakReference)});
}

void EventScene::unlisten(Nerith::ScriptInstance* target, const char* type, Nerith::ScriptInstance* listener,
                          bool useCapture) {
    block.call(EventsGlobals::unlisten,
               {valueOf(target), string(type), valueOf(listener), Nerith::booleanValue(useCapture)});
}

bool EventScene::send(Nerith::ScriptInstance* target, Nerith::ScriptInstance* event) {
    return Nerith::booleanOf(block.call(EventsGlobals::send, {valueOf(target), valueOf(event)}));
}

std::string EventScene::describe(Nerith::ScriptInstance* event) {
    return text(Nerith::stringOf(block.call(EventsGlobals::describe, {valueOf(event)})));
}

Raised EventScene::raisedBy(uint32_t name, std::initializer_list<Nerith::TaggedValue> args) {
    return raised(core, [&] { block.call(name, args); });
}

Nerith::TaggedValue EventScene::callMethod(Nerith::ScriptInstance* target, const char* name,
                                           std::initializer_list<Nerith::TaggedValue> args) {
    const Nerith::TaggedValue method = property(target, name);
    Nerith::TaggedValue argv[9] = {target->toValue()};
    EXPECT_LT(args.size(), std::size(argv)) << "callMethod takes up to eight arguments";
    if (args.size() >= std::size(argv))
        return Nerith::kUndefinedValue;
    uint32_t count = 0;
    for (Nerith::TaggedValue arg : args)
        argv[++count] = arg;
    return Nerith::scriptObjectOf(method)->call(count, argv);
}

Nerith::TaggedValue EventScene::string(const char* text) const {
    return text != nullptr ? Nerith::stringValue(core.internCString(text)) : Nerith::kNullObjectValue;
}

Nerith::TaggedValue EventScene::global(uint32_t name) {
    const Nerith::TaggedValue object = block.global->toValue();
    return toplevel->getProperty(object, &block.block->pool->buildNameTable()->at(name),
                                 toplevel->dispatchTableOfValue(object));
}

Nerith::TaggedValue EventScene::property(Nerith::ScriptInstance* object, const char* name) {
    return toplevel->getPublicProperty(object->toValue(), core.internCString(name));
}

std::vector<std::string> EventScene::entries(Nerith::ScriptInstance* log) {
    std::vector<std::string> result;
    Nerith::ArrayObject* array = log->asArrayObject();
    for (uint32_t i = 0; i < array->getLength(); i++)
        result.push_back(text(core.valueToString(array->getIndexedProperty(i))));
    return result;
}

PlayerScript::StageObject* EventScene::stage() {
    if (m_stage == nullptr) {
        DisplayList* list = core.player()->displayList();
        m_stage = static_cast<PlayerScript::StageObject*>(
            constructByEngine(block, Abc::Stage::kClassId, list->root()));
        PlayerScript::StageObject::attachToDisplayList(m_stage, list);
    }
    return m_stage;
}

Nerith::ScriptInstance* EventScene::newEngineObject(uint32_t classId) {
    Nerith::ScriptInstance* object = constructByEngine(block, classId, nullptr);
    keep(object);
    return object;
}

PlayerScript::DisplayObject* EventScene::newContainer(SObject* parent) {
    SObject* node = SObject::create(core.gc());
    if (parent != nullptr)
        parent->addChild(node);
    auto* container = static_cast<PlayerScript::DisplayObject*>(
        constructByEngine(block, Abc::DisplayObjectContainer::kClassId, node));
    keep(container);
    return container;
}

PlayerScript::DisplayObject* EventScene::newDisplayObject(uint32_t classId, const char* name) {
    const Nerith::TaggedValue cls = toplevel->playerClass(classId)->toValue();
    auto* object = static_cast<PlayerScript::DisplayObject*>(
        objectOf(block.call(EventsBlock::Script_DisplayPropertiesTest::Global::Name::newDisplayObject, {cls})));
    keep(object);
    if (name != nullptr)
        object->node()->setName(name);
    return object;
}

}  // namespace player_script_testing
