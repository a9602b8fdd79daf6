// RichEdit: the engine of a classic text field. It keeps the text as a list
// of lines of stored characters, each pointing into the field's tables of
// character and paragraph formats, and lays those lines out in its view
// rectangle: line metrics, horizontal positions with alignment, word
// wrapping, scrolling and hit tests. Text enters through insertion at the
// caret (typing, the plain and HTML text setters) and leaves through the
// text and HTML writers.
//
// Units: character positions count 16-bit units over the whole text, a
// line break (CR or LF) being a stored character at the end of its line.
// Layout works in layout units: the field's twips mapped by its transform,
// or unscaled twips when the field draws with embedded fonts.
//
// A collected object (its display node and fonts are collected); its lines,
// format tables and strings are plain memory it owns and frees when it dies.
// The display object's link to its field, style sheets, inline images,
// bound variables, the platform text input and drawing come with the rest
// of the text fields.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "display/geometry/Matrix.h"
#include "display/geometry/Rect.h"
#include "memory/GCMember.h"
#include "memory/GCObject.h"
#include "player/util/ZarvoString.h"
#include "text/field/EChar.h"
#include "text/field/EParaFormat.h"
#include "text/field/FormatTable.h"
#include "text/field/device/ECharFormat.h"
#include "text/field/device/EDevice.h"
#include "text/field/glyph/NodeTextSettings.h"

class CorePlayer;
class ELine;
struct EditKeyEvent;
struct EditTextRecord;
struct EDrawTarget;
class ImageTag;
class NodeEdges;
struct NodeRenderCache;
class RestrictSet;
class RunWidthList;
class SCharacter;
class ScriptPlayer;
class ScriptThread;
class StyleSheetImpl;
class SObject;
class StringRep16;
namespace ioskit {
class TextInputController;
}

// The horizontal layout of one line: its paragraph format, the indents and
// margins in layout units, and its runs (cached in the line).
struct LineLayout {
    const EParaFormat* paraFormat;
    // First-line indent (on a paragraph's first line), block indent and the
    // bullet's room.
    int32_t leftTotal;
    int32_t leftMargin;
    int32_t rightMargin;
};

// A line's metrics as script sees them, in pixels.
struct TextLineMetricsRecord {
    double x;
    double width;
    double height;
    double ascent;
    double descent;
    double leading;
};

// One run of getFormatRuns: positions begin .. end - 1.
struct FormatRun {
    int32_t begin;
    int32_t end;
};

// A change of formats: each format handed over is a copy of one in use,
// which the edit changes in place.
class FormatEdit {
public:
    virtual void editChar(ECharFormat& format) const = 0;
    virtual void editPara(EParaFormat& format) const = 0;

protected:
    ~FormatEdit() = default;
};

class RichEdit : public TXgc::GCObject {
public:
    // The DefineEditText flags in their SWF bit positions, then the
    // field's own.
    enum Flags : uint32_t {
        kHasFont = 0x1,
        kHasMaxLength = 0x2,
        kHasTextColor = 0x4,
        kReadOnly = 0x8,
        kPassword = 0x10,
        kMultiline = 0x20,
        kWordWrap = 0x40,
        kHasText = 0x80,
        kUseOutlines = 0x100,
        kHtml = 0x200,
        kWasStatic = 0x400,
        kBorder = 0x800,
        kNoSelect = 0x1000,
        kHasLayout = 0x2000,
        kAutoSize = 0x4000,
        kHasFontClass = 0x8000,
        // Horizontal scrolling although word wrap or not-selectable is set.
        kHorizontalScroll = 0x80000,
        kRichClipboard = 0x100000,
        kBackground = 0x200000,
        // A native control laid over the field edits it: the field draws
        // no text of its own meanwhile.
        kEditedNatively = 0x20000,
    };
    // The view rectangle lies this far inside the field's bounds.
    static constexpr int32_t kViewInset = 40;
    // The unset edge of a view rectangle.
    static constexpr int32_t kUnsetEdge = SRECT::kEmpty;

    // A field made by script for a display object (which may be null) of the
    // player, starting with the default format; it uses outlines when the
    // format's face names an embedded font of the object's movie.
    static RichEdit* create(CorePlayer* player, SObject* object, const ECharFormat& defaultFormat);
    // The field of an edit-text node: its own, else one made from the
    // node's DefineEditText record and attached to it. Null for other nodes
    // and nodes of no movie.
    static RichEdit* forNode(SObject* node);
    ~RichEdit() override;
    RichEdit(const RichEdit&) = delete;
    RichEdit& operator=(const RichEdit&) = delete;

    // ---- The field ----
    CorePlayer* player() const { return m_player; }
    SObject* displayObject() const { return m_object; }
    // The movie whose fonts the field finds first: the display object's.
    ScriptPlayer* owningContent() const;
    // The SWF version that governs every version rule of the field: the
    // display object's movie's, else the player's content version.
    int swfVersion();
    uint32_t flags() const { return m_flags; }
    // Changing word wrap or outlines drops the layout caches.
    void setFlags(uint32_t flags);
    bool usesEmbeddedFonts() const { return (m_flags & kUseOutlines) != 0; }
    bool wordWrap() const { return (m_flags & kWordWrap) != 0; }
    bool isMultiline() const { return (m_flags & kMultiline) != 0; }
    bool isPassword() const { return (m_flags & kPassword) != 0; }
    // Such fields take no typing.
    bool isReadOnlyOrStyled() const { return (m_flags & kReadOnly) != 0 || hasStyleSheet(); }

    // ---- Style sheets ----
    // A field with a sheet reads every text it is given as HTML, keeps that
    // HTML as given, and takes no editing.
    bool hasStyleSheet() const { return m_styleSheet != nullptr; }
    StyleSheetImpl* getStyleSheet() const { return m_styleSheet; }
    // Attaching reads the text again through the sheet; null detaches and
    // leaves the text as it is.
    void setStyleSheet(StyleSheetImpl* styleSheet);
    // Reads again the HTML last given (else the text written as HTML).
    void refreshStyles();
    // The HTML last given while a sheet was attached; cleared when none.
    const ZarvoString& rawHtml() const { return m_rawHtml; }
    // Merges the sheet's style for a tag name or a class name (any case)
    // into the current formats, and its display kind into `display` when
    // given; false when the sheet has no such style.
    bool applyNamedStyle(const char* name, bool isTag, int32_t* display = nullptr);
    int32_t maxChars() const { return m_maxChars; }
    void setMaxChars(int32_t maxChars) { m_maxChars = maxChars; }
    bool condenseWhite() const { return m_condenseWhite; }
    void setCondenseWhite(bool condense) { m_condenseWhite = condense; }
    const SRECT& bounds() const { return m_bounds; }
    // New bounds re-apply the transform (and so the view rectangle).
    void setBounds(const SRECT& bounds);
    const SRECT& viewRect() const { return m_viewRect; }

    // ---- Auto-size (RichEditAutoSize.cpp) ----
    enum AutoSize : int32_t { kAutoSizeNone = 0, kAutoSizeLeft = 1, kAutoSizeCenter = 2, kAutoSizeRight = 3 };
    int32_t autoSize() const { return m_autoSize; }
    // Drops the cached metrics and makes the bounds stale.
    void setAutoSize(int32_t mode);
    // The bounds fitted to the text when they are stale and the field
    // auto-sizes: the width (unless it wraps) grows or shrinks from the
    // mode's anchor, the height follows the text; a refit resets the
    // scroll positions. The field's bounds.
    const SRECT& computeAutoSizeBounds();

    // ---- Hyperlinks under the pointer ----
    enum LinkHoverState : int32_t { kNoLink = 0, kLinkHover = 1, kLinkActive = 2 };
    // The pointer at a point of the field (twips) with the primary button
    // up or down: the link under it (its characters with one format or one
    // URL) takes the style sheet's "A:hover" or "A:active" style; the
    // characters of the link it left get their formats back.
    void updateLinkHover(int32_t x, int32_t y, bool buttonDown);
    int32_t linkHoverState() const { return m_linkHover.state; }
    int32_t linkHoverStart() const { return m_linkHover.start; }
    int32_t linkHoverEnd() const { return m_linkHover.end; }

    // ---- Following links (RichEditLinks.cpp) ----
    // The URL of the link under a point (twips of the display object) of
    // an HTML field, its target (when it has one) into `target`; a null
    // text when there is none. convertPoint maps the point of a device-font
    // field to its layout units.
    ZarvoString linkAtPoint(int32_t x, int32_t y, ZarvoString* target, bool convertPoint);
    // An "event:" URL raises "link" with the text after the prefix and
    // loads nothing; any other is queued as a URL request for the target
    // window ("_self" when there is none).
    void openLink(const char* url, const char* target);

    // ---- Inline images (RichEditImages.cpp, script/TextFieldImages.cpp) ----
    // The field's images in text order, or null. The lines beside an image
    // leave it room on its side; its content (a symbol's object, or a
    // Loader for a URL) and the mask that clips it are children of the
    // field's node.
    ImageTag* firstImageTag() const { return m_images; }
    // Appends an image of the HTML being read.
    void appendImageTag(ImageTag* image);
    // The image whose box (its size with its spaces) strictly holds a point
    // of layout units, or null; convertPoint maps a point of the display
    // object first.
    ImageTag* imageAtPoint(SPOINT point, bool convertPoint);
    // Loaded content of an image file knows its size (pixels); `object` is
    // the node that holds it, named as the image's id. A size the tag gave
    // in full only scales the content; otherwise the image takes the size
    // and the text is laid out around it again ("change" follows).
    void onImageLoaded(SObject* object, double naturalWidth, double naturalHeight);
    // The images whose placeholders lie in from .. to - 1 go with their
    // objects; the later ones move back by to - from.
    void removeImagesInRange(int32_t from, int32_t to);
    // Every image goes with its objects (the text is replaced).
    void clearImages();
    // Images in the last line go below the text; an image without content
    // is loaded (the text is laid out again around a symbol that brought a
    // size the tag did not give); every image's objects are put where the
    // layout placed it.
    void placeImages();
    // The content's empty-clip character (65530, an empty sprite): the clip
    // a legacy field loads an image file into. Null without a movie.
    SCharacter* getImagePlaceholderCharacter();
    // Content loaded into a legacy image's clip knows its size (pixels):
    // the field whose image clip the content's root node now is, if any,
    // takes it (onImageLoaded).
    static void imageContentReady(SObject* root, double naturalWidth, double naturalHeight);

    // ---- The pointer (RichEditPointer.cpp) ----
    enum PointerKind : int32_t { kPointerDown = 0, kPointerMove = 1, kPointerUp = 2, kPointerCancel = 3 };
    enum SelectionUnit : int32_t { kUnitCharacters = 0, kUnitWords = 1, kUnitParagraphs = 2 };
    // A pointer event at a point of the display object (twips), with its
    // place in pixels on the stage (`raw`, which tells a click from a
    // drag): clicks place the caret, a second selects a word, a third a
    // paragraph; shift-click extends; a drag selection follows the pointer
    // and a release on a link follows it. True when handled.
    bool handleMouse(SPOINT local, SPOINT raw, int32_t kind, int32_t clickCount, bool shiftDown);
    // Each frame of a drag selection: a pointer outside the view scrolls it
    // a step at most every 100 ms and the selection follows.
    void autoScrollTick();
    // 1: the pointer selects text (from the first press); 0: normal.
    void setInteractionMode(int32_t mode);
    int32_t interactionMode() const { return m_pointer.interactionMode; }
    bool dragSelecting() const { return m_pointer.dragSelecting; }
    // Widens start .. end to whole words or paragraphs and selects it.
    void selectByUnit(int32_t unit, int32_t start, int32_t end);
    // The platform's text-input controller for this field (not owned;
    // null when none is attached).
    void setTextInput(ioskit::TextInputController* input) { m_textInput = input; }
    ioskit::TextInputController* textInput() const { return m_textInput; }

    // ---- Input-method composition and focus (RichEditComposition.cpp) ----
    // The marked text's range; both 0 without a composition.
    void getComposition(int32_t* start, int32_t* end) const;
    // Selects the composition range when there is one.
    void selectComposition();
    // Marked text from the input method replaces the old marked text, and
    // selStart .. selEnd inside it is selected; editable fields only.
    void setComposition(const uint16_t* units, int32_t count, int32_t selStart, int32_t selEnd);
    // The finished text replaces the marked text; the composition ends.
    void commitComposition(const uint16_t* units, int32_t count);
    // Text the input method commits to an open composition: "textInput"
    // first, which may cancel it (the marked text is then removed), then
    // "change". 1 when the field took it.
    int insertFromTextInput(const uint16_t* units, int32_t count);
    // Text the platform's text input commits (no composition open):
    // "textInput" first, which may cancel it; else it is typed over the
    // selection ("change" when the text changed). 1 when the field is
    // editable.
    int insertTextInput(const uint16_t* units, int32_t count);
    // Losing the focus remembers the selection and, unless it is always
    // shown, selects 0..0; the pointer's selection mode ends either way.
    void setFocus(bool focused);
    void saveSelection();
    // The saved selection; everything when none was saved.
    void restoreSelection();

    // ---- Where the text-input controller shows (RichEditTextInputPlace.cpp) ----
    // The focused field tells its controller the caret's mode and, while
    // the controller is active, the caret's rectangle in stage pixels (the
    // selection end, scrolled, kept inside the view). The controller's
    // answer: whether it is active.
    bool updateTextInputCaret(int32_t mode);
    // After each draw: an editable field on the stage with a controller
    // reports its stage bounds (pixels) when they changed; any other field
    // forgets what it reported.
    void updateTextInputBounds();

    // ---- Formats ----
    // The formats new text takes.
    ECharFormat& currentFormat() { return m_charFormat; }
    EParaFormat& currentParaFormat() { return m_paraFormat; }
    int32_t charFormatCount() const { return m_charFormats.count(); }
    int32_t paraFormatCount() const { return m_paraFormats.count(); }
    // Null outside the table.
    const ECharFormat* getCharFormat(int32_t index) const;
    const EParaFormat* getParaFormat(int32_t index) const;

    // ---- Lines and positions ----
    int32_t textLength() const { return m_textLength; }
    int32_t lineCount() const { return m_lineCount; }
    const ELine& line(int32_t index) const { return *m_lines[index]; }
    // The line of a position and its offset in it: the first line whose
    // end passes it; past the end the last line at its length, or the line
    // after a final line break at offset 0.
    void findLine(int32_t index, int32_t* line, int32_t* offset) const;
    // The position of an offset (cut before a final line break).
    int32_t charIndexOf(int32_t line, int32_t offset) const;
    bool charAt(int32_t index, EChar* out) const;
    // -1 unless 0 <= index < text length.
    int32_t getLineIndexOfChar(int32_t index) const;
    // The position of the line's first character, -1 outside the lines.
    int32_t getLineOffset(int32_t line) const;
    // 0 outside the lines.
    int32_t lineLengthAt(int32_t line) const;
    int32_t getFirstCharInParagraph(int32_t index) const;
    // The position of the paragraph's line break, or the text length.
    int32_t getParagraphEnd(int32_t index) const;
    int32_t getParagraphLength(int32_t index) const;
    // The line's units with a final run of CR and LF as one CR (systemMalloc,
    // NUL-terminated); null outside the lines.
    char16_t* getLineText(int32_t line) const;

    // ---- Insertion ----
    // Replaces the selection by the units, in the current formats. Typed
    // units (keyboard, paste) meet the restrict set, maxChars, the case rule
    // of embedded fonts and the overwrite mode. noRedraw keeps the view
    // where it is.
    void insertChars(const uint16_t* units, int32_t count, bool typed, bool noRedraw);
    // One typed unit; 1 when the field takes typing. A change of the text
    // raises "change".
    int typeChar(uint16_t unit);
    // Text from the platform's text input, typed over the selection: 1 when
    // the field is editable; "change" once when the text changed.
    int typeText(const uint16_t* units, int32_t count);
    // 8-bit text: UTF-8 from SWF 6 on, else legacy code-page text.
    void insertText8(const char* text, int32_t length);
    // The whole text as a native control laid over the field edited it
    // (that control applied the typing rules): only the part that differs
    // is replaced, and "change" is raised when the text changed. True when
    // it did (RichEditNativeEdit.cpp).
    bool takeNativeEdit(const uint16_t* units, int32_t count);

    // ---- Deletion and whole-text changes ----
    // Removes positions from .. to - 1 and lays the touched lines out again.
    void deleteRange(int32_t from, int32_t to);
    // Nothing for an empty selection.
    void deleteSelection(bool scrollCaret);
    void setPlainText(const char* text);
    // The colour of the current format and of every stored format.
    void setTextColor(uint32_t color);

    // ---- Restrict ----
    // A string is copied and in force; null follows the legacy property's
    // rules.
    void setRestrict(const char* text);
    StringRep16* getRestrict();
    bool isRestrictSet() const { return m_restrictSet; }
    // No restriction, and no restrict text.
    void clearRestrict();
    // The restrict text as set (UTF-8), never null.
    const char* restrictText() const { return m_restrict.c_str() != nullptr ? m_restrict.c_str() : ""; }
    // 1 when every unit may be entered; a checkMode other than 1 admits all.
    int isTextAllowed(const uint16_t* units, int32_t count, int checkMode);

    // ---- Selection ----
    int32_t selectionStart() const { return m_selStart; }
    int32_t selectionEnd() const { return m_selEnd; }
    // Clamps both ends to the text, remembers a non-empty selection, with
    // takeFormats makes the caret's character's formats current, and
    // unless noScroll scrolls the caret into view. True when it changed.
    bool setSelection(int32_t start, int32_t end, bool noScroll, bool rememberEmpty, bool takeFormats,
                      bool force);
    int32_t lastSelectionStart() const { return m_lastSelStart; }
    int32_t lastSelectionEnd() const { return m_lastSelEnd; }
    // The selection remembered while the field does not show its own.
    void setLastSelection(int32_t start, int32_t end) {
        m_lastSelStart = start;
        m_lastSelEnd = end;
    }
    bool alwaysShowSelection() const { return m_alwaysShowSelection; }
    void setAlwaysShowSelection(bool show) { m_alwaysShowSelection = show; }

    // ---- Keys and editing commands (of a focused input field) ----
    // A command key runs the command its key code and modifiers are bound
    // to; a plain character is typed. 1 when the key was used.
    int handleKey(const EditKeyEvent& event);
    // The named command's result when its predicate allows it, else 0.
    int runEditCommand(const char* name);
    // Neither read-only nor styled by a style sheet.
    bool isEditable() const;
    bool isSelectable() const;
    bool canClear() const;
    bool canCopy() const;
    bool canCut() const;
    // Never here: the platform clipboard reports no text.
    bool canPaste() const;
    // The caret moves; with extend the selection start stays.
    void moveLeft(bool word, bool extend);
    void moveRight(bool word, bool extend);
    // To the same offset in the line `step` lines away.
    void moveLine(int32_t step, bool extend);
    // A page of visible lines up (−1) or down (1), scrolling with it.
    void movePage(int32_t direction, bool extend);
    void moveToLineEdge(bool end, bool extend);
    // Deletes that raise "change" when they remove text; nothing in a
    // field that is not editable.
    void deleteForward();
    void deleteBackward();
    void deleteWordForward();
    void deleteWordBackward();
    void copySelection();
    void cutSelection();
    // 1: no clipboard text is ever read here.
    int pasteClipboard();
    void selectAll(bool keepScroll);

    // ---- Caret ----
    // The field's node holds the keyboard focus.
    bool hasKeyboardFocus() const;
    // Shows the caret solid from now on (after a key the field used).
    void restartCaretBlink();
    // At a frame: the focused field is drawn again when its caret blinks.
    static void blinkFocusedCaret(CorePlayer* player, int32_t now);

    // ---- Line layout ----
    // The line's ascent, descent, leading and height, computed once.
    const ELine& lineMetrics(int32_t line);
    // The x of the character at the offset, relative to the field (scrollH
    // not subtracted); rawMode leaves alignment out. The line's end x goes
    // to lineEnd.
    int32_t charX(int32_t line, int32_t offset, bool rawMode, int32_t* lineEnd);
    // The offset whose x is x, else the first offset beyond it.
    int32_t charIndexAtX(int32_t line, int32_t x, bool rawMode);
    int32_t textWidth();
    int32_t textHeight();
    // The height of every line when one character format and one paragraph
    // format are in use, else 0.
    int32_t uniformLineHeight();
    // A length in twips as layout units.
    int32_t toDevice(int32_t length, bool vertical);
    double twipsToPixels(int32_t length) const;
    // False for a line outside the text (out untouched).
    bool getLineMetrics(int32_t line, TextLineMetricsRecord* out);
    bool canBreakAfter(int32_t index);
    bool isWordBoundary(int32_t index);
    // The language code of the field's definition font; 1 (Latin) for a
    // field without a definition.
    int fontLanguageCode() const;

    // The indents and margins of a line.
    void lineLayout(int32_t line, LineLayout* out);
    // The same, and the line's runs measured and cached.
    void computeLineMetrics(int32_t line, LineLayout* out);
    // The x after the line's first `count` characters (tabs expanded,
    // alignment left out), starting at startX; once x passes stopX the
    // measuring may end early with an x beyond it.
    double measureLine(int32_t line, int32_t count, double startX, double stopX = INT32_MAX);
    // Wraps lines again from `first`, leaving the last `keep` lines alone.
    void rewrapFrom(int32_t first, int32_t keep);
    // The older word wrap of SWF 6 and below, from the line on while it
    // moves text.
    void wrapLineLegacy(int32_t line);

    // ---- Scrolling, view and hit tests ----
    int32_t scrollV() const { return m_scrollV; }
    int32_t scrollH() const { return m_scrollH; }
    int32_t maxScrollV();
    // Every move of the scroll position raises "scroll".
    void setScrollV(int32_t line);
    int32_t scrollBy(int32_t lines);
    int32_t visibleLineCount();
    int32_t scrolledHeight();
    int32_t maxScrollH();
    void setScrollH(int32_t distance);
    void scrollToCaret();
    // True when the lines must be laid out again.
    bool setViewRect(const SRECT& rect);
    // Drops every cached metric of the formats and lines.
    void invalidateMetrics();
    // In field space.
    void pointToLineChar(int32_t x, int32_t y, int32_t* line, int32_t* offset, bool nearest, bool exact);
    int32_t charIndexNearest(int32_t x, int32_t y);
    // In pixels of the display object.
    int32_t getCharIndexAtPoint(double x, double y);
    int32_t getCharIndexNearestPoint(double x, double y);
    int32_t getLineIndexAtPoint(double x, double y);
    bool getCharBoundaries(int32_t index, SRECT* out, bool caretMode);

    // ---- Transform ----
    // The field-to-device matrix from the display object up to its stage;
    // true when it changed (the view rectangle follows it).
    bool updateTransform();
    const MATRIX& textMatrix() const { return m_textMatrix; }
    const MATRIX& deviceMatrix() const { return m_deviceMatrix; }
    EDevice& device() { return m_device; }

    // ---- Drawing ----
    // The rendering settings of the field's node: from its character's
    // CSMTextSettings record, or set by script.
    NodeTextSettings& textSettings() { return m_textSettings; }
    uint32_t borderColor() const { return m_borderColor; }
    void setBorderColor(uint32_t argb) { m_borderColor = argb; }
    uint32_t backgroundColor() const { return m_backgroundColor; }
    void setBackgroundColor(uint32_t argb) { m_backgroundColor = argb; }
    // Builds the field's drawing for the draw pass: the background and
    // border into the field's own edge list (made on first use with the
    // render host of the target's glyph list), then the visible lines'
    // runs, bullets and underlines into the target's glyph list. Fields
    // without embedded fonts draw their background and border only.
    void draw(const EDrawTarget& target);
    // The background and border of the last draw, or null.
    NodeEdges* boxEdges() const;
    // Drops the field's own edges and fills.
    void releaseRenderCaches();
    bool hasCachedEdges() const;

    // ---- Format changes ----
    // The character formats of from .. to - 1 and the paragraph formats of
    // the paragraphs that meet it, edited; the lines are laid out again from
    // the one before the first change. A table that is full keeps a
    // character's old format.
    void changeFormats(int32_t from, int32_t to, const FormatEdit& edit);
    // The formats new text takes, edited; they stay the field's default
    // formats until the caret takes another character's.
    void changeCurrentFormats(const FormatEdit& edit);

    // ---- Legacy variable ----
    // The variable a legacy field shows, as script named it ("score",
    // "/clip:score"), resolved from the field's timeline when it is shown
    // (CorePlayer::bindTextField); empty when the field is bound to none.
    const std::string& variableName() const { return m_variableName; }
    void setVariableName(std::string name) { m_variableName = std::move(name); }

    // ---- Text and HTML ----
    // Replaces the whole text, plain or HTML; 0 when it equals the current
    // text and nothing had to be redone.
    int setText(const char* text, bool asHtml);
    ZarvoString getHtmlRange(int32_t from, int32_t to);
    ZarvoString getHtmlText();
    // Line feeds become the separator (a CR for null); CRs are dropped.
    ZarvoString getTextRange(int32_t from, int32_t to, const char* separator);
    // The units of from .. to - 1 without CRs, a line feed becoming the
    // replacement when one is given (systemMalloc, NUL-terminated).
    char16_t* getTextRange16(int32_t from, int32_t to, uint16_t lineFeedReplacement);
    // The runs of equal formats over from .. to - 1 into a new array
    // (systemMalloc, room for (to - from) * 2 + 2); their count.
    int32_t getFormatRuns(int32_t from, int32_t to, FormatRun** out);

private:
    friend class HtmlTextReader;
    friend class HtmlTextWriter;

    RichEdit(CorePlayer* player, SObject* object, const ECharFormat& defaultFormat);

    // ---- Line store ----
    bool insertLine(int32_t index);
    void removeLines(int32_t first, int32_t last);
    ELine& mutableLine(int32_t index) { return *m_lines[index]; }
    // Moves the line's characters from the offset on into a new line after
    // it; false when the line cannot be made.
    bool splitLine(int32_t line, int32_t offset);
    // Appends the next line's characters and removes it.
    void joinNextLine(int32_t line);
    // The paragraph format a line lays out with.
    const EParaFormat& lineParaFormat(int32_t line) const;
    bool startsParagraph(int32_t line) const;
    // The formats of inserted text: the current ones, or, when a table is
    // full, those of the character before the caret.
    void internCurrentFormats(int32_t caret, uint16_t* format, uint16_t* paraFormat);
    // The units the field takes of `units`, as stored characters.
    int32_t filterUnits(const uint16_t* units, int32_t count, bool typed, const RestrictSet& restrict,
                        uint16_t format, uint16_t paraFormat, EChar* out);
    // Inserts filtered characters at the caret; returns the new caret.
    int32_t insertPieces(const EChar* chars, int32_t count, int32_t caret, bool typed);
    void buildRestrictSet(RestrictSet& set);
    void dropLayoutCaches();
    // The position of the character with a link under the point (layout
    // units), or -1.
    int32_t linkCharAtPoint(int32_t x, int32_t y);
    // A point of the display object (twips) in layout units.
    SPOINT layoutPointOf(int32_t x, int32_t y);
    bool mouseDown(int32_t clickCount, bool shiftDown);
    bool mouseDownSingle(bool shiftDown);
    void mouseDownDouble();
    void mouseDownTriple();
    bool mouseMove();
    bool mouseUp();
    void dragScroll();
    void selectWordAt(int32_t index);
    void extendDragSelection();
    // Starts a drag selection in the unit over anchor .. end.
    void startDragSelection(int32_t unit, int32_t anchor, int32_t end);
    // The saved formats written back over the hovered link's characters.
    void restoreLinkFormats();
    // No link hovered, nothing saved (the text was replaced).
    void resetLinkHover();

    // ---- Inline images ----
    // The layout of a field with images: every line from the first,
    // wrapped between the margins the images beside it leave, the images
    // placed as the text passes them.
    void rewrapAroundImages();
    // The image's content made (script/TextFieldImages.cpp): a symbol's
    // object by class name, else a Loader for the URL; then positioned and
    // masked. Nothing for a field without a script object.
    void loadImage(ImageTag* image);
    // The image's objects put where the layout placed it.
    void placeImageX(ImageTag* image);
    void placeImageY(ImageTag* image, int32_t scrolledHeight);
    // An image's node (its content or mask) at x or y in pixels of the
    // field: the script object's property, or a legacy clip's.
    void moveImageNode(SObject* node, bool vertical, double pixels);
    // After a change of the view: every image put where the layout places
    // it, and the mask of every image with a size and content drawn again
    // over the field's box. The masks are redrawn rather than replaced, as
    // the view changes while the field is drawn, when its children must
    // stay as they are.
    void refreshImagesForView();
    // Legacy clips (RichEditLegacyImages.cpp): an exported shape or sprite,
    // or an empty clip that the image file's URL is loaded into; its mask,
    // a clip 10000 depths above it drawn over the field's box.
    void loadLegacyImage(ImageTag* image);
    void requestLegacyImage(ImageTag* image, ScriptThread* clip);
    void createLegacyImageMask(ImageTag* image);
    // The mask's rectangle drawn (again) over the field's box: the mask
    // stands at the box's top left; a script-made mask has a hairline
    // edge as when it was made.
    void drawImageMask(SObject* mask, bool hairline);
    void removeLegacyImageNode(SObject* node);
    // A mask as large as the field's box (less 60 twips of height), made a
    // child of the field and set on the content.
    void createImageMask(ImageTag* image);
    // Content of an image file whose tag gave its size is scaled from its
    // natural size into that box.
    void scaleImageContent(ImageTag* image, double naturalWidth, double naturalHeight);
    void clearImageMask(ImageTag* image);
    // The content and mask leave the field's node.
    void removeImageObjects(ImageTag* image);

    // ---- Measuring ----
    // The end of the run that starts at `start`, within the first `count`
    // characters.
    int32_t runEnd(const ELine& line, int32_t start, int32_t count) const;
    // The x after one run of characters of a line in their format (tabs and
    // password masking applied), from x; with ends, the x after each.
    double measureRunAt(const ELine& line, int32_t start, int32_t count, double x, const LineLayout& layout,
                        double* ends = nullptr);
    double tabStop(double x, const ECharFormat& format, const LineLayout& layout);
    // The view's x edges, with the SWF 9 rule of an unset view.
    void viewEdges(int32_t* xmin, int32_t* xmax);
    int32_t lineStartX(const LineLayout& layout, int32_t xmin, int32_t xmax);
    // The largest line end, from the line's start or from the view's left.
    int32_t widestLine(bool rawMode, bool fromLineStart);
    // Wraps one line (and the lines it makes) for SWF 8 and later; the last
    // line touched.
    int32_t wrapLines(int32_t first, int32_t averageCharWidth, int32_t* restBreak = nullptr,
                      int32_t knownBreak = -1);
    // The wrapping of SWF 7 and below.
    int32_t wrapLinesLegacy(int32_t first, int32_t averageCharWidth, int32_t* restBreak = nullptr,
                            int32_t knownBreak = -1);
    // Both: joins the line's soft-broken successors, breaks it to fit (with
    // word wrap) or after its first line break, and moves the rest to a new
    // line after it. Returns the line. `restBreak` receives the rest's break
    // offset when it follows from this line's (else -1), which the rest's
    // own wrap takes as `knownBreak`: a long paragraph is then not searched
    // again for each line it makes.
    int32_t wrapLine(int32_t line, int32_t averageCharWidth, bool legacy, int32_t* restBreak = nullptr,
                     int32_t knownBreak = -1);
    // Joins the soft-broken lines after the line and splits at its first
    // line break; the line's break offset (its length when none), which is
    // `knownBreak` when that is given and nothing was joined.
    int32_t prepareWrap(int32_t line, int32_t knownBreak = -1);
    // How many of the line's first `limit` characters fit between its
    // edges, broken where the rules allow (at least 1).
    int32_t findWrapPoint(int32_t line, int32_t limit, int32_t averageCharWidth, bool legacy);
    int32_t averageCharWidth(int32_t line);
    // The largest count of at most `count` characters after which the line
    // may break; 0 when none.
    int32_t lastBreakAtOrBefore(const ELine& line, int32_t count, bool legacy);
    // Whether the line may break after its first `count` characters.
    bool breakAllowedAfter(const ELine& line, int32_t count, bool legacy);

    // ---- Drawing ----
    // Whether this draw's glyphs go to the advanced glyph renderer:
    // embedded fonts, content of SWF 8 or later, a node that asks for
    // advanced anti-aliasing and a drawing matrix without skew.
    bool chooseAdvancedRenderer(const EDrawTarget& target);
    // One visible line's runs with its baseline at y.
    void drawLine(int32_t line, int32_t baseline, const LineLayout& layout);
    // The end of the drawn run from start: same format, a tab alone, and
    // from SWF 8 in justified paragraphs a space alone.
    int32_t drawnRunEnd(const ELine& line, int32_t start, int32_t end, bool justified) const;

    // ---- Scrolling ----
    // scrollToCaret without its event.
    void scrollCaretIntoView();
    // Lines counted by maxScrollV and textHeight.
    int32_t countedLines() const;
    // The line hit by a layout y from scrollV on, with the characters of the
    // lines before it counted; the line's bottom goes to bottom.
    int32_t lineAtY(int32_t y, int32_t* base, int32_t* bottom);
    // A point in pixels of the display object as layout units of the view;
    // true when it lies inside the view (and there are lines).
    bool devicePoint(double x, double y, int32_t* outX, int32_t* outY);
    // The line under a point inside the view (-1 outside it), with the
    // point's layout x and the characters of the lines before it.
    int32_t lineAtPoint(double x, double y, int32_t* px, int32_t* base);

    // ---- Events of the field's display object ----
    // "change" after the user changed the text (a legacy field, which has
    // no script object, queues its "onChanged" handler instead); "scroll"
    // after the scroll position moved. Nothing without a display object
    // that may dispatch.
    void raiseChange();
    // Queue the "onChanged" and "onScroller" handler calls of a legacy
    // field's timeline (RichEditLegacyEvents.cpp); nothing for other
    // fields. One onScroller waits in the queue at a time.
    void queueLegacyChanged();
    void queueLegacyScroller();
    // Focused, editable, no selection, and in the shown half of the blink.
    bool caretShown(int32_t now) const;
    // The caret, when shown, below the lines drawn from firstLine.
    void drawCaret(int32_t firstLine);
    // What a key does, before the caret shows again.
    int keyResult(const EditKeyEvent& event);
    int32_t wordStartBefore(int32_t position);
    int32_t wordEndAfter(int32_t position);
    // Removes from .. to − 1 as typing does: caret at from, "change".
    void deleteEdited(int32_t from, int32_t to);
    void raiseScroll();
    // "link" (a TextEvent, bubbling) with the text of an "event:" link.
    void raiseLink(const char* text);

    // ---- Definition ----
    // The character format a record gives: its font's face and style (none
    // for HTML fields), else the default face at the record's height or 12
    // points, in the record's colour.
    static ECharFormat formatOfRecord(const EditTextRecord& record, ScriptPlayer& movie);
    // Flags, limits, paragraph layout, bounds and the initial text.
    void applyRecord(const EditTextRecord& record, const SRECT& bounds);

    // ---- Text ----
    // Formats of a field without a definition record below SWF 8: Times New
    // Roman 12 points, plain black, no link.
    void initFormatsFromDefinition();
    bool htmlEquals(const char* text);
    bool plainEquals(const char* text);

    CorePlayer* m_player;
    TXgc::GCMember<SObject> m_object;
    TXgc::GCMember<ImageTag> m_images;
    TXgc::GCMember<StyleSheetImpl> m_styleSheet;
    ZarvoString m_rawHtml;
    std::string m_variableName;
    struct AnchorStyleInfo {
        int32_t state = kNoLink;
        int32_t start = -1;
        int32_t end = -1;  // exclusive
        // The hovered characters as they were.
        std::vector<EChar> saved;
    };
    AnchorStyleInfo m_linkHover;
    // What the pointer is doing in the field; points in layout units, raw
    // points in stage pixels.
    struct PointerInfo {
        SPOINT point{0, 0};
        SPOINT raw{0, 0};
        SPOINT downPoint{0, 0};
        SPOINT downRaw{0, 0};
        SPOINT lastDrag{0, 0};
        int32_t downTimeMs = 0;
        int32_t lastAutoScrollMs = 0;
        int32_t anchor = 0;
        int32_t dragEnd = 0;
        int32_t unit = kUnitCharacters;
        int32_t interactionMode = 0;
        bool dragSelecting = false;
        bool selecting = false;
        bool dragPending = false;
        bool clickInsideSelection = false;
        bool pendingCaretClick = false;
        bool changedView = false;
    };
    PointerInfo m_pointer;
    int32_t m_compositionStart = 0;
    int32_t m_compositionEnd = 0;
    // The composition is being replaced: its own edits are not the user's.
    bool m_composing = false;
    // -1: nothing saved.
    int32_t m_savedSelStart = -1;
    int32_t m_savedSelEnd = -1;
    ioskit::TextInputController* m_textInput = nullptr;
    uint32_t m_flags = 0;
    int m_swfVersion = 0;

    SRECT m_bounds{0, 0, 0, 0};
    SRECT m_viewRect = SRECT::empty();
    // The stage bounds last given to the text-input controller; empty when
    // none.
    SRECT m_reportedInputBounds = SRECT::empty();
    int32_t m_autoSize = kAutoSizeNone;
    // Cleared by every change of text, formats or size.
    bool m_boundsValid = false;
    bool m_cachedWordWrap = false;
    int32_t m_scrollV = 0;
    int32_t m_scrollH = 0;
    int32_t m_textWidth = -1;
    bool m_layoutCachesValid = false;

    ELine** m_lines = nullptr;
    int32_t m_lineCount = 0;
    int32_t m_lineCapacity = 0;
    int32_t m_textLength = 0;

    FormatTable<ECharFormat> m_charFormats;
    FormatTable<EParaFormat> m_paraFormats;
    ECharFormat m_charFormat;
    int32_t m_caretRestartMs = 0;
    bool m_caretDrawn = false;
    EParaFormat m_paraFormat;
    ECharFormat m_defaultCharFormat;
    EParaFormat m_defaultParaFormat;
    bool m_formatsFollowCaret = false;

    ZarvoString m_restrict;
    bool m_restrictSet = false;
    int32_t m_maxChars = 0;
    bool m_condenseWhite = false;

    int32_t m_selStart = 0;
    int32_t m_selEnd = 0;
    int32_t m_lastSelStart = 0;
    int32_t m_lastSelEnd = 0;
    bool m_alwaysShowSelection = false;
    // Insertions only move the selection to their end (HTML reading).
    bool m_bulkUpdate = false;
    // Insertions leave the selection where it is (plain text setting).
    bool m_plainSet = false;
    // Set at construction, cleared by the first setText.
    bool m_neverSet = true;

    EDevice m_device;
    MATRIX m_textMatrix;
    MATRIX m_deviceMatrix;
    bool m_matrixValid = true;
    // The next updateTransform applies the transform even when it is equal.
    bool m_needsRedraw = true;

    NodeTextSettings m_textSettings;
    uint32_t m_borderColor = 0xFF000000;
    uint32_t m_backgroundColor = 0xFFFFFFFF;
    NodeRenderCache* m_boxCache = nullptr;  // owned
};
