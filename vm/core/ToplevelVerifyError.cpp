#include "vm/core/ToplevelVerifyError.h"

#include "vm/core/AvmCore.h"
#include "vm/core/Toplevel.h"

namespace Nerith {

String* poolErrorArgumentText(AvmCore* core, const PoolErrorArg& arg) {
    switch (arg.kind) {
        case PoolErrorArg::Kind::Int:
            return core->intToString(arg.number);
        case PoolErrorArg::Kind::Text:
            return arg.text != nullptr ? arg.text : core->emptyString();
        case PoolErrorArg::Kind::Name:
            return core->errorArgFromMultiname(arg.name);
        case PoolErrorArg::Kind::Type:
            return core->errorArgFromTraits(arg.type);
        case PoolErrorArg::Kind::Method:
            return core->errorArgFromMethod(arg.method);
    }
    return core->emptyString();
}

void raiseBlockVerifyError(AvmCore* core, Toplevel* toplevel, int32_t id,
                           std::initializer_list<PoolErrorArg> args) {
    if (toplevel == nullptr)
        core->throwValue(core->intToValue(id));
    String* texts[3] = {};
    size_t i = 0;
    for (const PoolErrorArg& arg : args) {
        if (i < 3)
            texts[i++] = poolErrorArgumentText(core, arg);
    }
    toplevel->throwVerifyError(id, texts[0], texts[1], texts[2]);
}

}  // namespace Nerith
