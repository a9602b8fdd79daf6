// The class object and engine side of zarvo.text.TextField. The object is
// a display object whose node's text field (RichEdit) holds everything it
// shows; a field made by script gets a node of its own, dynamic, 100 × 100
// pixels, reading HTML.
#pragma once

#include <string>

#include "display/InteractiveObject.h"

class RichEdit;
class SObject;
struct SRECT;

namespace PlayerScript {

class TextFieldClass final : public Nerith::ClassClosure {
public:
    explicit TextFieldClass(Nerith::DispatchTable* classTable);
    static Nerith::ClassClosure* createClassClosure(Nerith::DispatchTable* classTable);
    // Where the script slots of the class begin: right after this structure.
    static const uint32_t kScriptSlotOffset;

    // Whether the running content (or the root content) embeds a font of
    // that name and style.
    bool isFontCompatible(Nerith::String* fontName, Nerith::String* fontStyle);
};

inline const uint32_t TextFieldClass::kScriptSlotOffset = sizeof(TextFieldClass);

class TextFieldObject final : public InteractiveObject {
public:
    // The object's flag: an input field (the engine's read-only bit clear).
    static constexpr uint32_t kInputField = 0x80;

    using InteractiveObject::InteractiveObject;

    // After the constructors of the class chain: a node (and field) for an
    // object made by script, then the field's script-visible defaults.
    void bindField();
    // The node's field.
    RichEdit* field() const;

    // ---- Natives ----
    Nerith::String* get_text();
    void set_text(Nerith::String* value);
    Nerith::String* get_htmlText();
    void set_htmlText(Nerith::String* value);
    int32_t get_length();
    Nerith::String* getRawText();
    Nerith::String* getLineText(int32_t lineIndex);
    int32_t getLineLength(int32_t lineIndex);
    int32_t getLineOffset(int32_t lineIndex);
    int32_t getLineIndexOfChar(int32_t charIndex);
    void replaceText(int32_t beginIndex, int32_t endIndex, Nerith::String* newText);
    void replaceSelectedText(Nerith::String* value);
    int32_t getFirstCharInParagraph(int32_t charIndex);
    int32_t getParagraphLength(int32_t charIndex);
    bool get_condenseWhite();
    void set_condenseWhite(bool value);
    // The sheet attached, or null.
    Nerith::ScriptInstance* get_styleSheet();
    void set_styleSheet(Nerith::ScriptInstance* value);
    bool get_useRichTextClipboard();
    void set_useRichTextClipboard(bool value);

    // Formats (TextFieldFormats.cpp).
    Nerith::ScriptInstance* get_defaultTextFormat();
    void set_defaultTextFormat(Nerith::ScriptInstance* format);
    Nerith::ScriptInstance* getTextFormat(int32_t beginIndex, int32_t endIndex);
    void setTextFormat(Nerith::ScriptInstance* format, int32_t beginIndex, int32_t endIndex);
    Nerith::ScriptInstance* getTextRuns(int32_t beginIndex, int32_t endIndex);

    // Selection, measures and hit tests (TextFieldMeasures.cpp).
    int32_t get_selectionBeginIndex();
    int32_t get_selectionEndIndex();
    int32_t get_caretIndex();
    void setSelection(int32_t beginIndex, int32_t endIndex);
    bool get_alwaysShowSelection();
    void set_alwaysShowSelection(bool value);
    Nerith::String* get_textInteractionMode();
    double get_textWidth();
    double get_textHeight();
    Nerith::ScriptInstance* getCharBoundaries(int32_t charIndex);
    Nerith::ScriptInstance* getLineMetrics(int32_t lineIndex);
    int32_t getCharIndexAtPoint(double x, double y);
    int32_t getCharIndexNearestPoint(double x, double y);
    int32_t getLineIndexAtPoint(double x, double y);
    // The script object of the field's child named id (an inline image).
    Nerith::ScriptInstance* getImageReference(Nerith::String* id);

    Nerith::String* get_type();
    void set_type(Nerith::String* value);
    bool get_multiline();
    void set_multiline(bool value);
    bool get_wordWrap();
    void set_wordWrap(bool value);
    bool get_selectable();
    void set_selectable(bool value);
    bool get_displayAsPassword();
    void set_displayAsPassword(bool value);
    bool get_embedFonts();
    void set_embedFonts(bool value);
    bool get_border();
    void set_border(bool value);
    bool get_background();
    void set_background(bool value);
    int32_t get_maxChars();
    void set_maxChars(int32_t value);
    Nerith::String* get_restrict();
    void set_restrict(Nerith::String* value);
    Nerith::String* get_autoSize();
    void set_autoSize(Nerith::String* value);

    uint32_t get_textColor();
    void set_textColor(uint32_t value);
    uint32_t get_borderColor();
    void set_borderColor(uint32_t value);
    uint32_t get_backgroundColor();
    void set_backgroundColor(uint32_t value);

    Nerith::String* get_antiAliasType();
    void set_antiAliasType(Nerith::String* value);
    Nerith::String* get_gridFitType();
    void set_gridFitType(Nerith::String* value);
    double get_thickness();
    void set_thickness(double value);
    double get_sharpness();
    void set_sharpness(double value);

    int32_t get_numLines();
    int32_t get_scrollV();
    void set_scrollV(int32_t value);
    int32_t get_maxScrollV();
    int32_t get_bottomScrollV();
    int32_t get_scrollH();
    void set_scrollH(int32_t value);
    int32_t get_maxScrollH();
    bool get_mouseWheelEnabled() { return false; }
    void set_mouseWheelEnabled(bool) {}

    // ---- Text-input interface (TextFieldTextInput.cpp) ----
    // Each acts on the field that holds the keyboard focus, whichever
    // object it is called on; setSelection is the native's.
    // Replaces the focused editable field's selection with the text and
    // raises "change": 1, else 0.
    int insertText(const char16_t* units, int32_t count);
    // The selection in order and whether the field can be edited; false
    // without a focused field.
    bool getSelection(int32_t* begin, int32_t* end, bool* editable);
    // The units begin..end; false when begin > end or without a field.
    bool getText(int32_t begin, int32_t end, std::u16string& out);
    // The character's box in pixels as the view shows it.
    bool getCharBounds(int32_t index, SRECT* out);
    // The input method's marked text, selStart .. selEnd selected in it.
    void setComposition(const char16_t* units, int32_t count, int32_t selStart, int32_t selEnd);
    // The finished text in place of the marked text.
    void commitComposition(const char16_t* units, int32_t count);
    // The marked text's range; true when there is one.
    bool getCompositionRange(int32_t* start, int32_t* end);

    // ---- Inline images (TextFieldImages.cpp) ----
    // Each new object becomes the field's first child. The class of the
    // name in the field's content, constructed with no arguments (a movie
    // clip stopped), named id when one is given; script errors propagate
    // (1014 or 1065 for no class, TypeError 2022 for a class that is no
    // display object). Null without content.
    SObject* createImageFromClass(const char* className, const std::string& id);
    // A sprite filled white over 0, 0 .. width, height (twips), the shape
    // of an image's mask.
    SObject* createImagePlaceholder(int32_t widthTwips, int32_t heightTwips);
    // A Loader named id (when given) loading the URL in a domain below the
    // field's content's; a failure to start is dropped. TypeError 2007 for
    // a null URL; null without content.
    SObject* loadImage(const char* url, const std::string& id, bool checkPolicyFile);
    // Errors here (2007 null, 2024 the field itself, 2150 an ancestor; 2025
    // not a child) are reported as the field's uncaught errors.
    void addImageChild(DisplayObject* child);
    void removeImageChild(DisplayObject* child);

private:
    // The script object of the text field holding the keyboard focus.
    TextFieldObject* focusedTextField() const;
    // The engine's flag bit; a change marks the node dirty.
    bool flag(uint32_t bit);
    void setFlag(uint32_t bit, bool value);
    void markDirty();
    // IllegalOperationError 2009 while a style sheet is attached.
    void refuseWhenStyled();
    // Whether the field holds the player's keyboard focus: it decides
    // whether the shown or the saved selection answers.
    bool hasKeyboardFocus() const;
    // A twips distance of the engine in script pixels.
    double toPixels(int32_t twips);
    // The range rule of getTextFormat and setTextFormat (RangeError 2006).
    void formatRange(int32_t beginIndex, int32_t endIndex, int32_t* from, int32_t* to);
    Nerith::String* stringOfUnits(const char16_t* units);
    // Script text as the UTF-8 the engine reads; raises 2007 for null.
    void setFieldText(Nerith::String* value, bool html, const char* parameter);
};

}  // namespace PlayerScript
