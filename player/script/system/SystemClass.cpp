#include "player/script/system/SystemClass.h"

#include <cmath>
#include <cstdlib>

#include "PlayerLibraryConstants.h"
#include "memory/GC.h"
#include "memory/GCHeap.h"
#include "memory/VMPI.h"
#include "net/SecurityContext.h"
#include "platform/ios/system/MachineInfo.h"
#include "player/CorePlayer.h"
#include "player/script/PlayerAvmCore.h"
#include "player/script/PlayerErrorIds.h"
#include "player/script/PlayerToplevel.h"
#include "player/script/system/IMEObjects.h"
#include "vm/exec/CompiledBodySlots.h"
#include "vm/library/NativeClassCreation.h"
#include "vm/library/e4x/XMLClass.h"
#include "vm/library/e4x/xml/XMLTree.h"
#include "vm/objects/BuiltinClassTable.h"
#include "vm/strings/StringText.h"

namespace PlayerScript {

namespace {

namespace Abc = PlayerLibraryAbc;

constexpr auto kTheIME =
    Nerith::slotField<Nerith::ScriptInstance*, SystemClass>(Abc::System::Static::kAnchor,
                                                             Abc::System::Static::Offset::theIME);
constexpr double kPageBytes = 4096;
constexpr double kDefaultImminence = 0.75;

CorePlayer* playerOf(SystemClass* cls) {
    return static_cast<PlayerAvmCore*>(cls->core())->player();
}

}  // namespace

SystemClass::SystemClass(Nerith::DispatchTable* classTable)
    : ClassClosure(classTable, ClassClosure::throwNotInstantiable) {}

Nerith::ClassClosure* SystemClass::createClassClosure(Nerith::DispatchTable* classTable) {
    return Nerith::createNativeClassObject<SystemClass>(classTable);
}

uint32_t SystemClass::totalMemoryOf(double bytes) {
    if (!(bytes >= 0 && bytes <= 4294967295.0) || std::floor(bytes) != bytes)
        return 0;
    return uint32_t(bytes);
}

Nerith::ScriptInstance* SystemClass::get_ime() {
    Nerith::ScriptInstance* ime = kTheIME.get(this);
    if (ime == nullptr) {
        auto* imeClass = static_cast<IMEClass*>(PlayerToplevel::of(this)->playerClass(Abc::IME::kClassId));
        ime = imeClass->makeInstance();
        kTheIME.set(this, ime);
    }
    return ime;
}

double SystemClass::get_totalMemoryNumber() {
    return double(core()->gc()->heap()->usedPages()) * kPageBytes;
}

double SystemClass::get_freeMemory() {
    const TXgc::GCHeap* heap = core()->gc()->heap();
    return double(heap->heapPages() - heap->usedPages()) * kPageBytes;
}

double SystemClass::get_privateMemory() {
    return double(vmpiPrivateBytes()) * double(vmpiPageSize());
}

double SystemClass::get_processCPUUsage() {
    return playerOf(this)->isRootFromMakerDomain() ? getProcessCpuTime() : 0;
}

bool SystemClass::get_useCodePage() {
    return playerOf(this)->useCodePage();
}

void SystemClass::set_useCodePage(bool value) {
    playerOf(this)->setUseCodePage(value);
}

Nerith::String* SystemClass::get_vmVersion() {
    return core()->internCString("2.1 sec quillax");
}

void SystemClass::setClipboard(Nerith::String* text) {
    PlayerToplevel* toplevel = PlayerToplevel::of(this);
    toplevel->checkNullParameter(text, "text");
    if (!playerOf(this)->isPrivilegedContext(toplevel->getCurrentSecurityContext()))
        toplevel->throwPlayerErrorOfClass(Nerith::kBuiltinClassIllegalOperationError, kErrorUserInteractionRequired);
    // The platform's clipboard keeps nothing: the text goes nowhere.
}

void SystemClass::pause() {
    if (core()->debuggerAttached())
        playerOf(this)->pause();
}

void SystemClass::resume() {
    if (core()->debuggerAttached())
        playerOf(this)->resume();
}

void SystemClass::exit(uint32_t code) {
    if (std::getenv(kEnableExitVariable) == nullptr)
        PlayerToplevel::of(this)->throwPlayerErrorOfClass(Nerith::kBuiltinClassSecurityError, kErrorExitUnavailable);
    std::exit(int(code));
}

void SystemClass::gc() {
    // Application code counts among the privileged.
    if (!core()->debuggerAttached() && !PlayerToplevel::of(this)->isPrivilegedCode())
        return;
    core()->gc()->policy().queueFullCollection();
}

void SystemClass::pauseForGCIfCollectionImminent(double imminence) {
    core()->gc()->collectIfImminent(std::isnan(imminence) ? kDefaultImminence : imminence);
}

void SystemClass::disposeXML(Nerith::ScriptInstance* node) {
    if (node != nullptr)
        Nerith::XMLTree::dispose(static_cast<Nerith::XMLObject*>(node)->node());
}

}  // namespace PlayerScript
