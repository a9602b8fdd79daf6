// TextControl: the phone's native text input (a single-line field or a
// multi-line view) as the shell drives it. It holds the text, the style the
// shell gives it (font, colours, alignment, keyboard settings), its frame in
// the stage view and its selection, and asks its delegate before editing
// begins and before each edit. This desktop shows nothing native: the
// control is only state, and the user is whoever calls its user actions
// (tests tap it, type into it and press Return, or send it the window's
// keys while it edits).
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

namespace ioskit {

struct KeyPress;

// What the control asks and tells the code that owns it.
class TextControlDelegate {
public:
    virtual ~TextControlDelegate() = default;
    // Whether editing may begin (the keyboard is about to rise).
    virtual bool shouldBeginEditing() = 0;
    virtual void didBeginEditing() = 0;
    virtual void didEndEditing() = 0;
    // Whether the units [start, start + length) may become `replacement`.
    virtual bool shouldChangeText(size_t start, size_t length, const std::u16string& replacement) = 0;
    virtual void didChangeText() = 0;
    // Return in a single-line field: whether the field handles it (true
    // lets the field give up editing when the owner asks).
    virtual bool shouldReturn() = 0;
};

class TextControl {
public:
    enum class Kind { kSingleLine, kMultiLine };
    // Channels 0..1.
    struct Color {
        double red = 0, green = 0, blue = 0, alpha = 1;
        bool operator==(const Color&) const = default;
    };
    // Points of the stage view.
    struct Frame {
        double x = 0, y = 0, width = 0, height = 0;
        bool operator==(const Frame&) const = default;
    };

    explicit TextControl(Kind kind) : m_kind(kind) {}
    ~TextControl();
    TextControl(const TextControl&) = delete;
    TextControl& operator=(const TextControl&) = delete;
    Kind kind() const { return m_kind; }
    void setDelegate(TextControlDelegate* delegate) { m_delegate = delegate; }

    // ---- State the owner sets ----
    const std::u16string& text() const { return m_text; }
    // The caret goes to the end; no edit is reported.
    void setText(const std::u16string& text);
    const std::string& fontName() const { return m_fontName; }
    double fontSize() const { return m_fontSize; }
    // As the platform's fonts are made: 1 to 1000 points.
    void setFont(const std::string& name, double size) {
        m_fontName = name;
        m_fontSize = std::clamp(size, 1.0, 1000.0);
    }
    Color textColor() const { return m_textColor; }
    void setTextColor(Color color) { m_textColor = color; }
    Color backgroundColor() const { return m_backgroundColor; }
    void setBackgroundColor(Color color) { m_backgroundColor = color; }
    // The layer's border, drawn inside the bounds, in points (0: none).
    double borderWidth() const { return m_borderWidth; }
    void setBorderWidth(double width) { m_borderWidth = width; }
    Color borderColor() const { return m_borderColor; }
    void setBorderColor(Color color) { m_borderColor = color; }
    // 0 left, 1 centre, 2 right.
    int32_t textAlignment() const { return m_alignment; }
    void setTextAlignment(int32_t alignment) { m_alignment = alignment; }
    int32_t keyboardType() const { return m_keyboardType; }
    void setKeyboardType(int32_t type) { m_keyboardType = type; }
    int32_t returnKeyType() const { return m_returnKeyType; }
    void setReturnKeyType(int32_t type) { m_returnKeyType = type; }
    int32_t autocapitalizationType() const { return m_autocapitalization; }
    void setAutocapitalizationType(int32_t type) { m_autocapitalization = type; }
    // 1 no, 2 yes.
    int32_t autocorrectionType() const { return m_autocorrection; }
    void setAutocorrectionType(int32_t type) { m_autocorrection = type; }
    bool secureTextEntry() const { return m_secure; }
    void setSecureTextEntry(bool secure) { m_secure = secure; }
    bool hidden() const { return m_hidden; }
    void setHidden(bool hidden) { m_hidden = hidden; }
    // A multi-line view's own switch; a field edits while its delegate
    // lets it.
    bool editable() const { return m_editable; }
    void setEditable(bool editable) { m_editable = editable; }
    const Frame& frame() const { return m_frame; }
    void setFrame(const Frame& frame) { m_frame = frame; }
    // A single-line field's clear button: 0 never, 3 always.
    int32_t clearButtonMode() const { return m_clearButtonMode; }
    void setClearButtonMode(int32_t mode) { m_clearButtonMode = mode; }
    // A multi-line view's scrolling: the offset of its text's origin from
    // its frame's (points), the inset around its text, and whether the
    // user may scroll it.
    struct Insets {
        double top = 0, left = 0, bottom = 0, right = 0;
        bool operator==(const Insets&) const = default;
    };
    struct Offset {
        double x = 0, y = 0;
        bool operator==(const Offset&) const = default;
    };
    const Offset& contentOffset() const { return m_contentOffset; }
    void setContentOffset(const Offset& offset) { m_contentOffset = offset; }
    const Insets& contentInset() const { return m_contentInset; }
    void setContentInset(const Insets& inset) { m_contentInset = inset; }
    bool scrollEnabled() const { return m_scrollEnabled; }
    void setScrollEnabled(bool enabled) { m_scrollEnabled = enabled; }
    // The view the control is shown in, or null.
    const void* superview() const { return m_superview; }
    void setSuperview(const void* view) { m_superview = view; }

    // ---- Selection, in UTF-16 units ----
    size_t selectionStart() const { return m_selectionStart; }
    size_t selectionEnd() const { return m_selectionEnd; }
    // Clamped to the text.
    void select(size_t start, size_t end);
    void selectAll() { select(0, m_text.size()); }

    // ---- Editing ----
    bool isFirstResponder() const { return m_firstResponder; }
    // Asks the delegate, then begins editing, and the soft keyboard shows;
    // false when refused. As on the phone there is one first responder: the
    // control that held it stops editing, the keyboard staying up.
    bool becomeFirstResponder();
    // Ends editing (the delegate hears of it) when editing; the soft
    // keyboard hides around it.
    void resignFirstResponder();
    // The control that is editing, which the window's keys reach first;
    // null when none is (main thread only).
    static TextControl* keyboardFocus();

    // ---- The user's actions ----
    // A tap: editing begins when the delegate lets it.
    bool tap() { return becomeFirstResponder(); }
    // Typed or pasted text replacing the selection while editing; false when
    // the control is not editing or the delegate refused the edit.
    bool type(const std::u16string& text);
    // Deletes the selection, or the unit before the caret.
    bool deleteBackward();
    // Return: a multi-line view takes it as a line break; a single-line
    // field asks its delegate.
    void pressReturn();
    // A key of the window while editing: characters are typed, Backspace
    // and Delete delete, Return is pressed, the arrows, Home and End move
    // the caret (with Shift they extend the selection). False for a key the
    // control does not take (with Control or Alt, Tab, Escape, the others),
    // which goes on to the player.
    bool pressKey(const KeyPress& key);

private:
    // Editing ends, the keyboard left as it is.
    void endEditing();
    bool replace(size_t start, size_t length, const std::u16string& text);

    const Kind m_kind;
    TextControlDelegate* m_delegate = nullptr;
    std::u16string m_text;
    std::string m_fontName;
    double m_fontSize = 12;
    Color m_textColor;
    Color m_backgroundColor{0, 0, 0, 0};
    double m_borderWidth = 0;
    Color m_borderColor{0.5, 0.5, 0.5, 1};
    int32_t m_alignment = 0;
    int32_t m_keyboardType = 0;
    int32_t m_returnKeyType = 0;
    int32_t m_autocapitalization = 0;
    int32_t m_autocorrection = 1;
    bool m_secure = false;
    bool m_hidden = false;
    bool m_editable = true;
    bool m_firstResponder = false;
    Frame m_frame;
    int32_t m_clearButtonMode = 0;
    Offset m_contentOffset;
    Insets m_contentInset;
    bool m_scrollEnabled = true;
    const void* m_superview = nullptr;
    size_t m_selectionStart = 0;
    size_t m_selectionEnd = 0;
};

}  // namespace ioskit
