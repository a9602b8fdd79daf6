// The compiled bodies of Keyboard: its class initializer, which sets every
// constant (the function keys' names and characters, the table of names by
// character, the key codes), and its static members, which give this
// platform's keyboard: no Caps Lock or Num Lock, no physical keyboard, a
// virtual one, and no keyboard owner that could keep code from reading it.
#include "PlayerLibraryConstants.h"
#include "PlayerLibraryGlue.h"
#include "player/script/ClassBodies.h"
#include "player/script/EnumerationClasses.h"
#include "vm/core/AvmCore.h"
#include "vm/exec/CompiledBody.h"
#include "vm/exec/CompiledBodySlots.h"
#include "vm/library/collections/ArrayClass.h"
#include "vm/library/collections/ArrayObject.h"

namespace PlayerScript::PlayerLibraryAbc::Compiled {

namespace {

namespace Abc = PlayerScript::PlayerLibraryAbc;
namespace KeyOffset = Abc::Keyboard::Static::Offset;
using Nerith::MethodEnv;
using Nerith::ScriptInstance;
using Nerith::TaggedValue;

// The function keys, in the order of their private-use characters: the
// n-th is U+F700 + n.
constexpr uint32_t kFunctionKeyCount = 72;
constexpr char16_t kFirstFunctionKeyCharacter = 0xF700;

// Each function key's name and the slot of its STRING_ constant.
struct FunctionKey {
    uint32_t nameOffset;
    const char* name;
    uint32_t characterOffset;
};

const FunctionKey kFunctionKeys[kFunctionKeyCount] = {
    {KeyOffset::KEYNAME_UPARROW, "Up", KeyOffset::STRING_UPARROW},
    {KeyOffset::KEYNAME_DOWNARROW, "Down", KeyOffset::STRING_DOWNARROW},
    {KeyOffset::KEYNAME_LEFTARROW, "Left", KeyOffset::STRING_LEFTARROW},
    {KeyOffset::KEYNAME_RIGHTARROW, "Right", KeyOffset::STRING_RIGHTARROW},
    {KeyOffset::KEYNAME_F1, "F1", KeyOffset::STRING_F1},
    {KeyOffset::KEYNAME_F2, "F2", KeyOffset::STRING_F2},
    {KeyOffset::KEYNAME_F3, "F3", KeyOffset::STRING_F3},
    {KeyOffset::KEYNAME_F4, "F4", KeyOffset::STRING_F4},
    {KeyOffset::KEYNAME_F5, "F5", KeyOffset::STRING_F5},
    {KeyOffset::KEYNAME_F6, "F6", KeyOffset::STRING_F6},
    {KeyOffset::KEYNAME_F7, "F7", KeyOffset::STRING_F7},
    {KeyOffset::KEYNAME_F8, "F8", KeyOffset::STRING_F8},
    {KeyOffset::KEYNAME_F9, "F9", KeyOffset::STRING_F9},
    {KeyOffset::KEYNAME_F10, "F10", KeyOffset::STRING_F10},
    {KeyOffset::KEYNAME_F11, "F11", KeyOffset::STRING_F11},
    {KeyOffset::KEYNAME_F12, "F12", KeyOffset::STRING_F12},
    {KeyOffset::KEYNAME_F13, "F13", KeyOffset::STRING_F13},
    {KeyOffset::KEYNAME_F14, "F14", KeyOffset::STRING_F14},
    {KeyOffset::KEYNAME_F15, "F15", KeyOffset::STRING_F15},
    {KeyOffset::KEYNAME_F16, "F16", KeyOffset::STRING_F16},
    {KeyOffset::KEYNAME_F17, "F17", KeyOffset::STRING_F17},
    {KeyOffset::KEYNAME_F18, "F18", KeyOffset::STRING_F18},
    {KeyOffset::KEYNAME_F19, "F19", KeyOffset::STRING_F19},
    {KeyOffset::KEYNAME_F20, "F20", KeyOffset::STRING_F20},
    {KeyOffset::KEYNAME_F21, "F21", KeyOffset::STRING_F21},
    {KeyOffset::KEYNAME_F22, "F22", KeyOffset::STRING_F22},
    {KeyOffset::KEYNAME_F23, "F23", KeyOffset::STRING_F23},
    {KeyOffset::KEYNAME_F24, "F24", KeyOffset::STRING_F24},
    {KeyOffset::KEYNAME_F25, "F25", KeyOffset::STRING_F25},
    {KeyOffset::KEYNAME_F26, "F26", KeyOffset::STRING_F26},
    {KeyOffset::KEYNAME_F27, "F27", KeyOffset::STRING_F27},
    {KeyOffset::KEYNAME_F28, "F28", KeyOffset::STRING_F28},
    {KeyOffset::KEYNAME_F29, "F29", KeyOffset::STRING_F29},
    {KeyOffset::KEYNAME_F30, "F30", KeyOffset::STRING_F30},
    {KeyOffset::KEYNAME_F31, "F31", KeyOffset::STRING_F31},
    {KeyOffset::KEYNAME_F32, "F32", KeyOffset::STRING_F32},
    {KeyOffset::KEYNAME_F33, "F33", KeyOffset::STRING_F33},
    {KeyOffset::KEYNAME_F34, "F34", KeyOffset::STRING_F34},
    {KeyOffset::KEYNAME_F35, "F35", KeyOffset::STRING_F35},
    {KeyOffset::KEYNAME_INSERT, "Insert", KeyOffset::STRING_INSERT},
    {KeyOffset::KEYNAME_DELETE, "Delete", KeyOffset::STRING_DELETE},
    {KeyOffset::KEYNAME_HOME, "Home", KeyOffset::STRING_HOME},
    {KeyOffset::KEYNAME_BEGIN, "Begin", KeyOffset::STRING_BEGIN},
    {KeyOffset::KEYNAME_END, "End", KeyOffset::STRING_END},
    {KeyOffset::KEYNAME_PAGEUP, "PgUp", KeyOffset::STRING_PAGEUP},
    {KeyOffset::KEYNAME_PAGEDOWN, "PgDn", KeyOffset::STRING_PAGEDOWN},
    {KeyOffset::KEYNAME_PRINTSCREEN, "PrntScrn", KeyOffset::STRING_PRINTSCREEN},
    {KeyOffset::KEYNAME_SCROLLLOCK, "ScrlLck", KeyOffset::STRING_SCROLLLOCK},
    {KeyOffset::KEYNAME_PAUSE, "Pause", KeyOffset::STRING_PAUSE},
    {KeyOffset::KEYNAME_SYSREQ, "SysReq", KeyOffset::STRING_SYSREQ},
    {KeyOffset::KEYNAME_BREAK, "Break", KeyOffset::STRING_BREAK},
    {KeyOffset::KEYNAME_RESET, "Reset", KeyOffset::STRING_RESET},
    {KeyOffset::KEYNAME_STOP, "Stop", KeyOffset::STRING_STOP},
    {KeyOffset::KEYNAME_MENU, "Menu", KeyOffset::STRING_MENU},
    {KeyOffset::KEYNAME_USER, "User", KeyOffset::STRING_USER},
    {KeyOffset::KEYNAME_SYSTEM, "Sys", KeyOffset::STRING_SYSTEM},
    {KeyOffset::KEYNAME_PRINT, "Print", KeyOffset::STRING_PRINT},
    {KeyOffset::KEYNAME_CLEARLINE, "ClrLn", KeyOffset::STRING_CLEARLINE},
    {KeyOffset::KEYNAME_CLEARDISPLAY, "ClrDsp", KeyOffset::STRING_CLEARDISPLAY},
    {KeyOffset::KEYNAME_INSERTLINE, "InsLn", KeyOffset::STRING_INSERTLINE},
    {KeyOffset::KEYNAME_DELETELINE, "DelLn", KeyOffset::STRING_DELETELINE},
    {KeyOffset::KEYNAME_INSERTCHAR, "InsChr", KeyOffset::STRING_INSERTCHAR},
    {KeyOffset::KEYNAME_DELETECHAR, "DelChr", KeyOffset::STRING_DELETECHAR},
    {KeyOffset::KEYNAME_PREV, "Prev", KeyOffset::STRING_PREV},
    {KeyOffset::KEYNAME_NEXT, "Next", KeyOffset::STRING_NEXT},
    {KeyOffset::KEYNAME_SELECT, "Select", KeyOffset::STRING_SELECT},
    {KeyOffset::KEYNAME_EXECUTE, "Exec", KeyOffset::STRING_EXECUTE},
    {KeyOffset::KEYNAME_UNDO, "Undo", KeyOffset::STRING_UNDO},
    {KeyOffset::KEYNAME_REDO, "Redo", KeyOffset::STRING_REDO},
    {KeyOffset::KEYNAME_FIND, "Find", KeyOffset::STRING_FIND},
    {KeyOffset::KEYNAME_HELP, "Help", KeyOffset::STRING_HELP},
    {KeyOffset::KEYNAME_MODESWITCH, "ModeSw", KeyOffset::STRING_MODESWITCH},
};

// The key codes, the remote control's among them.
const enumerations::NumberConstant kKeyCodes[] = {
    {KeyOffset::NUMBER_0, 48},
    {KeyOffset::NUMBER_1, 49},
    {KeyOffset::NUMBER_2, 50},
    {KeyOffset::NUMBER_3, 51},
    {KeyOffset::NUMBER_4, 52},
    {KeyOffset::NUMBER_5, 53},
    {KeyOffset::NUMBER_6, 54},
    {KeyOffset::NUMBER_7, 55},
    {KeyOffset::NUMBER_8, 56},
    {KeyOffset::NUMBER_9, 57},
    {KeyOffset::A, 65},
    {KeyOffset::B, 66},
    {KeyOffset::C, 67},
    {KeyOffset::D, 68},
    {KeyOffset::E, 69},
    {KeyOffset::F, 70},
    {KeyOffset::G, 71},
    {KeyOffset::H, 72},
    {KeyOffset::I, 73},
    {KeyOffset::J, 74},
    {KeyOffset::K, 75},
    {KeyOffset::L, 76},
    {KeyOffset::M, 77},
    {KeyOffset::N, 78},
    {KeyOffset::O, 79},
    {KeyOffset::P, 80},
    {KeyOffset::Q, 81},
    {KeyOffset::R, 82},
    {KeyOffset::S, 83},
    {KeyOffset::T, 84},
    {KeyOffset::U, 85},
    {KeyOffset::V, 86},
    {KeyOffset::W, 87},
    {KeyOffset::X, 88},
    {KeyOffset::Y, 89},
    {KeyOffset::Z, 90},
    {KeyOffset::SEMICOLON, 186},
    {KeyOffset::EQUAL, 187},
    {KeyOffset::COMMA, 188},
    {KeyOffset::MINUS, 189},
    {KeyOffset::PERIOD, 190},
    {KeyOffset::SLASH, 191},
    {KeyOffset::BACKQUOTE, 192},
    {KeyOffset::LEFTBRACKET, 219},
    {KeyOffset::BACKSLASH, 220},
    {KeyOffset::RIGHTBRACKET, 221},
    {KeyOffset::QUOTE, 222},
    {KeyOffset::ALTERNATE, 18},
    {KeyOffset::BACKSPACE, 8},
    {KeyOffset::CAPS_LOCK, 20},
    {KeyOffset::COMMAND, 15},
    {KeyOffset::CONTROL, 17},
    {KeyOffset::DELETE, 46},
    {KeyOffset::DOWN, 40},
    {KeyOffset::END, 35},
    {KeyOffset::ENTER, 13},
    {KeyOffset::ESCAPE, 27},
    {KeyOffset::F1, 112},
    {KeyOffset::F2, 113},
    {KeyOffset::F3, 114},
    {KeyOffset::F4, 115},
    {KeyOffset::F5, 116},
    {KeyOffset::F6, 117},
    {KeyOffset::F7, 118},
    {KeyOffset::F8, 119},
    {KeyOffset::F9, 120},
    {KeyOffset::F10, 121},
    {KeyOffset::F11, 122},
    {KeyOffset::F12, 123},
    {KeyOffset::F13, 124},
    {KeyOffset::F14, 125},
    {KeyOffset::F15, 126},
    {KeyOffset::HOME, 36},
    {KeyOffset::INSERT, 45},
    {KeyOffset::LEFT, 37},
    {KeyOffset::NUMPAD, 21},
    {KeyOffset::NUMPAD_0, 96},
    {KeyOffset::NUMPAD_1, 97},
    {KeyOffset::NUMPAD_2, 98},
    {KeyOffset::NUMPAD_3, 99},
    {KeyOffset::NUMPAD_4, 100},
    {KeyOffset::NUMPAD_5, 101},
    {KeyOffset::NUMPAD_6, 102},
    {KeyOffset::NUMPAD_7, 103},
    {KeyOffset::NUMPAD_8, 104},
    {KeyOffset::NUMPAD_9, 105},
    {KeyOffset::NUMPAD_ADD, 107},
    {KeyOffset::NUMPAD_DECIMAL, 110},
    {KeyOffset::NUMPAD_DIVIDE, 111},
    {KeyOffset::NUMPAD_ENTER, 108},
    {KeyOffset::NUMPAD_MULTIPLY, 106},
    {KeyOffset::NUMPAD_SUBTRACT, 109},
    {KeyOffset::PAGE_DOWN, 34},
    {KeyOffset::PAGE_UP, 33},
    {KeyOffset::RIGHT, 39},
    {KeyOffset::SHIFT, 16},
    {KeyOffset::SPACE, 32},
    {KeyOffset::TAB, 9},
    {KeyOffset::UP, 38},
    {KeyOffset::RED, 0x01000000},
    {KeyOffset::GREEN, 0x01000001},
    {KeyOffset::YELLOW, 0x01000002},
    {KeyOffset::BLUE, 0x01000003},
    {KeyOffset::CHANNEL_UP, 0x01000004},
    {KeyOffset::CHANNEL_DOWN, 0x01000005},
    {KeyOffset::RECORD, 0x01000006},
    {KeyOffset::PLAY, 0x01000007},
    {KeyOffset::PAUSE, 0x01000008},
    {KeyOffset::STOP, 0x01000009},
    {KeyOffset::FAST_FORWARD, 0x0100000A},
    {KeyOffset::REWIND, 0x0100000B},
    {KeyOffset::SKIP_FORWARD, 0x0100000C},
    {KeyOffset::SKIP_BACKWARD, 0x0100000D},
    {KeyOffset::NEXT, 0x0100000E},
    {KeyOffset::PREVIOUS, 0x0100000F},
    {KeyOffset::LIVE, 0x01000010},
    {KeyOffset::LAST, 0x01000011},
    {KeyOffset::MENU, 0x01000012},
    {KeyOffset::INFO, 0x01000013},
    {KeyOffset::GUIDE, 0x01000014},
    {KeyOffset::EXIT, 0x01000015},
    {KeyOffset::BACK, 0x01000016},
    {KeyOffset::AUDIO, 0x01000017},
    {KeyOffset::SUBTITLE, 0x01000018},
    {KeyOffset::DVR, 0x01000019},
    {KeyOffset::VOD, 0x0100001A},
    {KeyOffset::INPUT, 0x0100001B},
    {KeyOffset::SETUP, 0x0100001C},
    {KeyOffset::HELP, 0x0100001D},
    {KeyOffset::MASTER_SHELL, 0x0100001E},
    {KeyOffset::SEARCH, 0x0100001F},
};

Nerith::SlotField<Nerith::String*> stringSlot(uint32_t offset) {
    return Nerith::SlotField<Nerith::String*>(Nerith::compiledbody::kPlainClassSlotStart + offset);
}

}  // namespace

TaggedValue Keyboard::constructor(ScriptInstance* self, MethodEnv* env) {
    return classbodies::constructBase(self, env);
}

TaggedValue Keyboard::classInitializer(ScriptInstance* self, MethodEnv* env) {
    Nerith::CompiledFrame frame(env);
    Nerith::AvmCore* core = frame.core();
    Nerith::ArrayObject* names = Nerith::ArrayClass::ofToplevel(frame.toplevel())->newArray(kFunctionKeyCount);
    for (uint32_t i = 0; i < kFunctionKeyCount; i++) {
        const FunctionKey& key = kFunctionKeys[i];
        Nerith::String* name = frame.text(key.name);
        stringSlot(key.nameOffset).set(self, name);
        const char16_t character = char16_t(kFirstFunctionKeyCharacter + i);
        stringSlot(key.characterOffset).set(self, core->internString(core->newStringUTF16(&character, 1)));
        const TaggedValue element = Nerith::stringValue(name);
        names->push(&element, 1);
    }
    Nerith::SlotField<ScriptInstance*>(Nerith::compiledbody::kPlainClassSlotStart + KeyOffset::CharCodeStrings)
        .set(self, names);
    for (const enumerations::NumberConstant& code : kKeyCodes)
        Nerith::SlotField<uint32_t>(Nerith::compiledbody::kPlainClassSlotStart + code.offset).set(self, code.value);
    return Nerith::kUndefinedValue;
}

bool Keyboard::static_get_capsLock(ScriptInstance*, MethodEnv*) {
    return false;
}

bool Keyboard::static_get_numLock(ScriptInstance*, MethodEnv*) {
    return false;
}

bool Keyboard::static_isAccessible(ScriptInstance*, MethodEnv*) {
    return true;
}

bool Keyboard::static_get_hasVirtualKeyboard(ScriptInstance*, MethodEnv*) {
    return true;
}

Nerith::String* Keyboard::static_get_physicalKeyboardType(ScriptInstance*, MethodEnv* env) {
    return Nerith::CompiledFrame(env).text("none");
}

TaggedValue Script_Keyboard::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    return classbodies::defineOneClass(global, Abc::Keyboard::kClassId, Abc::Script_Keyboard::Global::Name::Keyboard,
                                       {Abc::Referenced::Object}, env);
}

}  // namespace PlayerScript::PlayerLibraryAbc::Compiled
