#include "content/LoaderInfoObject.h"

#include "PlayerLibraryConstants.h"
#include "content/ScriptPlayer.h"
#include "player/script/PlayerAvmCore.h"
#include "player/script/PlayerCodeContext.h"
#include "player/script/PlayerToplevel.h"
#include "vm/exec/CallFrameRecord.h"
#include "vm/library/NativeClassCreation.h"
#include "vm/objects/ClassClosure.h"

namespace PlayerScript {

LoaderInfoClass::LoaderInfoClass(Nerith::DispatchTable* classTable)
    : EngineOnlyClass(classTable, Nerith::createNativeInstance<LoaderInfoObject>) {}

Nerith::ClassClosure* LoaderInfoClass::createClassClosure(Nerith::DispatchTable* classTable) {
    return Nerith::createNativeClassObject<LoaderInfoClass>(classTable);
}

LoaderInfoObject* LoaderInfoObject::forContent(PlayerAvmCore* core, ScriptPlayer* content) {
    if (Nerith::ScriptInstance* made = content->loaderInfo())
        return static_cast<LoaderInfoObject*>(made);
    PlayerToplevel* toplevel = content->getToplevel();
    Nerith::CallFrameScope frame(core, core->newCodeContext(content));
    Nerith::ClassClosure* cls = toplevel->playerClass(PlayerLibraryAbc::LoaderInfo::kClassId);
    Nerith::TaggedValue argv[] = {cls->toValue()};
    auto* info = static_cast<LoaderInfoObject*>(
        Nerith::scriptObjectOf(cls->constructWithCreator(cls->instanceCreator(), 0, argv)));
    content->setLoaderInfo(info);
    return info;
}

}  // namespace PlayerScript
