// Keyboard's constants as script reads them: the function keys' names and
// characters agree through CharCodeStrings, and the key codes are the
// documented numbers; its static members answer for this platform.
#include <string>

#include "tests/player/script/PlayerScriptTestSupport.h"
#include "vm/objects/ClassClosure.h"
#include "vm/strings/VmString.h"

namespace player_script_testing {
namespace {

class KeyboardClassTest : public PlayerScriptTest {};

TEST_F(KeyboardClassTest, FunctionKeysNamesCharactersAndCodes) {
    withToplevel(Debugger::kAttached, [](PlayerAvmCore& core, PlayerToplevel* toplevel) {
        const Raised error = raised(core, [&] {
            const Nerith::TaggedValue keyboard = toplevel->getDefinitionByNameInDomain(
                toplevel->playerDomainEnv(), core.internCString("zarvo.ui::Keyboard"));
            auto get = [&](Nerith::TaggedValue object, const char* name) {
                return toplevel->getPublicProperty(object, core.internCString(name));
            };
            auto textOf = [&](Nerith::TaggedValue value) { return text(core.valueToString(value)); };
            const Nerith::TaggedValue names = get(keyboard, "CharCodeStrings");
            EXPECT_EQ(core.valueToNumber(get(names, "length")), 72);
            EXPECT_EQ(textOf(get(names, "0")), "Up");
            EXPECT_EQ(textOf(get(names, "71")), "ModeSw");
            const struct {
                const char* key;
                const char* name;
                char16_t character;
            } functionKeys[] = {
                {"UPARROW", "Up", 0xF700},     {"F1", "F1", 0xF704},         {"F35", "F35", 0xF726},
                {"INSERT", "Insert", 0xF727},  {"PAGEUP", "PgUp", 0xF72C},   {"SYSTEM", "Sys", 0xF737},
                {"MODESWITCH", "ModeSw", 0xF747},
            };
            for (const auto& key : functionKeys) {
                Nerith::String* character = core.valueToString(get(keyboard, ("STRING_" + std::string(key.key)).c_str()));
                ASSERT_EQ(character->length(), 1) << key.key;
                EXPECT_EQ(character->charAt(0), key.character) << key.key;
                EXPECT_EQ(textOf(get(keyboard, ("KEYNAME_" + std::string(key.key)).c_str())), key.name);
                EXPECT_EQ(textOf(get(names, std::to_string(key.character - 0xF700).c_str())), key.name);
            }
            const struct {
                const char* key;
                double code;
            } codes[] = {
                {"NUMBER_0", 48}, {"A", 65},       {"Z", 90},         {"SEMICOLON", 186}, {"QUOTE", 222},
                {"COMMAND", 15},  {"F15", 126},    {"NUMPAD", 21},    {"NUMPAD_ENTER", 108}, {"TAB", 9},
                {"RED", 16777216}, {"MENU", 16777234}, {"SEARCH", 16777247},
            };
            for (const auto& code : codes)
                EXPECT_EQ(core.valueToNumber(get(keyboard, code.key)), code.code) << code.key;
            EXPECT_EQ(core.valueToNumber(get(keyboard, "SEARCH")) - core.valueToNumber(get(keyboard, "RED")), 31);
            EXPECT_EQ(get(keyboard, "capsLock"), Nerith::kFalseValue);
            EXPECT_EQ(get(keyboard, "numLock"), Nerith::kFalseValue);
            EXPECT_EQ(get(keyboard, "hasVirtualKeyboard"), Nerith::kTrueValue);
            EXPECT_EQ(textOf(get(keyboard, "physicalKeyboardType")), "none");
        });
        EXPECT_EQ(error.name, "") << error.message;
    });
}

}  // namespace
}  // namespace player_script_testing
