#include "display/TextSnapshot.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cwctype>

#include "content/SCharacter.h"
#include "display/DisplayList.h"
#include "display/SObject.h"
#include "display/SObjectAuxiliaryData.h"
#include "display/StaticText.h"
#include "display/TextSelection.h"
#include "legacy/ScriptObject.h"
#include "memory/SystemMalloc.h"
#include "player/CorePlayer.h"
#include "text/field/RichEdit.h"

namespace {

constexpr double kTwips = 20;
constexpr int32_t kMaxSnapshotDistance = 32767;
constexpr char16_t kSnapshotLineBreak[] = u"\n";

bool isSnapshotContainer(const SObject& node) {
    const SCharacter* character = node.character();
    return character != nullptr && SCharacter::isSpriteKind(character->kind());
}

bool isStaticTextNode(const SObject& node) {
    return node.character() != nullptr && node.character()->kind() == SCharacter::kStaticText;
}

// A text field that was static text in the authoring tool joins the
// snapshot from SWF 10 on; null for other nodes.
RichEdit* snapshotFieldOf(SObject& node) {
    if (node.character() == nullptr || node.character()->kind() != SCharacter::kEditText)
        return nullptr;
    RichEdit* field = RichEdit::forNode(&node);
    if (field == nullptr || field->swfVersion() < 10 || (field->flags() & RichEdit::kWasStatic) == 0)
        return nullptr;
    return field;
}

// The field's whole text with `lineBreak` between its lines.
std::u16string fieldCharacters(RichEdit& field, char16_t lineBreak) {
    char16_t* units = field.getTextRange16(0, field.textLength(), lineBreak);
    std::u16string text(units);
    TXgc::systemFree(units);
    return text;
}

// The whole text's characters, without line breaks.
std::u16string charactersOf(SObject& node) {
    std::u16string text;
    bool multiline = false;
    if (!StaticText::getText(node, 0, INT32_MAX, nullptr, text, multiline))
        text.clear();
    return text;
}

char16_t foldCase(char16_t unit) {
    return char16_t(std::towlower(wint_t(unit)));
}

SObject* childAt(SObject& parent, int32_t depth, const std::string* name) {
    for (SObject* child = parent.firstChild(); child != nullptr; child = child->nextSibling()) {
        if (name != nullptr ? child->name() == *name : child->depth() == depth)
            return child;
    }
    return nullptr;
}

}  // namespace

std::unique_ptr<TextSnapshot> TextSnapshot::create(CorePlayer& player, SObject& container, bool byName) {
    DisplayList* list = player.displayList();
    if (list == nullptr || !isSnapshotContainer(container))
        return nullptr;
    std::unique_ptr<TextSnapshot> snapshot(new TextSnapshot(byName));
    for (SObject* node = &container; node != list->root(); node = node->parent()) {
        if (node == nullptr || int(snapshot->m_levels.size()) == kMaxLevels)
            return nullptr;
        snapshot->m_levels.push_back({node->depth(), std::string(node->name())});
    }
    std::reverse(snapshot->m_levels.begin(), snapshot->m_levels.end());
    for (SObject* child = container.firstChild(); child != nullptr; child = child->nextSibling()) {
        std::u16string characters;
        if (isStaticTextNode(*child))
            characters = charactersOf(*child);
        else if (RichEdit* field = snapshotFieldOf(*child))
            characters = fieldCharacters(*field, u'\r');
        else
            continue;
        snapshot->m_text += characters;
        snapshot->m_entries.push_back(
            {int32_t(characters.size()), child->depth(), child->aux().tabIndex, std::string(child->name())});
    }
    // Tab order; equal tab indices keep child order.
    std::stable_sort(snapshot->m_entries.begin(), snapshot->m_entries.end(),
                     [](const Entry& a, const Entry& b) { return a.tabIndex < b.tabIndex; });
    snapshot->clearSelections(player);
    return snapshot;
}

void TextSnapshot::destroy(CorePlayer& player) {
    if (!player.isQuitRequested())
        clearSelections(player);
}

void TextSnapshot::clearSelections(CorePlayer& player) {
    SObject* container = findContainer(player);
    if (container == nullptr)
        return;
    for (const Entry& entry : m_entries) {
        if (SObject* node = findEntryNode(*container, entry); node != nullptr && entry.count > 0)
            StaticText::setSelected(*node, entry.count, 0, entry.count - 1, 0);
    }
}

SObject* TextSnapshot::findContainer(CorePlayer& player) const {
    DisplayList* list = player.displayList();
    SObject* node = list != nullptr ? list->root() : nullptr;
    for (const Level& level : m_levels) {
        if (node == nullptr)
            return nullptr;
        node = childAt(*node, level.depth, m_byName ? &level.name : nullptr);
    }
    return node != nullptr && isSnapshotContainer(*node) ? node : nullptr;
}

SObject* TextSnapshot::findEntryNode(SObject& container, const Entry& entry) const {
    SObject* node = childAt(container, entry.depth, m_byName ? &entry.name : nullptr);
    if (node == nullptr)
        return nullptr;
    // Fields are found again only by name.
    return isStaticTextNode(*node) || (m_byName && snapshotFieldOf(*node) != nullptr) ? node : nullptr;
}

std::vector<TextSnapshot::Part> TextSnapshot::partsOf(SObject& container, int32_t begin, int32_t last) const {
    std::vector<Part> parts;
    const int32_t count = charCount();
    if (count == 0)
        return parts;
    last = std::max(last, begin);
    begin = std::clamp(begin, 0, count - 1);
    last = std::clamp(last, 0, count - 1);
    for (const Entry& entry : m_entries) {
        const int32_t c = entry.count;
        if (begin < c) {
            const int32_t end = std::min(last, c - 1);
            parts.push_back({&entry, findEntryNode(container, entry), begin, end});
            begin = end + 1;
            if (last < begin)
                break;
        }
        begin -= c;
        last -= c;
    }
    return parts;
}

int32_t TextSnapshot::findText(int32_t begin, const std::u16string& pattern, bool caseSensitive) const {
    const int64_t length = int64_t(m_text.size());
    if (m_text.empty() || pattern.empty() || begin < 0 || begin >= length)
        return -1;
    // Only where the whole pattern fits.
    for (int64_t at = begin; at + int64_t(pattern.size()) <= length; at++) {
        bool match = true;
        for (size_t i = 0; i < pattern.size() && match; i++) {
            const char16_t a = m_text[size_t(at) + i];
            const char16_t b = pattern[i];
            match = caseSensitive ? a == b : foldCase(a) == foldCase(b);
        }
        if (match)
            return int32_t(at);
    }
    return -1;
}

bool TextSnapshot::getSelected(CorePlayer& player, int32_t begin, int32_t last) const {
    SObject* container = findContainer(player);
    if (container == nullptr)
        return false;
    for (const Part& part : partsOf(*container, begin, last)) {
        if (part.node != nullptr && StaticText::anySelected(*part.node, part.first, part.last))
            return true;
    }
    return false;
}

void TextSnapshot::setSelected(CorePlayer& player, int32_t begin, int32_t last, bool select) {
    SObject* container = findContainer(player);
    if (container == nullptr)
        return;
    for (const Part& part : partsOf(*container, begin, last)) {
        if (part.node != nullptr)
            StaticText::setSelected(*part.node, part.entry->count, part.first, part.last, select ? 1 : 0);
    }
}

std::u16string TextSnapshot::getText(CorePlayer& player, int32_t begin, int32_t last, bool lineEndings) const {
    SObject* container = findContainer(player);
    if (container == nullptr || m_text.empty())
        return std::u16string();
    if (!lineEndings) {
        const int32_t count = charCount();
        last = std::clamp(std::max(last, begin), 0, count - 1);
        begin = std::clamp(begin, 0, count - 1);
        return m_text.substr(size_t(begin), size_t(last - begin + 1));
    }
    std::u16string out;
    const Entry* previous = nullptr;
    for (const Part& part : partsOf(*container, begin, last)) {
        if (previous != nullptr && previous != part.entry)
            out += kSnapshotLineBreak;
        previous = part.entry;
        out += partCharacters(part);
    }
    return out;
}

std::u16string TextSnapshot::partCharacters(const Part& part) {
    std::u16string characters;
    if (part.node == nullptr)
        return characters;
    // A field's part, its line breaks included, from the text the entry
    // counted (the field's own ends at "\r" between lines).
    if (RichEdit* field = snapshotFieldOf(*part.node)) {
        const std::u16string text = fieldCharacters(*field, kSnapshotLineBreak[0]);
        if (size_t(part.first) < text.size())
            characters = text.substr(size_t(part.first), size_t(part.last - part.first + 1));
        return characters;
    }
    bool multiline = false;
    if (!StaticText::getText(*part.node, part.first, part.last, kSnapshotLineBreak, characters, multiline))
        characters.clear();
    return characters;
}

std::u16string TextSnapshot::getSelectedText(CorePlayer& player, bool lineEndings) const {
    SObject* container = findContainer(player);
    if (container == nullptr)
        return std::u16string();
    std::u16string out;
    const Entry* previous = nullptr;
    // The running offset of each entry in the flat text follows child
    // order, which the entries no longer keep: found by depth.
    for (const Entry& entry : m_entries) {
        int32_t offset = 0;
        for (const Entry& other : m_entries) {
            if (other.depth < entry.depth)
                offset += other.count;
        }
        SObject* node = findEntryNode(*container, entry);
        if (node == nullptr)
            continue;
        for (int32_t i = 0; i < entry.count; i++) {
            if (!StaticText::anySelected(*node, i, i))
                continue;
            if (!lineEndings) {
                if (size_t(offset + i) < m_text.size())
                    out += m_text[size_t(offset + i)];
                continue;
            }
            if (previous != nullptr && previous != &entry)
                out += kSnapshotLineBreak;
            previous = &entry;
            std::u16string character;
            bool multiline = false;
            if (StaticText::getText(*node, i, i, kSnapshotLineBreak, character, multiline))
                out += character;
        }
    }
    return out;
}

int32_t TextSnapshot::hitTestTextNearPos(CorePlayer& player, double x, double y, double maxDistance) const {
    SObject* container = findContainer(player);
    if (container == nullptr)
        return -1;
    const int32_t px = int32_t(std::lround(x * kTwips));
    const int32_t py = int32_t(std::lround(y * kTwips));
    const double distance = std::fabs(maxDistance) >= kMaxSnapshotDistance ? kMaxSnapshotDistance
                                                                            : std::round(maxDistance * kTwips);
    const double limit = distance * distance;
    double best = 1e300;
    int32_t nearest = -1;
    int32_t base = 0;
    for (const Entry& entry : m_entries) {
        if (SObject* node = findEntryNode(*container, entry)) {
            const int32_t hit = StaticText::hitTestNearPos(*node, base, px, py, &best, &nearest);
            if (hit >= 0)
                return hit;
        }
        base += entry.count;
    }
    return limit != 0 && nearest >= 0 && best <= limit ? nearest : -1;
}

int32_t TextSnapshot::setSelectColor(CorePlayer& player, uint32_t argb) {
    SObject* container = findContainer(player);
    if (container == nullptr)
        return 0;
    for (const Entry& entry : m_entries) {
        if (SObject* node = findEntryNode(*container, entry))
            StaticText::setSelectionColour(*node, argb);
    }
    return int32_t(m_entries.size());
}

bool TextSnapshot::getTextRunInfo(CorePlayer& player, int32_t begin, int32_t last, ScriptObject* array) const {
    if (array == nullptr)
        return false;
    array->setArrayLength(0, true);
    SObject* container = findContainer(player);
    if (container == nullptr)
        return true;
    for (const Part& part : partsOf(*container, begin, last)) {
        if (part.node == nullptr || !StaticText::getTextRunInfo(*part.node, part.first, part.last, array))
            return false;
    }
    return true;
}
