#include "platform/ioskit/Pasteboard.h"

#include <SDL.h>

#include <mutex>

#include "platform/ioskit/Utf8.h"

namespace ioskit {

const std::vector<std::string> kPasteboardTypeListString = {kPasteboardTypeUtf8PlainText, "public.text",
                                                             "public.plain-text"};

namespace {

constexpr const char* kGeneralName = "com.apple.UIKit.pboard.general";

std::mutex& tableLock() {
    static std::mutex lock;
    return lock;
}

// The pasteboards by name; the general one is made on first use.
std::map<std::string, std::shared_ptr<Pasteboard>>& table() {
    static std::map<std::string, std::shared_ptr<Pasteboard>> pasteboards;
    return pasteboards;
}

bool isTextType(const std::string& type) {
    for (const std::string& text : kPasteboardTypeListString)
        if (text == type)
            return true;
    return false;
}

}  // namespace

std::shared_ptr<Pasteboard> Pasteboard::generalPasteboard() {
    std::lock_guard<std::mutex> hold(tableLock());
    std::shared_ptr<Pasteboard>& general = table()[kGeneralName];
    if (general == nullptr)
        general = std::make_shared<Pasteboard>(kGeneralName, true);
    return general;
}

std::shared_ptr<Pasteboard> Pasteboard::pasteboardWithUniqueName() {
    static uint64_t counter = 0;
    std::lock_guard<std::mutex> hold(tableLock());
    std::string name;
    do
        name = "com.apple.UIKit.pboard.unique." + std::to_string(++counter);
    while (table().count(name) != 0);
    auto pasteboard = std::make_shared<Pasteboard>(name, false);
    table()[name] = pasteboard;
    return pasteboard;
}

void Pasteboard::removePasteboardWithName(const std::string& name) {
    std::lock_guard<std::mutex> hold(tableLock());
    table().erase(name);
}

std::shared_ptr<Pasteboard> Pasteboard::pasteboardWithName(const std::string& name) {
    std::lock_guard<std::mutex> hold(tableLock());
    auto found = table().find(name);
    return found != table().end() ? found->second : nullptr;
}

bool Pasteboard::usesDesktopClipboard() const {
    return m_general && SDL_WasInit(SDL_INIT_VIDEO) != 0;
}

bool Pasteboard::containsPasteboardTypes(const std::vector<std::string>& types) const {
    bool textAsked = false;
    for (const std::string& type : types)
        textAsked = textAsked || isTextType(type);
    if (usesDesktopClipboard() && textAsked && SDL_HasClipboardText() == SDL_TRUE)
        return true;
    std::lock_guard<std::mutex> hold(tableLock());
    for (const Item& item : m_items)
        for (const std::string& type : types)
            if (item.count(type) != 0)
                return true;
    return false;
}

std::optional<std::string> Pasteboard::string() const {
    if (usesDesktopClipboard()) {
        if (SDL_HasClipboardText() != SDL_TRUE)
            return std::nullopt;
        char* text = SDL_GetClipboardText();
        std::string valid = toValidUtf8(text != nullptr ? text : "");
        SDL_free(text);
        return valid;
    }
    std::lock_guard<std::mutex> hold(tableLock());
    for (const Item& item : m_items)
        for (const auto& [type, data] : item)
            if (isTextType(type))
                return data;
    return std::nullopt;
}

void Pasteboard::setString(const std::string& text) {
    if (usesDesktopClipboard()) {
        SDL_SetClipboardText(text.c_str());
        std::lock_guard<std::mutex> hold(tableLock());
        m_items.clear();
        return;
    }
    std::lock_guard<std::mutex> hold(tableLock());
    m_items.assign(1, Item{{kPasteboardTypeUtf8PlainText, text}});
}

void Pasteboard::setItems(std::vector<Item> items) {
    std::lock_guard<std::mutex> hold(tableLock());
    m_items = std::move(items);
}

}  // namespace ioskit
