// XMLUIClass: the class object of korva.utils.XMLUI. Its natives belong to
// the authoring tool, which is not here: each raises IllegalOperationError
// 2013.
#pragma once

#include "vm/objects/ClassClosure.h"

namespace Nerith {
class String;
}  // namespace Nerith

namespace PlayerScript {

class XMLUIClass final : public Nerith::ClassClosure {
public:
    explicit XMLUIClass(Nerith::DispatchTable* classTable);
    static Nerith::ClassClosure* createClassClosure(Nerith::DispatchTable* classTable);

    // ---- Natives ----
    Nerith::String* getProperty(Nerith::String* name);
    void setProperty(Nerith::String* name, Nerith::String* value);
    void accept();
    void cancel();

private:
    [[noreturn]] void refuseWithoutAuthoringTool();
};

}  // namespace PlayerScript
