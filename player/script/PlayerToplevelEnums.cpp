// Enumeration strings of the player's natives: tables that the calling
// classes own, read by name or by player string, and the blend modes.
#include <cstring>

#include "player/script/PlayerAvmCore.h"
#include "player/script/PlayerToplevel.h"
#include "vm/strings/StringText.h"
#include "vm/strings/VmString.h"

namespace PlayerScript {

namespace {

// The blend modes are the sixteen player strings from "opaque" on, in
// blend-mode order.
constexpr PlayerStringId kFirstBlendMode = kPlayerStringOpaque;
constexpr int32_t kBlendModeCount = 16;
static_assert(kPlayerStringShader - kPlayerStringOpaque == kBlendModeCount - 1);

// Exact comparison of the whole text, case included.
bool sameText(Nerith::String* value, const char* name) {
    const Nerith::UTF8Text text(value);
    return size_t(text.length()) == std::strlen(name) && std::memcmp(text.c_str(), name, text.length()) == 0;
}

}  // namespace

int32_t PlayerToplevel::lookupEnumString(const EnumEntry* table, const char* parameterName,
                                         Nerith::String* value) {
    checkNullParameter(value, parameterName);
    for (const EnumEntry* entry = table; entry->name != nullptr; entry++) {
        if (sameText(value, entry->name))
            return entry->value;
    }
    throwNotAcceptedValue(parameterName);
}

Nerith::String* PlayerToplevel::lookupEnumName(const EnumEntry* table, const char* parameterName,
                                               int32_t value) {
    for (const EnumEntry* entry = table; entry->name != nullptr; entry++) {
        if (entry->value == value)
            return core()->newStringUTF8(entry->name);
    }
    throwNotAcceptedValue(parameterName);
}

int32_t PlayerToplevel::lookupEnumConstant(const EnumConstantEntry* table, const char* parameterName,
                                           Nerith::String* value) {
    checkNullParameter(value, parameterName);
    Nerith::String* interned = core()->internString(value);
    for (const EnumConstantEntry* entry = table; entry->name != kPlayerStringEmpty; entry++) {
        if (playerCore()->playerString(entry->name) == interned)
            return entry->value;
    }
    throwNotAcceptedValue(parameterName);
}

int32_t PlayerToplevel::lookupBlendMode(Nerith::String* value) {
    constexpr const char* kName = "blendMode";
    checkNullParameter(value, kName);
    Nerith::String* interned = core()->internString(value);
    for (int32_t mode = 0; mode < kBlendModeCount; mode++) {
        if (playerCore()->playerString(PlayerStringId(kFirstBlendMode + mode)) == interned)
            return mode;
    }
    throwNotAcceptedValue(kName);
}

}  // namespace PlayerScript
