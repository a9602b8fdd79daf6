// TextField (class 104): legacy script's view of a text field. The this
// value is the field's timeline; its display node's RichEdit does the work.
// Properties are getter/setter pairs by position in the name list; the
// methods change formats, text and placement.
#include <algorithm>
#include <cmath>
#include <string>

#include "content/SCharacter.h"
#include "content/ScriptPlayer.h"
#include "content/ScriptThread.h"
#include "display/DisplayList.h"
#include "display/SObject.h"
#include "display/SObjectAuxiliaryData.h"
#include "legacy/ScriptMember.h"
#include "legacy/ScriptObject.h"
#include "legacy/TextFormatData.h"
#include "legacy/natives/ClipNodeProperties.h"
#include "legacy/natives/NativeConventions.h"
#include "legacy/natives/NativeDispatchers.h"
#include "legacy/natives/NativeTextSupport.h"
#include "legacy/natives/PlacedConstruction.h"
#include "legacy/natives/ScriptTextFields.h"
#include "legacy/natives/TextFormatNatives.h"
#include "player/CorePlayer.h"
#include "player/util/StringRep16.h"
#include "text/field/RichEdit.h"
#include "text/field/device/DeviceFont.h"
#include "text/field/device/ECharFormat.h"
#include "text/field/glyph/NodeTextSettings.h"
#include "text/field/style/LegacyStyleSheetImpl.h"

namespace {

constexpr uint8_t kTextFieldKind = 2;
constexpr uint32_t kOpaque = 0xFF000000;
constexpr int32_t kFieldTwipsPerPixel = 20;

const char kTextFieldProperties[] =
    "scroll\0maxscroll\0borderColor\0backgroundColor\0textColor\0tabIndex\0autoSize\0text\0type\0htmlText\0"
    "variable\0hscroll\0maxhscroll\0maxChars\0embedFonts\0html\0border\0background\0wordWrap\0password\0"
    "multiline\0selectable\0length\0bottomScroll\0textWidth\0textHeight\0restrict\0condenseWhite\0"
    "mouseWheelEnabled\0styleSheet\0";

enum FieldProperty : intptr_t {
    kScroll,
    kMaxScroll,
    kBorderColor,
    kBackgroundColor,
    kTextColor,
    kTabIndex,
    kAutoSize,
    kText,
    kType,
    kHtmlText,
    kVariable,
    kHScroll,
    kMaxHScroll,
    kMaxChars,
    kEmbedFonts,
    kHtml,
    kBorder,
    kBackground,
    kWordWrap,
    kPassword,
    kMultiline,
    kSelectable,
    kLength,
    kBottomScroll,
    kTextWidth,
    kTextHeight,
    kRestrict,
    kCondenseWhite,
    kMouseWheelEnabled,
    kStyleSheet,
    kFieldPropertyCount,
};

enum FieldMethod : intptr_t {
    kFieldConstruct = 0,
    kReplaceSelection = 100,
    kGetTextFormat = 101,
    kSetTextFormat = 102,
    kRemoveTextField = 103,
    kGetDefaultTextFormat = 104,
    kSetDefaultTextFormat = 105,
    kGetDepth = 106,
    kReplaceText = 107,
    kCreateTextField = 200,
    kGetFontList = 201,
    kGetGridFitType = 300,
    kSetGridFitType = 301,
    kGetAntiAliasType = 302,
    kSetAntiAliasType = 303,
    kGetThickness = 304,
    kSetThickness = 305,
    kGetSharpness = 306,
    kSetSharpness = 307,
    kGetFilters = 308,
    kSetFilters = 309,
};

// The setters of text and htmlText take their argument as text only.
constexpr intptr_t kTextSetter = 2 * kText + 2;
constexpr intptr_t kHtmlTextSetter = 2 * kHtmlText + 2;

const char* const kAutoSizeNames[] = {"none", "left", "center", "right"};
const char* const kGridFitNames[] = {"none", "pixel", "subpixel"};
const char* const kAntiAliasNames[] = {"normal", "advanced"};
// Before this version the name just past a list reads undefined, not "".
constexpr int kEmptyNameVersion = 6;
// The depths script fields may be removed from, by version.
constexpr int32_t kLowestScriptDepth = 0x4000;
constexpr int32_t kScriptDepthEndBefore9 = 0x104000;
constexpr int32_t kScriptDepthEndFrom9 = 0x7EFFFFF0;
constexpr int kWideScriptDepthsVersion = 9;
// From this version hscroll is in pixels of the field's space.
constexpr int kPixelScrollVersion = 9;
// From this version createTextField answers the new field.
constexpr int kAnswersFieldVersion = 8;
// Render settings clamp from this version on.
constexpr int kClampedSettingsVersion = 9;
constexpr float kThicknessLimit = 200;
constexpr float kSharpnessLimit = 400;

struct FieldCall {
    NativeCallInfo* call;
    CorePlayer* player;
    SObject* node;
    RichEdit* field;
    int32_t integer;  // argument 0's integer value
    uint32_t color;   // argument 0 as an opaque colour

    void markChanged() const { node->setDirty(SObject::kNeedsRedraw); }
    bool flag(uint32_t bit) const { return (field->flags() & bit) != 0; }
    void setFlag(uint32_t bit, bool on) const {
        const uint32_t flags = on ? field->flags() | bit : field->flags() & ~bit;
        if (flags == field->flags())
            return;
        field->setFlags(flags);
        markChanged();
    }
    ScriptAtom argument() const { return call->argument(0); }
};

ScriptAtom nameByIndex(const NativeCallInfo* call, const char* const* names, int32_t count, int32_t index) {
    if (index >= 0 && index < count)
        return nameValue(call, names[index]);
    if (index == count)
        return contentVersion(call) >= kEmptyNameVersion ? nameValue(call, "") : ScriptAtom::undefined();
    call->player->setContentError();
    return ScriptAtom::undefined();
}

// A length in the field's twips mapped through its node's matrix, in whole
// pixels.
int32_t mappedPixels(const SObject* node, double twipsX, double twipsY) {
    const MATRIX& matrix = node->matrix();
    const double x = matrix.getA() * twipsX + matrix.getC() * twipsY;
    const double y = matrix.getB() * twipsX + matrix.getD() * twipsY;
    return int32_t(std::sqrt(x * x + y * y) / kFieldTwipsPerPixel);
}

ScriptObject* styleSheetOf(RichEdit* field) {
    StyleSheetImpl* sheet = field->getStyleSheet();
    return sheet != nullptr ? sheet->legacyObject() : nullptr;
}

void readFieldProperty(const FieldCall& f, intptr_t property) {
    NativeCallInfo* call = f.call;
    CorePlayer* player = f.player;
    RichEdit* field = f.field;
    ScriptAtom& result = call->result;
    switch (property) {
        case kScroll:
            result.setInt(player, field->scrollV() + 1);
            break;
        case kMaxScroll:
            result.setInt(player, field->maxScrollV() + 1);
            break;
        case kBorderColor:
            result.setInt(player, int32_t(field->borderColor() & 0xFFFFFF));
            break;
        case kBackgroundColor:
            result.setInt(player, int32_t(field->backgroundColor() & 0xFFFFFF));
            break;
        case kTextColor:
            result.setInt(player, int32_t(field->currentFormat().color & 0xFFFFFF));
            break;
        case kTabIndex:
            if (f.node->aux().tabIndex != -1)
                result.setInt(player, f.node->aux().tabIndex);
            break;
        case kAutoSize:
            result = nameByIndex(call, kAutoSizeNames, 4, field->autoSize());
            break;
        case kText: {
            const ZarvoString text = field->getTextRange(0, field->textLength(), "\r");
            result.setCString(player, text.c_str() != nullptr ? text.c_str() : "", field->swfVersion());
            break;
        }
        case kType:
            result = nameValue(call, f.flag(RichEdit::kReadOnly) ? "dynamic" : "input");
            break;
        case kHtmlText: {
            const ZarvoString html = field->getHtmlText();
            result.setCString(player, html.c_str() != nullptr ? html.c_str() : "", contentVersion(call));
            break;
        }
        case kHScroll:
        case kMaxHScroll: {
            const int32_t value = property == kHScroll ? field->scrollH() : field->maxScrollH();
            result.setInt(
                player, contentVersion(call) < kPixelScrollVersion ? value : mappedPixels(f.node, value, 0));
            break;
        }
        case kMaxChars:
            if (field->maxChars() == 0)
                result.setNull();
            else
                result.setInt(player, field->maxChars());
            break;
        case kEmbedFonts:
            result.setBool(f.flag(RichEdit::kUseOutlines));
            break;
        case kHtml:
            result.setBool(f.flag(RichEdit::kHtml));
            break;
        case kBorder:
            result.setBool(f.flag(RichEdit::kBorder));
            break;
        case kBackground:
            result.setBool(f.flag(RichEdit::kBackground));
            break;
        case kWordWrap:
            result.setBool(f.flag(RichEdit::kWordWrap));
            break;
        case kPassword:
            result.setBool(f.flag(RichEdit::kPassword));
            break;
        case kMultiline:
            result.setBool(f.flag(RichEdit::kMultiline));
            break;
        case kSelectable:
            result.setBool(!f.flag(RichEdit::kNoSelect));
            break;
        case kLength:
            result.setInt(player, field->textLength());
            break;
        case kBottomScroll: {
            const int32_t visible = field->visibleLineCount();
            result.setInt(player, field->scrollV() + visible + (visible == 0 ? 1 : 0));
            break;
        }
        case kTextWidth:
            result.setInt(player, mappedPixels(f.node, field->textWidth(), 0));
            break;
        case kTextHeight:
            result.setInt(player, mappedPixels(f.node, 0, field->textHeight()));
            break;
        case kRestrict:
            if (field->isRestrictSet())
                result.setStringRep(field->getRestrict());
            else
                result.setNull();
            break;
        case kCondenseWhite:
            result.setBool(field->condenseWhite());
            break;
        case kStyleSheet:
            if (ScriptObject* sheet = styleSheetOf(field))
                result.setObject(sheet);
            break;
        case kVariable:
            if (!field->variableName().empty())
                result.setCString(player, field->variableName().c_str(), contentVersion(call));
            else
                result.setNull();
            break;
        default:
            break;
    }
}

int32_t autoSizeMode(const FieldCall& f) {
    const ScriptAtom value = f.argument();
    if (value.isBoolean())
        return value == ScriptAtom::boolean(true) ? 1 : 0;
    std::string name = eightBitText(f.call, value);
    std::transform(name.begin(), name.end(), name.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; });
    for (int32_t mode = 1; mode < 4; mode++) {
        if (name == kAutoSizeNames[mode])
            return mode;
    }
    return 0;
}

bool isNamed(const FieldCall& f, const char* lowerName) {
    std::string text = eightBitText(f.call, f.argument());
    std::transform(text.begin(), text.end(), text.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; });
    return text == lowerName;
}

void attachStyleSheet(const FieldCall& f) {
    ScriptObject* sheet = f.argument().objectValue();
    if (sheet == nullptr) {
        f.field->setStyleSheet(nullptr);
    } else if (styleSheetOf(f.field) != sheet) {
        f.field->setStyleSheet(LegacyStyleSheetImpl::create(f.player->gc(), sheet));
    }
    f.markChanged();
}

void writeFieldProperty(const FieldCall& f, intptr_t property) {
    CorePlayer* player = f.player;
    RichEdit* field = f.field;
    if (!hasArguments(f.call, 1))
        return;
    const ScriptAtom value = f.argument();
    const bool given = !value.isUndefined() && !value.isNull();
    switch (property) {
        case kScroll:
            field->setScrollV(f.integer - 1);
            break;
        case kBorderColor:
            field->setBorderColor(f.color);
            break;
        case kBackgroundColor:
            field->setBackgroundColor(f.color);
            break;
        case kTextColor:
            field->setTextColor(f.color);
            break;
        case kTabIndex:
            f.node->setTabIndex(given ? f.integer : -1);
            break;
        case kAutoSize:
            field->setAutoSize(autoSizeMode(f));
            break;
        case kText:
        case kHtmlText:
            field->setText(eightBitText(f.call, value).c_str(), property == kHtmlText);
            break;
        case kType:
            if (isNamed(f, "dynamic"))
                f.setFlag(RichEdit::kReadOnly, true);
            else if (isNamed(f, "input"))
                f.setFlag(RichEdit::kReadOnly, false);
            return;
        case kHScroll: {
            // From SWF 9 script gives pixels; the field keeps twips.
            const int64_t distance = contentVersion(f.call) < kPixelScrollVersion
                                         ? int64_t(f.integer)
                                         : int64_t(f.integer) * kFieldTwipsPerPixel;
            field->setFlags(field->flags() | RichEdit::kHorizontalScroll);
            field->setScrollH(int32_t(std::clamp<int64_t>(distance, INT32_MIN, INT32_MAX)));
            break;
        }
        case kMaxChars:
            field->setMaxChars(given ? f.integer : 0);
            break;
        case kEmbedFonts:
            f.setFlag(RichEdit::kUseOutlines, player->atomToBool(value));
            return;
        case kHtml:
            f.setFlag(RichEdit::kHtml, player->atomToBool(value));
            return;
        case kBorder:
            f.setFlag(RichEdit::kBorder, player->atomToBool(value));
            return;
        case kBackground:
            f.setFlag(RichEdit::kBackground, player->atomToBool(value));
            return;
        case kWordWrap:
            f.setFlag(RichEdit::kWordWrap, player->atomToBool(value));
            return;
        case kPassword:
            f.setFlag(RichEdit::kPassword, player->atomToBool(value));
            return;
        case kMultiline:
            f.setFlag(RichEdit::kMultiline, player->atomToBool(value));
            return;
        case kSelectable:
            f.setFlag(RichEdit::kNoSelect, !player->atomToBool(value));
            return;
        case kRestrict:
            if (given)
                field->setRestrict(eightBitText(f.call, value).c_str());
            else
                field->clearRestrict();
            break;
        case kCondenseWhite:
            field->setCondenseWhite(player->atomToBool(value));
            break;
        case kStyleSheet:
            attachStyleSheet(f);
            return;
        case kVariable:
            if (given)
                player->bindTextField(field, eightBitText(f.call, value).c_str());
            else
                player->unbindTextField(field);
            return;
        default:
            return;
    }
    f.markChanged();
}

// A new TextFormat object holding the record, or undefined.
void answerTextFormat(NativeCallInfo* call, TextFormatData* record) {
    CorePlayer* player = call->player;
    ScriptObject* format = player->newScriptObject(0);
    if (format == nullptr) {
        delete record;
        return;
    }
    call->result.setObject(format);
    player->setPrototypeByClassName(format, player->cStringToStringAtom("TextFormat", contentVersion(call)),
                                    false);
    initTextFormatObject(call, format);
    giveTextFormatRecord(format, record);
}

void getTextFormat(const FieldCall& f, bool wholeDefault) {
    auto* record = new TextFormatData();
    if (wholeDefault) {
        fillFromCurrentFormat(*record, *f.field);
    } else {
        int32_t begin = 0;
        int32_t end = f.field->textLength();
        if (hasArguments(f.call, 1)) {
            begin = f.player->atomToInt(f.call->argv[0]);
            end = hasArguments(f.call, 2) ? f.player->atomToInt(f.call->argv[1]) : begin + 1;
        }
        const int32_t length = f.field->textLength();
        collectRange(*record, *f.field, std::clamp(begin, 0, length), std::clamp(end, 0, length));
    }
    answerTextFormat(f.call, record);
}

void setTextFormat(const FieldCall& f, bool toDefault) {
    NativeCallInfo* call = f.call;
    if (f.field->hasStyleSheet() || !hasArguments(call, 1))
        return;
    const TextFormatData* record = textFormatRecordOf(call->argv[std::min(call->argc, 3) - 1].objectValue());
    if (record == nullptr)
        return;
    const TextFormatContext context = textFormatContextOf(call);
    if (call->argc == 1 && toDefault) {
        applyToCurrentFormat(*record, *f.field, context);
        return;
    }
    int32_t begin = 0;
    int32_t end = f.field->textLength();
    if (call->argc >= 2) {
        begin = f.player->atomToInt(call->argv[0]);
        end = call->argc >= 3 ? f.player->atomToInt(call->argv[1]) : begin + 1;
    }
    const int32_t length = f.field->textLength();
    applyToRange(*record, *f.field, std::clamp(begin, 0, length), std::clamp(end, 0, length), context);
    f.markChanged();
}

void replaceRange(const FieldCall& f, int32_t begin, int32_t end, ScriptAtom text, bool keepSelection) {
    RichEdit* field = f.field;
    const int32_t start = std::min(field->selectionStart(), field->selectionEnd());
    const int32_t stop = std::max(field->selectionStart(), field->selectionEnd());
    if (keepSelection)
        field->setSelection(begin, end, true, false, false, false);
    const std::u16string units = unitsOfValue(f.player, text);
    field->insertChars(reinterpret_cast<const uint16_t*>(units.data()), int32_t(units.size()), false, false);
    if (keepSelection)
        field->setSelection(start, stop, true, false, false, false);
    f.markChanged();
}

void removeTextField(const FieldCall& f) {
    const int32_t depth = f.node->depth();
    const int32_t end =
        contentVersion(f.call) >= kWideScriptDepthsVersion ? kScriptDepthEndFrom9 : kScriptDepthEndBefore9;
    if (depth < kLowestScriptDepth || depth >= end || f.node->parent() == nullptr)
        return;
    if (DisplayList* list = f.player->displayList())
        list->findChildAtDepth(f.node->parent(), depth);
}

void renderSetting(const FieldCall& f, intptr_t method) {
    NodeTextSettings& settings = f.field->textSettings();
    NativeCallInfo* call = f.call;
    switch (method) {
        case kGetGridFitType:
            call->result = nameByIndex(call, kGridFitNames, 3, settings.gridFitType);
            return;
        case kGetAntiAliasType:
            call->result = nameByIndex(call, kAntiAliasNames, 2, settings.antiAliasType);
            return;
        case kGetThickness:
            call->result.setDouble(f.player, settings.thickness);
            return;
        case kGetSharpness:
            call->result.setDouble(f.player, settings.sharpness);
            return;
        default:
            break;
    }
    if (!hasArguments(call, 1))
        return;
    if (method == kSetGridFitType || method == kSetAntiAliasType) {
        const bool grid = method == kSetGridFitType;
        const std::string name = eightBitText(call, call->argv[0]);
        const int32_t count = grid ? 3 : 2;
        for (int32_t index = 0; index < count; index++) {
            if (name != (grid ? kGridFitNames : kAntiAliasNames)[index])
                continue;
            int32_t& stored = grid ? settings.gridFitType : settings.antiAliasType;
            if (stored != index) {
                stored = index;
                f.markChanged();
                f.field->rewrapFrom(0, 0);
            }
            return;
        }
        return;
    }
    const bool clamped = f.field->swfVersion() >= kClampedSettingsVersion;
    const float number = float(f.player->atomToNumber(call->argv[0], 0));
    const float limit = method == kSetThickness ? kThicknessLimit : kSharpnessLimit;
    (method == kSetThickness ? settings.thickness : settings.sharpness) =
        clamped ? std::clamp(number, -limit, limit) : number;
    f.markChanged();
}

void fieldMethod(const FieldCall& f, intptr_t method) {
    NativeCallInfo* call = f.call;
    switch (method) {
        case kReplaceSelection:
            if (hasArguments(call, 1) && !f.field->hasStyleSheet())
                replaceRange(f, 0, 0, call->argv[0], false);
            break;
        case kGetTextFormat:
        case kGetDefaultTextFormat:
            getTextFormat(f, method == kGetDefaultTextFormat);
            break;
        case kSetTextFormat:
        case kSetDefaultTextFormat:
            setTextFormat(f, method == kSetDefaultTextFormat);
            break;
        case kRemoveTextField:
            removeTextField(f);
            break;
        case kGetDepth:
            call->result.setInt(f.player, f.node->depth() - kScriptFieldDepthOffset);
            break;
        case kReplaceText: {
            if (!hasArguments(call, 3) || f.field->hasStyleSheet())
                break;
            const int32_t begin = f.player->atomToInt(call->argv[0]);
            const int32_t end = f.player->atomToInt(call->argv[1]);
            if (begin >= 0 && begin <= end)
                replaceRange(f, begin, end, call->argv[2], true);
            break;
        }
        case kGetFilters:
            ClipNodeProperties::readFilters(call, f.node);
            break;
        case kSetFilters:
            ClipNodeProperties::writeFilters(call, f.node);
            break;
        default:
            if (method >= kGetGridFitType && method <= kSetSharpness)
                renderSetting(f, method);
            break;
    }
}

// createTextField(name, depth, x, y, width, height) on a movie clip.
void createTextField(NativeCallInfo* call) {
    CorePlayer* player = call->player;
    ScriptThread* timeline = call->thisAtom.isMovieClip() ? call->thisAtom.getScriptThread() : nullptr;
    if (timeline == nullptr || timeline->rootNode() == nullptr || !hasArguments(call, 6))
        return;
    const std::string name = eightBitText(call, call->argv[0]);
    int32_t numbers[5];
    for (int32_t index = 0; index < 5; index++)
        numbers[index] = player->atomToInt(call->argv[index + 1]);
    const int64_t depth = int64_t(numbers[0]) + kScriptFieldDepthOffset;
    // A depth whose offset leaves the int32 range would wrap below the
    // timeline's own depths.
    if (depth > INT32_MAX)
        return;
    ScriptFieldPlacement placement;
    placement.name = name.c_str();
    placement.depth = int32_t(depth);
    placement.clipDepth = timeline->rootNode()->aux().clipDepth;
    SObject* node = placeScriptTextField(player, timeline, placement);
    RichEdit* field = node != nullptr ? RichEdit::forNode(node) : nullptr;
    if (field == nullptr)
        return;
    const auto twips = [](int32_t pixels) {
        return int32_t(std::clamp<int64_t>(int64_t(pixels) * kFieldTwipsPerPixel, INT32_MIN, INT32_MAX));
    };
    field->setFlags(field->flags() | RichEdit::kReadOnly);
    field->setBounds(SRECT{0, twips(numbers[3]), 0, twips(numbers[4])});
    MATRIX matrix = node->matrix();
    matrix.tx = twips(numbers[1]);
    matrix.ty = twips(numbers[2]);
    node->setMatrix(matrix);
    node->setDirty(SObject::kNeedsRedraw);
    ScriptThread* own = node->thread();
    if (own != nullptr && own->rootNode() == node && timeline->scriptPlayer() != nullptr &&
        timeline->scriptPlayer()->getSwfVersion() >= kAnswersFieldVersion)
        call->result.setMovieClip(own);
}

// The platform's font families (names beginning with "." are its own),
// unless the running code may not list device fonts.
void answerFontList(NativeCallInfo* call) {
    CorePlayer* player = call->player;
    ScriptObject* families = player->newArray(0);
    if (families == nullptr)
        return;
    call->result.setObject(families);
    if (player->isDeviceFontEnumerationDisabled(player->currentSecurityContext()))
        return;
    for (const std::string& family : DeviceFont::familyNames()) {
        if (!family.empty() && family[0] != '.')
            families->pushElement(nameValue(call, family.c_str()), 0);
    }
}

void constructField(NativeCallInfo* call) {
    ScriptObject* self = isConstruction(call) ? thisObject(call) : nullptr;
    if (self == nullptr)
        return;
    self->addNativeProperties(kTextFieldProperties, &TextFieldNatives::dispatch, 1);
    self->setKind(kTextFieldKind);
    ScriptObject* listeners = call->player->newArray(0);
    if (listeners == nullptr)
        return;
    listeners->pushElement(ScriptAtom::ofObject(self), 0);
    self->setMemberByName("_listeners", ScriptAtom::ofObject(listeners), kMemberDontEnum | kMemberDontDelete);
}

}  // namespace

void TextFieldNatives::dispatch(NativeCallInfo* call) {
    switch (call->methodIndex) {
        case kFieldConstruct:
            constructField(call);
            return;
        case kCreateTextField:
            createTextField(call);
            return;
        case kGetFontList:
            answerFontList(call);
            return;
        default:
            break;
    }
    ScriptObject* self = thisObject(call);
    ScriptThread* timeline = call->thisAtom.getScriptThread();
    SObject* node = timeline != nullptr ? timeline->rootNode() : nullptr;
    RichEdit* field = node != nullptr ? RichEdit::forNode(node) : nullptr;
    if (self == nullptr || self->kind() != kTextFieldKind || field == nullptr)
        return;
    FieldCall f{call, call->player, node, field, 0, 0};
    // A bound field first shows what its variable holds now.
    if (!field->variableName().empty() && node->parent() != nullptr)
        call->player->applyPendingVariable(
            call->player->variablePath(node->parent()->thread(), field->variableName().c_str()));
    const intptr_t method = call->methodIndex;
    if (method != kTextSetter && method != kHtmlTextSetter && hasArguments(call, 1)) {
        f.integer = call->player->atomToInt(call->argv[0]);
        f.color = (uint32_t(f.integer) & 0xFFFFFF) | kOpaque;
    }
    if (method >= 1 && method <= 2 * kFieldPropertyCount) {
        const intptr_t property = (method - 1) / 2;
        if (method % 2 == 1)
            readFieldProperty(f, property);
        else
            writeFieldProperty(f, property);
        return;
    }
    fieldMethod(f, method);
}
