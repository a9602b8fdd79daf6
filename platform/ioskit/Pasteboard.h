// Pasteboard: the phone's pasteboards as the platform code uses them. Each
// pasteboard has a name and holds items, an item being one datum under one
// or more type names ("public.utf8-plain-text", "public.png"...).
//
// The general pasteboard is the desktop's clipboard while SDL's video runs
// (the application's window is open): its text is the desktop's, and text
// that is not well-formed UTF-8 reads with U+FFFD in place of each bad byte.
// Without a window, and for every named pasteboard, the items live in the
// process. Tests may put any item (an image) on any pasteboard.
//
// Thread-safe: a process-wide lock guards the table of names and the items.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ioskit {

// The type names a text item may carry, UTF-8 plain text first.
extern const std::vector<std::string> kPasteboardTypeListString;
inline constexpr const char* kPasteboardTypeUtf8PlainText = "public.utf8-plain-text";
inline constexpr const char* kPasteboardTypePng = "public.png";
inline constexpr const char* kPasteboardTypeUrl = "public.url";

class Pasteboard {
public:
    // An item: its data by type name.
    using Item = std::map<std::string, std::string>;

    static std::shared_ptr<Pasteboard> generalPasteboard();
    // A new pasteboard under a name no other pasteboard of the process has.
    static std::shared_ptr<Pasteboard> pasteboardWithUniqueName();
    // Forgets the named pasteboard: a later lookup of the name finds none.
    // Who still holds it keeps a pasteboard of its own.
    static void removePasteboardWithName(const std::string& name);
    // The named pasteboard, when the process has one by that name.
    static std::shared_ptr<Pasteboard> pasteboardWithName(const std::string& name);

    const std::string& name() const { return m_name; }
    bool isGeneral() const { return m_general; }

    // Whether some item carries one of the types.
    bool containsPasteboardTypes(const std::vector<std::string>& types) const;
    // The first item's text; none when no item carries text.
    std::optional<std::string> string() const;
    // Replaces every item by one text item.
    void setString(const std::string& text);
    // Replaces every item by the given ones (tests: an image alone).
    void setItems(std::vector<Item> items);

    Pasteboard(std::string name, bool general) : m_name(std::move(name)), m_general(general) {}

private:
    // The general pasteboard goes to the desktop's clipboard now.
    bool usesDesktopClipboard() const;

    const std::string m_name;
    const bool m_general;
    std::vector<Item> m_items;
};

}  // namespace ioskit
