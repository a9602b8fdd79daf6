#include "text/engine/shaping/DefaultShaping.h"
#include "text/engine/shaping/ScriptShapers.h"

namespace {

constexpr ScriptShaper kShapers[] = {
    {defaultPrepare, defaultLayout}, {prepareJoining, layoutJoining}, {prepareHebrew, defaultLayout},
    {prepareIndic, layoutIndic},     {prepareKhmer, layoutIndic},     {prepareThai, layoutThai},
    {prepareTibetan, layoutTibetan},
};

uint32_t shaperIndex(uint32_t script) {
    switch (script) {
    case 1:
        return 1;
    case 26:
        return 2;
    case 4: case 14: case 21: case 22: case 33: case 38: case 43: case 49: case 55: case 56:
        return 3;
    case 32:
        return 4;
    case 34: case 60:
        return 5;
    case 61:
        return 6;
    default:
        return 0;
    }
}

}  // namespace

const ScriptShaper& shaperForScript(uint32_t script) { return kShapers[shaperIndex(script)]; }
