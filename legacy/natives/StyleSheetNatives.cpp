// TextField.StyleSheet (class 113): the legacy sheet's native half. Script
// keeps the styles; these natives read style-sheet text, font-family lists
// and colours into script values, and make the fields that show a sheet
// take its styles again.
#include <optional>
#include <string>

#include "display/DisplayList.h"
#include "display/SObject.h"
#include "legacy/natives/NativeConventions.h"
#include "legacy/natives/NativeDispatchers.h"
#include "legacy/natives/NativeTextSupport.h"
#include "player/CorePlayer.h"
#include "text/field/RichEdit.h"
#include "text/field/style/CssText.h"
#include "text/field/style/LegacyStyleSheetImpl.h"

namespace {

enum StyleSheetMethod : intptr_t {
    kSheetConstruct = 0,
    kRefreshFields = 100,
    kParseRules = 101,
    kParseFontFamily = 102,
    kParseColor = 103,
};

constexpr uint8_t kStyleSheetKind = 23;
// Older code reads a comment between declarations as part of the next name.
constexpr int kCommentsBetweenDeclarationsVersion = 8;

// Calls visit(node) for the node and every node below it, depth first.
template <class Visit>
void visitNodes(SObject* top, Visit&& visit) {
    for (SObject* node = top; node != nullptr;) {
        visit(node);
        if (node->firstChild() != nullptr) {
            node = node->firstChild();
            continue;
        }
        while (node != top && node->nextSibling() == nullptr)
            node = node->parent();
        node = node == top ? nullptr : node->nextSibling();
    }
}

void refreshFieldsOf(CorePlayer* player, ScriptObject* sheet) {
    DisplayList* list = player->displayList();
    if (list == nullptr)
        return;
    visitNodes(list->root(), [sheet](SObject* node) {
        RichEdit* field = node->editText();
        StyleSheetImpl* attached = field != nullptr ? field->getStyleSheet() : nullptr;
        if (attached == nullptr || attached->legacyObject() != sheet)
            return;
        field->refreshStyles();
        node->setDirty(SObject::kNeedsRedraw);
    });
}

void parseRules(NativeCallInfo* call) {
    CorePlayer* player = call->player;
    if (!hasArguments(call, 1)) {
        call->result.setNull();
        return;
    }
    csstext::RuleOptions options;
    options.lowerCaseSelectors = false;
    options.commentsBetweenDeclarations = contentVersion(call) >= kCommentsBetweenDeclarationsVersion;
    const std::optional<csstext::CssRules> rules =
        csstext::parseRules(eightBitText(call, call->argv[0]), options);
    ScriptObject* result = rules ? player->newScriptObject(0) : nullptr;
    if (result == nullptr) {
        call->result.setNull();
        return;
    }
    // The result holds what is made after it: the collector sees it on the
    // call record.
    call->result.setObject(result);
    for (const csstext::CssStyle& style : *rules) {
        ScriptObject* selector = player->newScriptObject(0);
        if (selector == nullptr)
            return;
        result->setMemberByName(style.selector.c_str(), ScriptAtom::ofObject(selector), 0);
        for (const auto& [name, value] : style.properties)
            selector->setMemberByName(name.c_str(), utf8Value(player, value), 0);
    }
}

void parseFontFamily(NativeCallInfo* call) {
    if (!hasArguments(call, 1)) {
        call->result.setNull();
        return;
    }
    const std::optional<std::string> families = csstext::parseFontFamily(eightBitText(call, call->argv[0]));
    call->result = utf8Value(call->player, families.value_or(std::string()));
}

void parseColor(NativeCallInfo* call) {
    const std::optional<uint32_t> color =
        hasArguments(call, 1) ? csstext::parseExactColor(eightBitText(call, call->argv[0])) : std::nullopt;
    if (color)
        call->result.setInt(call->player, int32_t(*color));
    else
        call->result.setNull();
}

}  // namespace

void StyleSheetNatives::dispatch(NativeCallInfo* call) {
    switch (call->methodIndex) {
        case kSheetConstruct:
            if (ScriptObject* self = call->construct ? thisObject(call) : nullptr)
                self->setKind(kStyleSheetKind);
            break;
        case kRefreshFields:
            if (ScriptObject* self = nativeThis(call, kStyleSheetKind))
                refreshFieldsOf(call->player, self);
            break;
        case kParseRules:
            parseRules(call);
            break;
        case kParseFontFamily:
            parseFontFamily(call);
            break;
        case kParseColor:
            parseColor(call);
            break;
        default:
            break;
    }
}
