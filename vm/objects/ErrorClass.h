// ErrorClass: the class object of Error and of every builtin error class.
// The VM's throwers raise their errors through it.
//
// Error's own class object is made with the library's error instances
// (vm/library/errors/ErrorClassCreation.cpp): its prototype is itself an error.
#pragma once

#include <cstdint>

#include "vm/objects/ClassClosure.h"

namespace Nerith {

class ErrorClass : public ClassClosure {
public:
    using ClassClosure::ClassClosure;
    static ClassClosure* createClassClosure(DispatchTable* classTable);
    // Where the script slots of the type begin: right after this structure.
    static const uint32_t kScriptSlotOffset;

    // Raises a new error of this class with the message of `id`.
    [[noreturn]] void throwError(int32_t id, String* arg1 = nullptr, String* arg2 = nullptr,
                                 String* arg3 = nullptr);

    // ---- ScriptInstance operations ----
    // Error("x") makes an error, as new Error("x") does.
    TaggedValue call(uint32_t argc, TaggedValue* argv) override;

    // ---- Natives ----
    // The core's message template of `id`, placeholders unreplaced.
    String* getErrorMessage(int32_t index);
};
inline const uint32_t ErrorClass::kScriptSlotOffset = sizeof(ErrorClass);

}  // namespace Nerith
