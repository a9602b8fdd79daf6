// SystemClass: the class object of zarvo.system.System, whose static natives
// answer for the calling content: memory figures, collection requests, the
// clipboard, the player's code-page flag, pause, resume and exit, and the
// one IME instance of the domain. System has no instances.
#pragma once

#include <cstdint>

#include "vm/objects/ClassClosure.h"

namespace Nerith {
class String;
}  // namespace Nerith

namespace PlayerScript {

class SystemClass final : public Nerith::ClassClosure {
public:
    explicit SystemClass(Nerith::DispatchTable* classTable);
    static Nerith::ClassClosure* createClassClosure(Nerith::DispatchTable* classTable);
    static const uint32_t kScriptSlotOffset;

    // The environment variable without which exit refuses to end the
    // process (any value, even empty, allows it).
    static constexpr const char* kEnableExitVariable = "ZARVO_ENABLE_EXIT";
    // totalMemory of a byte count: the count when it is a whole number that
    // a uint holds, else 0 (never a wrapped or truncated number).
    static uint32_t totalMemoryOf(double bytes);

    // ---- Natives ----
    // The IME instance kept in the class's static slot, made on first read.
    Nerith::ScriptInstance* get_ime();
    // The collector's pages in use, in bytes.
    double get_totalMemoryNumber();
    // The collector's committed pages not in use, in bytes.
    double get_freeMemory();
    // The process's resident private memory, in bytes.
    double get_privateMemory();
    // The process's processor seconds per processor, for content of the
    // runtime maker's own domain; 0 for any other.
    double get_processCPUUsage();
    bool get_useCodePage();
    void set_useCodePage(bool value);
    Nerith::String* get_vmVersion();
    // TypeError 2007 for null; IllegalOperationError 2176 outside a
    // privileged context or user action; the platform's clipboard keeps
    // nothing.
    void setClipboard(Nerith::String* text);
    // Only while a debugger is attached.
    void pause();
    void resume();
    // Ends the process with the code when kEnableExitVariable is set;
    // SecurityError 2018 otherwise.
    void exit(uint32_t code);
    // A full collection at the collector's next check, for privileged or
    // application code or with a debugger; nothing otherwise.
    void gc();
    // NaN is taken as 0.75; the collector clamps the rest.
    void pauseForGCIfCollectionImminent(double imminence);
    // Cuts the tree below the node apart; null does nothing.
    void disposeXML(Nerith::ScriptInstance* node);
};
inline const uint32_t SystemClass::kScriptSlotOffset = sizeof(SystemClass);

}  // namespace PlayerScript
