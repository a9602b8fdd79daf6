// The player's error messages: the player's table before the VM's, the
// message language, the formatter with up to eight arguments, and the
// raising of an error object with a formatted message.
#include <cstdio>
#include <string>

#include "player/CorePlayer.h"
#include "player/script/PlayerAvmCore.h"
#include "player/script/PlayerErrorMessages.h"
#include "vm/objects/ClassClosure.h"
#include "vm/strings/VmString.h"

namespace PlayerScript {

namespace {

// Arguments %1 .. %8.
constexpr size_t kMaxMessageArguments = 8;

void appendUnits(std::u16string& out, const Nerith::String* text) {
    for (int32_t i = 0; i < text->length(); i++)
        out.push_back(text->charAt(i));
}

}  // namespace

Nerith::String* PlayerAvmCore::getErrorMessage(int32_t id) {
    if (!hasDebuggerObject())
        return vmErrorMessage(id, false);
    const char* text = playerMessageText(messageLanguage(), id);
    if (text == nullptr)
        return vmErrorMessage(id, true);
    char prefix[24];
    std::snprintf(prefix, sizeof prefix, "Error #%d: ", int(id));
    const std::string message = std::string(prefix) + text;
    return newStringUTF8(message.data(), int32_t(message.size()));
}

int32_t PlayerAvmCore::messageLanguage() {
    if (m_messageLanguage < 0) {
        m_messageLanguage = 0;
        const int32_t row = playerMessageLanguage(m_player->platformLanguage());
        if (row >= 0)
            m_messageLanguage = row;
    }
    return m_messageLanguage;
}

Nerith::String* PlayerAvmCore::formatPlayerErrorMessage(int32_t id,
                                                        std::initializer_list<Nerith::String*> args) {
    Nerith::String* format = getErrorMessage(id);
    if (format == nullptr)
        return emptyString();
    if (!hasDebuggerObject())
        return format;
    return formatPlayerTemplate(format, args);
}

Nerith::String* PlayerAvmCore::formatPlayerTemplate(Nerith::String* format,
                                                    std::initializer_list<Nerith::String*> args) {
    Nerith::String* arguments[kMaxMessageArguments] = {};
    size_t count = 0;
    for (Nerith::String* arg : args) {
        if (count < kMaxMessageArguments)
            arguments[count++] = arg;
    }
    std::u16string out;
    const int32_t length = format->length();
    for (int32_t i = 0; i < length; i++) {
        const char16_t unit = format->charAt(i);
        if (unit != u'%' || i + 1 == length) {
            out.push_back(unit);
            continue;
        }
        const char16_t next = format->charAt(++i);
        if (next >= u'1' && next <= u'8') {
            if (Nerith::String* arg = arguments[next - u'1'])
                appendUnits(out, arg);
        }
    }
    return newStringUTF16(out.data(), int32_t(out.size()));
}

void PlayerAvmCore::throwPlayerError(Nerith::ClassClosure* errorClass, int32_t id,
                                     std::initializer_list<Nerith::String*> args) {
    Nerith::TaggedValue argv[] = {errorClass->toValue(),
                                  Nerith::stringValue(formatPlayerErrorMessage(id, args)), intToValue(id)};
    throwValue(errorClass->construct(2, argv));
}

}  // namespace PlayerScript
