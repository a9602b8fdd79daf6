// The application's script objects: the Stage of the main display list,
// the NativeApplication object and the plain application object, each made
// on behalf of a content's code.
#include "PlayerLibraryConstants.h"
#include "content/ScriptPlayer.h"
#include "display/DisplayList.h"
#include "display/StageObject.h"
#include "player/CorePlayer.h"
#include "player/script/NativeApplicationObject.h"
#include "player/script/PlayerAvmCore.h"
#include "player/script/PlayerCodeContext.h"
#include "player/script/PlayerToplevel.h"
#include "vm/exec/CallFrameRecord.h"
#include "vm/objects/ClassClosure.h"
#include "vm/objects/ScriptInstance.h"

namespace PlayerScript {

namespace {

namespace Abc = PlayerLibraryAbc;

// work() on behalf of the toplevel's root content: under its code context
// while it lives.
template <class Work>
auto forRootContent(PlayerAvmCore* core, PlayerToplevel* toplevel, Work&& work) {
    ScriptPlayer* root = toplevel->getRootContent();
    if (root == nullptr)
        return work();
    Nerith::CallFrameScope frame(core, core->newCodeContext(root));
    return work();
}

}  // namespace

PlayerCodeContext* PlayerAvmCore::newCodeContext(ScriptPlayer* content) {
    return PlayerCodeContext::create(this, content->domainEnv(), content->getSwfVersion(), content,
                                     content->securityContext());
}

void PlayerAvmCore::createStage(PlayerToplevel* toplevel, Nerith::CodeContext* context) {
    Nerith::CallFrameScope frame(this, context);
    DisplayList* list = m_player->displayList();
    Nerith::ClassClosure* stageClass = toplevel->playerClass(Abc::Stage::kClassId);
    Nerith::TaggedValue argv[] = {stageClass->toValue()};
    setNodeBeingBound(list->root());
    auto* stage = static_cast<StageObject*>(
        Nerith::scriptObjectOf(stageClass->constructWithCreator(stageClass->instanceCreator(), 0, argv)));
    StageObject::attachToDisplayList(stage, list);
    m_stageObject = stage;
}

void PlayerAvmCore::resetStageObject() {
    auto* stage = static_cast<StageObject*>(m_stageObject.value());
    if (stage == nullptr)
        return;
    DisplayObject::bindSObject(stage, nullptr);
    m_stageObject = nullptr;
}

Nerith::ScriptInstance* PlayerAvmCore::constructByEngine(PlayerToplevel* toplevel, uint32_t classId) {
    return forRootContent(this, toplevel, [&] {
        Nerith::ClassClosure* cls = toplevel->playerClass(classId);
        Nerith::TaggedValue argv[] = {cls->toValue()};
        return Nerith::scriptObjectOf(cls->constructWithCreator(cls->instanceCreator(), 0, argv));
    });
}

void PlayerAvmCore::createNativeApplication(PlayerToplevel* toplevel, const char* runtimeVersion,
                                            double versionNumber, bool flag) {
    auto* application =
        static_cast<NativeApplicationObject*>(constructByEngine(toplevel, Abc::NativeApplication::kClassId));
    m_nativeApplication = application;
    application->setRuntimeVersion(newStringUTF8(runtimeVersion), versionNumber);
    application->setHostFlag(flag);
}

bool PlayerAvmCore::nativeApplicationFlag() const {
    auto* application = static_cast<NativeApplicationObject*>(m_nativeApplication.value());
    return application != nullptr && application->hostFlag();
}

void PlayerAvmCore::createApplicationObject(PlayerToplevel* toplevel) {
    forRootContent(this, toplevel, [&] {
        Nerith::ClassClosure* objectClass = toplevel->objectClass();
        Nerith::TaggedValue argv[] = {objectClass->toValue()};
        m_applicationObject = Nerith::scriptObjectOf(objectClass->construct(0, argv));
        toplevel->playerClass(Abc::Clipboard::kClassId);
    });
}

}  // namespace PlayerScript
