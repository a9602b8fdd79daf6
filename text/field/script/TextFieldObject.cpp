#include "text/field/script/TextFieldObject.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "PlayerLibraryConstants.h"
#include "content/FontCharacter.h"
#include "content/SCharacter.h"
#include "content/ScriptPlayer.h"
#include "display/SObject.h"
#include "memory/SystemMalloc.h"
#include "net/SecurityContext.h"
#include "player/CorePlayer.h"
#include "player/script/ContentScripts.h"
#include "player/script/PlayerAvmCore.h"
#include "player/script/PlayerCodeContext.h"
#include "player/script/PlayerErrorIds.h"
#include "player/script/PlayerToplevel.h"
#include "text/field/EChar.h"
#include "text/field/RichEdit.h"
#include "text/field/glyph/NodeTextSettings.h"
#include "text/field/script/FontObject.h"
#include "vm/errors/ErrorIds.h"
#include "vm/library/NativeClassCreation.h"
#include "vm/strings/StringText.h"

namespace PlayerScript {

namespace {

// The character of every field script makes in a content.
constexpr uint16_t kScriptFieldId = 0xFFF9;
// A field made by script: 100 × 100 pixels.
constexpr int32_t kScriptFieldSide = 2000;
constexpr uint32_t kOpaque = 0xFF000000;

const char* const kAutoSizeNames[] = {"none", "left", "center", "right"};

}  // namespace

TextFieldClass::TextFieldClass(Nerith::DispatchTable* classTable)
    : ClassClosure(classTable, Nerith::createNativeInstance<TextFieldObject>) {}

Nerith::ClassClosure* TextFieldClass::createClassClosure(Nerith::DispatchTable* classTable) {
    return Nerith::createNativeClassObject<TextFieldClass>(classTable);
}

bool TextFieldClass::isFontCompatible(Nerith::String* fontName, Nerith::String* fontStyle) {
    if (fontName == nullptr)
        return false;
    ScriptPlayer* content = runningContentOrRoot(PlayerToplevel::of(this));
    uint8_t style = 0;
    if (fontStyle != nullptr) {
        style = Nerith::UTF8Text::equals(fontStyle, "bold")         ? FontCharacter::kBold
                : Nerith::UTF8Text::equals(fontStyle, "italic")     ? FontCharacter::kItalic
                : Nerith::UTF8Text::equals(fontStyle, "boldItalic") ? FontCharacter::kBold | FontCharacter::kItalic
                                                  : 0;
    }
    const Nerith::UTF8Text name(fontName);
    return content != nullptr && content->findFontCharacter(name.c_str(), style, false) != nullptr;
}

void TextFieldObject::bindField() {
    PlayerToplevel* toplevel = PlayerToplevel::of(this);
    if (node() == nullptr) {
        PlayerCodeContext* running = toplevel->currentPlayerContext();
        ScriptPlayer* content = running != nullptr && running->content() != nullptr
                                    ? running->content()
                                    : toplevel->getRootContent();
        SCharacter* character = content->findCharacter(kScriptFieldId);
        if (character == nullptr) {
            character = content->createCharacter(kScriptFieldId);
            character->setKind(SCharacter::kEditText);
            character->setData(0, 0, 0);
        }
        SObject* made = createDisplayNode(playerCore(), this, character, nullptr, toplevel);
        // The field finds its fonts in the content that made it.
        if (made != nullptr && made->thread() == nullptr)
            made->setThread(content);
        if (RichEdit* field = RichEdit::forNode(node())) {
            field->setFlags(field->flags() | RichEdit::kReadOnly);
            field->setBounds(SRECT{0, kScriptFieldSide, 0, kScriptFieldSide});
        }
    }
    SObject* own = node();
    RichEdit* field = own != nullptr ? RichEdit::forNode(own) : nullptr;
    if (field == nullptr) {
        if (own != nullptr && own->character() != nullptr)
            own->character()->setKind(SCharacter::kEditText);
        playerCore()->player()->setContentError();
        PlayerCodeContext* context = toplevel->currentPlayerContext();
        const char* url = context != nullptr && context->securityContext() != nullptr
                              ? context->securityContext()->getUrl()
                              : "";
        playerCore()->throwPlayerError(toplevel->playerClass(PlayerLibraryAbc::InvalidSWFError::kClassId),
                                       kErrorInvalidSwf, {toplevel->errorArg(url)});
    }
    field->setFlags(field->flags() | RichEdit::kHtml);
    const bool input = (field->flags() & RichEdit::kReadOnly) == 0;
    setFlags(input ? flags() | kInputField : flags() & ~kInputField);
    // A field the timeline placed may have read its initial HTML before
    // this object existed, when its images could not be made: now they
    // can.
    if (field->firstImageTag() != nullptr)
        field->placeImages();
}

RichEdit* TextFieldObject::field() const {
    return RichEdit::forNode(node());
}

void TextFieldObject::markDirty() {
    if (SObject* own = node())
        own->setDirty(SObject::kNeedsRedraw);
}

bool TextFieldObject::flag(uint32_t bit) {
    return (field()->flags() & bit) != 0;
}

void TextFieldObject::setFlag(uint32_t bit, bool value) {
    RichEdit* f = field();
    if (((f->flags() & bit) != 0) == value)
        return;
    f->setFlags(value ? f->flags() | bit : f->flags() & ~bit);
    markDirty();
}

Nerith::String* TextFieldObject::stringOfUnits(const char16_t* units) {
    if (units == nullptr)
        return playerCore()->newStringUTF8("");
    Nerith::String* string = playerCore()->newStringUTF16(units);
    TXgc::systemFree(const_cast<char16_t*>(units));
    return string;
}

void TextFieldObject::setFieldText(Nerith::String* value, bool html, const char* parameter) {
    if (value == nullptr)
        PlayerToplevel::of(this)->throwNullParameterError(parameter);
    const Nerith::UTF8Text text(value);
    RichEdit* f = field();
    if (f->setText(text.c_str(), html) != 0) {
        f->computeAutoSizeBounds();
        markDirty();
    }
}

// ---- Text ----

Nerith::String* TextFieldObject::get_text() {
    RichEdit* f = field();
    const ZarvoString text = f->getTextRange(0, f->textLength(), nullptr);
    return playerCore()->newStringUTF8(text.c_str() != nullptr ? text.c_str() : "");
}

void TextFieldObject::set_text(Nerith::String* value) {
    setFieldText(value, false, "text");
}

Nerith::String* TextFieldObject::get_htmlText() {
    RichEdit* f = field();
    if (f->hasStyleSheet() && f->rawHtml().c_str() != nullptr)
        return playerCore()->newStringUTF8(f->rawHtml().c_str());
    if (!(f->flags() & RichEdit::kHtml))
        return get_text();
    const ZarvoString html = f->getHtmlText();
    return playerCore()->newStringUTF8(html.c_str() != nullptr ? html.c_str() : "");
}

void TextFieldObject::set_htmlText(Nerith::String* value) {
    setFieldText(value, true, "text");
}

int32_t TextFieldObject::get_length() {
    return field()->textLength();
}

Nerith::String* TextFieldObject::getRawText() {
    RichEdit* f = field();
    auto* units =
        static_cast<char16_t*>(TXgc::systemMalloc(sizeof(char16_t) * (size_t(f->textLength()) + 1)));
    int32_t count = 0;
    EChar c{};
    for (int32_t i = 0; i < f->textLength() && f->charAt(i, &c); i++)
        units[count++] = char16_t(c.code);
    units[count] = 0;
    return stringOfUnits(units);
}

Nerith::String* TextFieldObject::getLineText(int32_t lineIndex) {
    RichEdit* f = field();
    if (lineIndex < 0 || lineIndex >= f->lineCount())
        PlayerToplevel::of(this)->throwRangeError(Nerith::kErrorIndexOutOfBounds);
    char16_t* units = f->getLineText(lineIndex);
    // The line's final break was kept as one CR: the script's line has none.
    if (units != nullptr) {
        size_t length = std::char_traits<char16_t>::length(units);
        while (length > 0 && (units[length - 1] == u'\r' || units[length - 1] == u'\n'))
            units[--length] = 0;
    }
    return stringOfUnits(units);
}

int32_t TextFieldObject::getLineLength(int32_t lineIndex) {
    RichEdit* f = field();
    if (lineIndex < 0 || lineIndex >= f->lineCount())
        PlayerToplevel::of(this)->throwRangeError(Nerith::kErrorIndexOutOfBounds);
    return f->lineLengthAt(lineIndex);
}

int32_t TextFieldObject::getLineOffset(int32_t lineIndex) {
    const int32_t offset = field()->getLineOffset(lineIndex);
    if (offset < 0)
        PlayerToplevel::of(this)->throwRangeError(Nerith::kErrorIndexOutOfBounds);
    return offset;
}

int32_t TextFieldObject::getLineIndexOfChar(int32_t charIndex) {
    return field()->getLineIndexOfChar(charIndex);
}

void TextFieldObject::replaceText(int32_t beginIndex, int32_t endIndex, Nerith::String* newText) {
    if (newText == nullptr)
        PlayerToplevel::of(this)->throwNullParameterError("text");
    refuseWhenStyled();
    if (endIndex < beginIndex || beginIndex < 0 || endIndex < 0)
        return;
    RichEdit* f = field();
    const int32_t start = std::min(f->selectionStart(), f->selectionEnd());
    const int32_t end = std::max(f->selectionStart(), f->selectionEnd());
    f->setSelection(beginIndex, endIndex, true, false, false, false);
    const Nerith::UTF16Text units(newText);
    f->insertChars(reinterpret_cast<const uint16_t*>(units.units()), units.length(), false, false);
    f->setSelection(start, end, true, false, false, false);
    markDirty();
}

void TextFieldObject::replaceSelectedText(Nerith::String* value) {
    if (value == nullptr)
        PlayerToplevel::of(this)->throwNullParameterError("text");
    refuseWhenStyled();
    RichEdit* f = field();
    const Nerith::UTF16Text units(value);
    const auto* text = reinterpret_cast<const uint16_t*>(units.units());
    // Code with this compatibility replaces the saved selection of a field
    // without the focus and keeps the shown one.
    constexpr uint32_t kReplaceSavedSelection = 0x20000000;
    if ((core()->currentCompatibilityFlags() & kReplaceSavedSelection) && !hasKeyboardFocus()) {
        const int32_t start = std::min(f->selectionStart(), f->selectionEnd());
        const int32_t end = std::max(f->selectionStart(), f->selectionEnd());
        const int32_t savedStart = f->lastSelectionStart();
        f->setSelection(savedStart, f->lastSelectionEnd(), true, false, false, false);
        f->insertChars(text, units.length(), false, false);
        // The new text is the saved selection; the shown one comes back.
        const int32_t insertedEnd = f->selectionEnd();
        f->setSelection(start, end, true, false, false, true);
        f->setLastSelection(savedStart, insertedEnd);
    } else {
        f->insertChars(text, units.length(), false, false);
    }
    markDirty();
}

int32_t TextFieldObject::getFirstCharInParagraph(int32_t charIndex) {
    RichEdit* f = field();
    if (charIndex < 0 || charIndex > f->textLength())
        return -1;
    return f->getFirstCharInParagraph(charIndex);
}

int32_t TextFieldObject::getParagraphLength(int32_t charIndex) {
    RichEdit* f = field();
    if (charIndex < 0 || charIndex > f->textLength())
        return -1;
    return f->getParagraphLength(charIndex);
}

bool TextFieldObject::get_condenseWhite() {
    return field()->condenseWhite();
}

void TextFieldObject::set_condenseWhite(bool value) {
    field()->setCondenseWhite(value);
}

bool TextFieldObject::get_useRichTextClipboard() {
    return flag(RichEdit::kRichClipboard);
}

void TextFieldObject::set_useRichTextClipboard(bool value) {
    RichEdit* f = field();
    f->setFlags(value ? f->flags() | RichEdit::kRichClipboard : f->flags() & ~RichEdit::kRichClipboard);
}

Nerith::ScriptInstance* TextFieldObject::getImageReference(Nerith::String* id) {
    if (id == nullptr)
        PlayerToplevel::of(this)->throwNullParameterError("name");
    const Nerith::UTF8Text name(id);
    for (SObject* child = node() != nullptr ? node()->firstChild() : nullptr; child != nullptr;
         child = child->nextSibling()) {
        if (child->name() == name.c_str())
            return child->scriptObject();
    }
    return nullptr;
}

// ---- Kind and flags ----

Nerith::String* TextFieldObject::get_type() {
    return playerCore()->internStringUTF8(flag(RichEdit::kReadOnly) ? "dynamic" : "input");
}

void TextFieldObject::set_type(Nerith::String* value) {
    PlayerToplevel* toplevel = PlayerToplevel::of(this);
    if (value == nullptr)
        toplevel->throwNullParameterError("type");
    const bool input = Nerith::UTF8Text::equals(value, "input");
    if (!input && !Nerith::UTF8Text::equals(value, "dynamic"))
        toplevel->throwArgumentErrorName(Nerith::kErrorParameterNotAcceptedValue, "type");
    setFlags(input ? flags() | kInputField : flags() & ~kInputField);
    setFlag(RichEdit::kReadOnly, !input);
}

bool TextFieldObject::get_multiline() {
    return flag(RichEdit::kMultiline);
}
void TextFieldObject::set_multiline(bool value) {
    setFlag(RichEdit::kMultiline, value);
}
bool TextFieldObject::get_wordWrap() {
    return flag(RichEdit::kWordWrap);
}
void TextFieldObject::set_wordWrap(bool value) {
    setFlag(RichEdit::kWordWrap, value);
}
bool TextFieldObject::get_selectable() {
    return !flag(RichEdit::kNoSelect);
}
void TextFieldObject::set_selectable(bool value) {
    setFlag(RichEdit::kNoSelect, !value);
}
bool TextFieldObject::get_displayAsPassword() {
    return flag(RichEdit::kPassword);
}
void TextFieldObject::set_displayAsPassword(bool value) {
    setFlag(RichEdit::kPassword, value);
}
bool TextFieldObject::get_embedFonts() {
    return flag(RichEdit::kUseOutlines);
}
void TextFieldObject::set_embedFonts(bool value) {
    setFlag(RichEdit::kUseOutlines, value);
}
bool TextFieldObject::get_border() {
    return flag(RichEdit::kBorder);
}
void TextFieldObject::set_border(bool value) {
    setFlag(RichEdit::kBorder, value);
}
bool TextFieldObject::get_background() {
    return flag(RichEdit::kBackground);
}
void TextFieldObject::set_background(bool value) {
    setFlag(RichEdit::kBackground, value);
}

int32_t TextFieldObject::get_maxChars() {
    return field()->maxChars();
}

void TextFieldObject::set_maxChars(int32_t value) {
    field()->setMaxChars(value);
}

Nerith::String* TextFieldObject::get_restrict() {
    RichEdit* f = field();
    if (!f->isRestrictSet())
        return nullptr;
    return playerCore()->newStringUTF8(f->restrictText());
}

void TextFieldObject::set_restrict(Nerith::String* value) {
    RichEdit* f = field();
    if (value == nullptr) {
        f->clearRestrict();
        return;
    }
    const Nerith::UTF8Text text(value);
    // An empty text follows the version's rule (null to the engine).
    f->setRestrict(text.c_str()[0] != 0 ? text.c_str() : nullptr);
}

Nerith::String* TextFieldObject::get_autoSize() {
    const int32_t mode = field()->autoSize();
    return playerCore()->internStringUTF8(kAutoSizeNames[mode >= 0 && mode < 4 ? mode : 0]);
}

void TextFieldObject::set_autoSize(Nerith::String* value) {
    PlayerToplevel* toplevel = PlayerToplevel::of(this);
    if (value == nullptr)
        toplevel->throwNullParameterError("autoSize");
    int32_t mode = -1;
    for (int32_t i = 0; i < 4; i++) {
        if (Nerith::UTF8Text::equals(value, kAutoSizeNames[i]))
            mode = i;
    }
    if (mode < 0)
        toplevel->throwArgumentErrorName(Nerith::kErrorParameterNotAcceptedValue, "autoSize");
    RichEdit* f = field();
    if (mode == f->autoSize())
        return;
    f->setAutoSize(mode);
    f->computeAutoSizeBounds();
    markDirty();
}

// ---- Colours ----

uint32_t TextFieldObject::get_textColor() {
    return field()->currentFormat().color & 0xFFFFFF;
}

void TextFieldObject::set_textColor(uint32_t value) {
    field()->setTextColor(value | kOpaque);
    markDirty();
}

uint32_t TextFieldObject::get_borderColor() {
    return field()->borderColor() & 0xFFFFFF;
}

void TextFieldObject::set_borderColor(uint32_t value) {
    field()->setBorderColor(value | kOpaque);
    markDirty();
}

uint32_t TextFieldObject::get_backgroundColor() {
    return field()->backgroundColor() & 0xFFFFFF;
}

void TextFieldObject::set_backgroundColor(uint32_t value) {
    field()->setBackgroundColor(value | kOpaque);
    markDirty();
}

// ---- Rendering settings ----

Nerith::String* TextFieldObject::get_antiAliasType() {
    RichEdit* f = field();
    const int32_t type =
        resolveAntiAliasType(f->textSettings(), NodeTextSettings::kNoOverride, f->swfVersion());
    return playerCore()->internStringUTF8(type == NodeTextSettings::kAdvanced ? "advanced" : "normal");
}

void TextFieldObject::set_antiAliasType(Nerith::String* value) {
    if (value == nullptr)
        PlayerToplevel::of(this)->throwNullParameterError("antiAliasType");
    RichEdit* f = field();
    f->textSettings().antiAliasType =
        Nerith::UTF8Text::equals(value, "advanced") ? NodeTextSettings::kAdvanced : NodeTextSettings::kNormal;
    markDirty();
    f->rewrapFrom(0, 0);
}

Nerith::String* TextFieldObject::get_gridFitType() {
    const int32_t type = resolveGridFitType(field()->textSettings(), NodeTextSettings::kNoOverride, false);
    return playerCore()->internStringUTF8(type == NodeTextSettings::kGridSubpixel ? "subpixel"
                                          : type == NodeTextSettings::kGridPixel  ? "pixel"
                                                                                  : "none");
}

void TextFieldObject::set_gridFitType(Nerith::String* value) {
    if (value == nullptr)
        PlayerToplevel::of(this)->throwNullParameterError("gridFitType");
    RichEdit* f = field();
    f->textSettings().gridFitType = Nerith::UTF8Text::equals(value, "pixel")      ? NodeTextSettings::kGridPixel
                                    : Nerith::UTF8Text::equals(value, "subpixel") ? NodeTextSettings::kGridSubpixel
                                                                : NodeTextSettings::kGridNone;
    markDirty();
    f->rewrapFrom(0, 0);
}

double TextFieldObject::get_thickness() {
    return field()->textSettings().thickness;
}

void TextFieldObject::set_thickness(double value) {
    field()->textSettings().thickness =
        std::isnan(value) ? float(value) : float(std::clamp(value, -200.0, 200.0));
    markDirty();
}

double TextFieldObject::get_sharpness() {
    return field()->textSettings().sharpness;
}

void TextFieldObject::set_sharpness(double value) {
    field()->textSettings().sharpness =
        std::isnan(value) ? float(value) : float(std::clamp(value, -400.0, 400.0));
    markDirty();
}

// ---- Lines and scrolling ----

int32_t TextFieldObject::get_numLines() {
    return field()->lineCount();
}

int32_t TextFieldObject::get_scrollV() {
    return field()->scrollV() + 1;
}

void TextFieldObject::set_scrollV(int32_t value) {
    field()->setScrollV(value - 1 < 0 ? 0 : value - 1);
    markDirty();
}

int32_t TextFieldObject::get_maxScrollV() {
    return field()->maxScrollV() + 1;
}

int32_t TextFieldObject::get_bottomScrollV() {
    RichEdit* f = field();
    return f->scrollV() + std::max(f->visibleLineCount(), 1);
}

}  // namespace PlayerScript
