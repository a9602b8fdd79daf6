// The keyboard focus of a stage: which objects Tab, Shift-Tab and the arrow
// keys move between and in which order, the object Enter or space
// activates, the focus frame around it, and the focus events script hears.
#include <cmath>
#include <cstdint>
#include <vector>

#include "content/SCharacter.h"
#include "display/DisplayList.h"
#include "display/DisplayObject.h"
#include "display/SObject.h"
#include "display/SObjectAuxiliaryData.h"
#include "display/SimpleButtonObject.h"
#include "memory/GCBase.h"
#include "memory/GCWeakRef.h"
#include "player/CorePlayer.h"
#include "player/script/PlayerAvmCore.h"
#include "player/script/events/InputEventDispatch.h"
#include "text/field/RichEdit.h"

namespace {

// From this version the focus holder may refuse a change, and navigation
// keeps the focus state until a new object is chosen.
constexpr int kKeyFocusVersion = 9;
// From this version a sprite whose object is a SimpleButton is tab-enabled.
constexpr int kSpriteButtonVersion = 10;
constexpr int32_t kUnset = 0x7FFFFFF;
constexpr SRECT kNoBounds{kUnset, kUnset, kUnset, kUnset};

enum ArrowDirection : int32_t { kArrowUp, kArrowDown, kArrowRight, kArrowLeft };

int32_t tabIndexOf(const SObject* node) {
    return node->aux().tabIndex;
}

int32_t positionKey(const SRECT& bounds) {
    return bounds.xmin / 3 + bounds.ymin * 2;
}

// The tab order: nodes in a collected list, their bounds and keys beside.
struct TabOrder {
    explicit TabOrder(TXgc::GC* gc) : nodes(gc, 8) {}
    uint32_t size() const { return nodes.length(); }
    int32_t find(const SObject* node) const {
        for (uint32_t i = 0; i < size(); i++) {
            if (nodes.get(i) == node)
                return int32_t(i);
        }
        return -1;
    }

    TXgc::GCList<SObject> nodes;
    std::vector<SRECT> bounds;
    std::vector<int32_t> keys;
    bool explicitOrder = false;
};

// Keys by tabIndex, else by position; sorted stably (only a strictly
// smaller key moves forward); an explicit order renumbers them 0, 1, ...
void buildTabOrder(const DisplayList& list, TabOrder& order) {
    const uint32_t n = order.size();
    order.bounds.resize(n);
    order.keys.resize(n);
    for (uint32_t i = 0; i < n; i++) {
        SObject* node = order.nodes.get(i);
        order.bounds[i] = list.surfaceBoundsOf(node);
        order.keys[i] = tabIndexOf(node) >= 0 ? tabIndexOf(node) : positionKey(order.bounds[i]);
    }
    for (uint32_t i = 1; i < n; i++) {
        for (uint32_t j = i; j > 0 && order.keys[j] < order.keys[j - 1]; j--) {
            SObject* node = order.nodes.get(j);
            order.nodes.set(j, order.nodes.get(j - 1));
            order.nodes.set(j - 1, node);
            std::swap(order.bounds[j], order.bounds[j - 1]);
            std::swap(order.keys[j], order.keys[j - 1]);
        }
    }
    if (order.explicitOrder) {
        for (uint32_t i = 0; i < n; i++)
            order.keys[i] = int32_t(i);
    }
}

int64_t rectDistance(const SRECT& a, const SRECT& b) {
    const int64_t dx = a.xmax < b.xmin   ? int64_t(b.xmin) - a.xmax
                       : b.xmax < a.xmin ? int64_t(a.xmin) - b.xmax
                                         : 0;
    const int64_t dy = a.ymax < b.ymin   ? int64_t(b.ymin) - a.ymax
                       : b.ymax < a.ymin ? int64_t(a.ymin) - b.ymax
                                         : 0;
    return int64_t(std::sqrt(double(dx * dx + dy * dy)));
}

bool overlapsAcross(const SRECT& b, const SRECT& c, int32_t direction) {
    if (direction == kArrowUp || direction == kArrowDown)
        return b.xmin < c.xmax && c.xmin < b.xmax;
    return b.ymin < c.ymax && c.ymin < b.ymax;
}

// Whether `b` is preferred over the kept `kept` in the direction from `c`.
bool pickCloserCandidate(const SRECT& kept, const SRECT& b, const SRECT& c, int32_t direction) {
    const bool keptOverlaps = overlapsAcross(kept, c, direction), bOverlaps = overlapsAcross(b, c, direction);
    if (keptOverlaps != bOverlaps)
        return bOverlaps;
    if (!keptOverlaps && direction == kArrowDown) {
        const bool keptAbove = kept.ymin <= c.ymax, bAbove = b.ymin <= c.ymax;
        if (keptAbove != bAbove)
            return bAbove;
    }
    return rectDistance(b, c) < rectDistance(kept, c);
}

bool inDirection(const SRECT& b, const SRECT& c, int32_t direction) {
    switch (direction) {
        case kArrowUp:
            return b.ymax < c.ymin || b.ymax < c.ymax;
        case kArrowDown:
            return c.ymax < b.ymin || c.ymax < b.ymax;
        case kArrowRight:
            return c.xmax < b.xmin || c.xmax < b.xmax;
        default:
            return b.xmax < c.xmin || b.xmin < c.xmin;
    }
}

PlayerScript::EventDispatcherObject* objectOf(SObject* node) {
    return node != nullptr ? static_cast<PlayerScript::EventDispatcherObject*>(node->scriptObject())
                           : nullptr;
}

}  // namespace

bool DisplayList::isTabEnabled(SObject* node) {
    const int32_t kind = node->characterKind();
    bool interactive = kind == SCharacter::kButton || isInputText(node) || node->hasMouseHandlers();
    if (SCharacter::isSpriteKind(kind) && node->swfVersion() >= kSpriteButtonVersion &&
        PlayerScript::SimpleButtonObject::of(node) != nullptr)
        interactive = true;
    if (interactive)
        return node->legacyFlag(SObject::kTabEnabled, true);
    if (SCharacter::isSpriteKind(kind)) {
        const bool asked = tabIndexOf(node) >= 0 || node->legacyFlag(SObject::kTabEnabled, false);
        return asked && node->legacyFlag(SObject::kTabEnabled, true);
    }
    return false;
}

bool DisplayList::isInputText(SObject* node) {
    if (node == nullptr || node->characterKind() != SCharacter::kEditText)
        return false;
    const RichEdit* field = RichEdit::forNode(node);
    return field != nullptr && (field->flags() & RichEdit::kReadOnly) == 0;
}

bool DisplayList::isTabFocusable(SObject* node) {
    const int32_t kind = node->characterKind();
    bool focusable = kind == SCharacter::kButton || node->hasMouseHandlers();
    if (kind == SCharacter::kEditText) {
        const RichEdit* field = RichEdit::forNode(node);
        focusable = field != nullptr && (field->flags() & RichEdit::kNoSelect) == 0;
    }
    return focusable && node->legacyFlag(SObject::kTabEnabled, true);
}

SObject* DisplayList::textFocus() const {
    TXgc::GCWeakRef* held = m_textFocus;
    return held != nullptr ? held->getAs<SObject>() : nullptr;
}

void DisplayList::setTextFocus(SObject* field) {
    m_textFocus = field != nullptr ? TXgc::GCBase::of(this)->getWeakRef(field) : nullptr;
}

void DisplayList::noteFieldUnderPointer(SObject* field) {
    if (!isInputText(field))
        return;
    const SRECT bounds = surfaceBoundsOf(field);
    const SPOINT pointer = stageToDevice(m_player->mousePosition());
    if (pointer.x >= bounds.xmin && pointer.x <= bounds.xmax && pointer.y >= bounds.ymin &&
        pointer.y <= bounds.ymax)
        m_focusRectMode = kFocusRectOverField;
}

void DisplayList::focusFromPress(SObject* hit, bool pressed) {
    if (!pressed)
        return;
    const int version = m_player->getContentVersion();
    const bool refused = version >= kKeyFocusVersion && notifyFocusChange(hit, kFocusByMouse, 0);
    if (hit != nullptr && hit->characterKind() == SCharacter::kEditText) {
        if (!refused) {
            m_player->changeFocus(this, hit, true);
            noteFieldUnderPointer(hit);
        }
        return;
    }
    if (version < kKeyFocusVersion && isInputText(textFocus()))
        m_player->changeFocus(this, nullptr, false);
    if (refused)
        return;
    if (hit == nullptr) {
        setFocusRect(nullptr, SRECT::empty());
        m_player->setFocusTarget(this, nullptr, kFocusByKey, 0);
        return;
    }
    // A container that keeps its children out of the tab order keeps them
    // from taking the focus by a press too.
    for (SObject* up = hit->parent(); up != nullptr; up = up->parent()) {
        if (!up->legacyFlag(SObject::kTabChildren, true)) {
            setFocusRect(nullptr, SRECT::empty());
            return;
        }
    }
    if (isTabFocusable(hit))
        m_player->setFocusTarget(this, hit, kFocusByMouse, 0);
}

namespace {

void collectFrom(SObject* parent, TabOrder& order) {
    for (SObject* child = parent->firstChild(); child != nullptr; child = child->nextSibling()) {
        if (tabIndexOf(child) >= 0 && !order.explicitOrder) {
            order.explicitOrder = true;
            order.nodes.clear();
        }
        if (!child->hasFlag(SObject::kVisible))
            continue;
        if (DisplayList::isTabEnabled(child) && (!order.explicitOrder || tabIndexOf(child) >= 0))
            order.nodes.add(child);
        const int32_t kind = child->characterKind();
        if (kind == SCharacter::kButton)
            continue;
        if (SCharacter::isSpriteKind(kind) && !child->legacyFlag(SObject::kTabChildren, true))
            continue;
        collectFrom(child, order);
    }
}

}  // namespace

bool DisplayList::collectTabCandidates(TXgc::GCList<SObject>& candidates) {
    TabOrder order(TXgc::GCBase::gcOf(this));
    collectFrom(m_root, order);
    for (uint32_t i = 0; i < order.size(); i++)
        candidates.add(order.nodes.get(i));
    return order.explicitOrder;
}

void DisplayList::setTabFocus(SObject* node, const SRECT& bounds) {
    m_tabFocus = node;
    m_tabFocusBounds = node != nullptr ? bounds : kNoBounds;
}

void DisplayList::saveTabFocus() {
    m_savedTabFocus = m_tabFocus;
    m_savedTabFocusBounds = m_tabFocusBounds;
}

void DisplayList::restoreSavedTabFocus() {
    m_tabFocus = m_savedTabFocus;
    m_tabFocusBounds = m_savedTabFocusBounds;
}

void DisplayList::tabToNext(bool backward, int32_t* end) {
    if (end != nullptr)
        *end = 0;
    const int version = m_player->getContentVersion();
    TabOrder order(TXgc::GCBase::gcOf(this));
    collectFrom(m_root, order);
    buildTabOrder(*this, order);
    const int32_t lastKey = m_player->lastKeyCode();
    if (order.size() == 0) {
        m_tabFocus = nullptr;
        m_tabFocusBounds = kNoBounds;
        if (end != nullptr)
            *end = backward ? -1 : 1;
        if (version >= kKeyFocusVersion && !notifyFocusChange(nullptr, kFocusByKey, lastKey))
            setFocusState(nullptr, false, kFocusByKey);
        return;
    }
    SObject* focus = m_tabFocus;
    int32_t current;
    const int32_t at = focus != nullptr ? order.find(focus) : -1;
    if (at >= 0) {
        current = order.keys[uint32_t(at)];
    } else if (focus != nullptr) {
        current = tabIndexOf(focus) >= 0 ? tabIndexOf(focus) : positionKey(m_tabFocusBounds);
    } else if (version < kKeyFocusVersion) {
        current = -1;
    } else {
        const int32_t a = antialiasFactor();
        current = positionKey(SRECT{-10 * a, -10 * a, -10 * a, -10 * a});
    }
    if (version < kKeyFocusVersion)
        setFocusState(nullptr, false, kFocusByKey);

    const int32_t n = int32_t(order.size());
    int32_t chosen = -1;
    int32_t reported = 0;
    if (!backward) {
        for (int32_t i = 0; i < n && chosen < 0; i++) {
            if (order.keys[uint32_t(i)] > current)
                chosen = i;
        }
        if (chosen >= 0 && order.nodes.get(uint32_t(chosen)) == focus)
            chosen = chosen + 1 < n ? chosen + 1 : -1;
        if (chosen < 0) {
            if (end != nullptr)
                reported = 1;
            else
                chosen = 0;
        }
    } else {
        if (current == -1) {
            chosen = n - 1;
        } else {
            for (int32_t i = n - 1; i >= 0 && chosen < 0; i--) {
                if (order.keys[uint32_t(i)] < current)
                    chosen = i;
            }
        }
        if (chosen >= 0 && order.nodes.get(uint32_t(chosen)) == focus)
            chosen = chosen - 1;
        if (chosen < 0) {
            if (end != nullptr)
                reported = -1;
            else
                chosen = n - 1;
        }
    }
    SObject* next = reported == 0 ? order.nodes.get(uint32_t(chosen)) : nullptr;
    if (version >= kKeyFocusVersion) {
        if (notifyFocusChange(next, kFocusByKey, lastKey))
            return;
        setFocusState(nullptr, false, kFocusByKey);
    }
    if (end != nullptr)
        *end = reported;
    if (reported != 0)
        return;
    setTabFocus(next, order.bounds[uint32_t(chosen)]);
    m_player->setFocusTarget(this, next, kFocusByKey, 0);
}

void DisplayList::moveFocusByArrow(int32_t direction) {
    SObject* focus = m_tabFocus;
    const SRECT current = m_tabFocusBounds;
    const int version = m_player->getContentVersion();
    if (version < kKeyFocusVersion)
        setFocusState(nullptr, false, kFocusByKey);
    TabOrder order(TXgc::GCBase::gcOf(this));
    collectFrom(m_root, order);
    buildTabOrder(*this, order);
    int32_t best = -1;
    for (uint32_t i = 0; i < order.size(); i++) {
        if (order.nodes.get(i) == focus || !inDirection(order.bounds[i], current, direction))
            continue;
        if (best < 0 ||
            pickCloserCandidate(order.bounds[uint32_t(best)], order.bounds[i], current, direction))
            best = int32_t(i);
    }
    if (best >= 0) {
        SObject* next = order.nodes.get(uint32_t(best));
        if (version >= kKeyFocusVersion) {
            if (notifyFocusChange(next, kFocusByKey, m_player->lastKeyCode()))
                return;
            setFocusState(nullptr, false, kFocusByKey);
        }
        setTabFocus(next, order.bounds[uint32_t(best)]);
    } else if (focus == nullptr || version >= kKeyFocusVersion) {
        return;
    }
    m_player->setFocusTarget(this, m_tabFocus, kFocusByKey, 0);
}

bool DisplayList::activateTabFocus() {
    SObject* focus = m_tabFocus;
    bool activated = false;
    if (focus != nullptr && focus->character() != nullptr &&
        (focus->characterKind() == SCharacter::kButton || focus->hasMouseHandlers())) {
        setFocusState(focus, true, kFocusByActivation);
        setFocusState(focus, false, kFocusByActivation);
        if (PlayerScript::EventDispatcherObject* object = objectOf(focus)) {
            auto* core = static_cast<PlayerScript::PlayerAvmCore*>(m_player->avmCore());
            const SPOINT at = m_player->mousePosition();
            PlayerScript::dispatchMouseEvent(object, core->playerString(PlayerScript::kPlayerStringClick),
                                             true, false, at.x, at.y, nullptr, 0, 0, nullptr, false);
        }
        activated = true;
    }
    m_player->setMouseButtonState(-1);
    return activated;
}

void DisplayList::resyncTabFocus() {
    TabOrder order(TXgc::GCBase::gcOf(this));
    collectFrom(m_root, order);
    buildTabOrder(*this, order);
    SObject* match = nullptr;
    for (uint32_t i = 0; i < order.size() && match == nullptr; i++) {
        const SRECT& b = order.bounds[i];
        const SRECT& t = m_tabFocusBounds;
        if (b.xmin == t.xmin && b.xmax == t.xmax && b.ymin == t.ymin && b.ymax == t.ymax)
            match = order.nodes.get(i);
    }
    if (match == m_tabFocus)
        return;
    m_tabFocus = match;
    if (match == nullptr) {
        m_tabFocusBounds = SRECT{0, 0, 0, 0};
        tabToNext(false, nullptr);
    }
}

bool DisplayList::notifyFocusChange(SObject* next, int32_t reason, int32_t keyCode) {
    if (next != nullptr && next == m_focusNode && reason != kFocusByKey)
        return false;
    if (reason != kFocusByMouse && reason != kFocusByKey)
        return false;
    SObject* holder = m_focusNode;
    if (holder == nullptr && next != nullptr && next->getDisplayList() != nullptr)
        holder = next->getDisplayList()->root();
    // Legacy content's nodes have no script objects: they are never asked.
    PlayerScript::EventDispatcherObject* object = objectOf(holder);
    if (object == nullptr)
        return false;
    auto* core = static_cast<PlayerScript::PlayerAvmCore*>(m_player->avmCore());
    const bool byMouse = reason == kFocusByMouse;
    return PlayerScript::dispatchFocusEvent(
        object,
        core->playerString(byMouse ? PlayerScript::kPlayerStringMouseFocusChange
                                   : PlayerScript::kPlayerStringKeyFocusChange),
        true, true, next != nullptr ? next->scriptObject() : nullptr, byMouse ? 0 : uint32_t(keyCode),
        nullptr);
}

void DisplayList::setFocusState(SObject* node, bool pressed, int32_t reason) {
    const bool asked = reason == kFocusByMouse || reason == kFocusByActivation;
    const bool mayRefuse = asked && m_player->getContentVersion() >= kKeyFocusVersion;
    if (isInputText(node) && node->getDisplayList() == this) {
        if (node == textFocus())
            return;
        if (mayRefuse && notifyFocusChange(node, reason, m_player->lastKeyCode()))
            return;
        m_player->changeFocus(this, node, false);
        // A field focused by a request shows its whole text selected when
        // script owns it, else the caret at its end.
        if (reason == kFocusByRequest || reason == kFocusByRestore) {
            RichEdit* field = RichEdit::forNode(node);
            const int32_t end = field->textLength();
            field->setSelection(node->scriptObject() != nullptr ? 0 : end, end, false, false, false, true);
        }
        noteFieldUnderPointer(node);
        return;
    }
    m_focusRectMode = 0;
    // The focus left whatever had it, whichever tracker held that: its
    // frame goes with it.
    if (node == nullptr)
        setFocusRect(nullptr, SRECT::empty());
    if (pressed && textFocus() != nullptr &&
        (!mayRefuse || !notifyFocusChange(nullptr, reason, m_player->lastKeyCode())))
        m_player->changeFocus(this, nullptr, false);
    if (node != nullptr) {
        const int32_t kind = node->characterKind();
        if (kind != SCharacter::kButton && kind != SCharacter::kSprite && kind != SCharacter::kEngineSprite)
            return;
    }
    if (m_view == nullptr) {
        m_player->setMouseButtonState(pressed ? 1 : 0);
        return;
    }
    // The pointer's focus moves with the pointer's tracker, the keys' with their own.
    if (trackButton(node, pressed, reason != kFocusByMouse) >= 0) {
        bool framed = false;
        if (node != nullptr) {
            const int32_t own = node->focusRect();
            framed = own < 0 ? m_showFocusRect : own != 0;
        }
        setFocusRect(framed ? node : nullptr, framed ? surfaceBoundsOf(node) : SRECT::empty());
        m_player->processActionQueues(0);
    }
    m_player->setMouseButtonState(pressed ? 1 : 0);
}

void DisplayList::setStageFocus(SObject* node, int32_t value) {
    SObject* old = m_focusNode;
    if (node == old)
        return;
    recordStageFocus(node);
    Nerith::ScriptInstance* oldObject = old != nullptr ? old->scriptObject() : nullptr;
    dispatchFocusOut(old, node != nullptr ? node->scriptObject() : nullptr);
    dispatchFocusIn(node, oldObject, value);
}

void DisplayList::recordStageFocus(SObject* node) {
    SObject* old = m_focusNode;
    if (node == old)
        return;
    m_focusNode = node;
    // The field that lost the focus stops showing its selection; the one
    // that gained it leaves the pointer's selection mode.
    if (RichEdit* field = RichEdit::forNode(old))
        field->setFocus(false);
    if (RichEdit* field = RichEdit::forNode(node))
        field->setFocus(true);
}

bool DisplayList::dispatchFocusOut(SObject* node, Nerith::ScriptInstance* related) {
    auto* core = static_cast<PlayerScript::PlayerAvmCore*>(m_player->avmCore());
    PlayerScript::EventDispatcherObject* object = objectOf(node);
    if (core == nullptr || object == nullptr)
        return false;
    PlayerScript::dispatchFocusEvent(object, core->playerString(PlayerScript::kPlayerStringFocusOut), true, false,
                                     related, 0, nullptr);
    return true;
}

bool DisplayList::dispatchFocusIn(SObject* node, Nerith::ScriptInstance* related, int32_t keyCode) {
    auto* core = static_cast<PlayerScript::PlayerAvmCore*>(m_player->avmCore());
    PlayerScript::EventDispatcherObject* object = objectOf(node);
    if (core == nullptr || object == nullptr)
        return false;
    PlayerScript::dispatchFocusEvent(object, core->playerString(PlayerScript::kPlayerStringFocusIn), true, false,
                                     related, uint32_t(keyCode), nullptr);
    return true;
}
