// A text line's mirror regions: for every element with an event mirror (and
// every element inside a group with one) the boxes its atoms cover on the
// line, each a TextLineMirrorRegion chained to the element's region before
// it.
#include <algorithm>
#include <cmath>
#include <functional>
#include <map>

#include "PlayerLibraryConstants.h"
#include "display/geom/ScriptGeometry.h"
#include "player/script/PlayerToplevel.h"
#include "text/engine/script/ContentElementObject.h"
#include "text/engine/script/GroupElementObject.h"
#include "text/engine/script/TextBlockObject.h"
#include "text/engine/script/TextElementObject.h"
#include "text/engine/script/TextLineMirrorRegionObject.h"
#include "text/engine/script/TextLineObject.h"
#include "vm/library/collections/VectorClass.h"
#include "vm/library/collections/VectorObject.h"

namespace PlayerScript {

namespace {

constexpr double kTouch = 0.1;

struct Box {
    double left, top, right, bottom;  // pixels, y down
};

class RegionBuilder {
public:
    explicit RegionBuilder(TextLineObject* line)
        : m_line(line) {}

    std::vector<ContentElementObject*> groups;
    std::map<Nerith::ScriptInstance*, TextLineMirrorRegionObject*> last;
    Nerith::ObjectVectorObject* regions = nullptr;

    void emit(ContentElementObject* element, const Box& box) {
        Nerith::ScriptInstance* rect = newScriptRectangle(PlayerToplevel::of(m_line), box.left, box.top,
                                                          box.right - box.left, box.bottom - box.top);
        for (ContentElementObject* group : groups)
            make(group, rect, box);
        if (element->get_eventMirror() != nullptr)
            make(element, rect, box);
    }

private:
    void make(ContentElementObject* element, Nerith::ScriptInstance* rect, const Box& box) {
        TextLineMirrorRegionObject* region =
            TextLineMirrorRegionObject::create(m_line, element->get_eventMirror(), element, rect);
        region->setBox(box.left, box.top, box.right - box.left, box.bottom - box.top);
        TextLineMirrorRegionObject* previous = previousFor(element);
        if (previous != nullptr) {
            region->setPreviousRegion(previous);
            previous->setNextRegion(region);
        }
        last[element] = region;
        if (regions == nullptr) {
            PlayerToplevel* top = PlayerToplevel::of(m_line);
            regions = static_cast<Nerith::ObjectVectorObject*>(Nerith::VectorClass::newVector(
                top, top->playerClass(PlayerLibraryAbc::TextLineMirrorRegion::kClassId), 0));
        }
        regions->storeElement(regions->getLength(), region->toValue());
    }

    // The element's region made last on this line, else the last one of
    // the previous line while that line is valid.
    TextLineMirrorRegionObject* previousFor(ContentElementObject* element) {
        auto found = last.find(element);
        if (found != last.end())
            return found->second;
        TextLineObject* before = m_line->previous();
        if (before == nullptr || before->validity() != TextLineObject::kValid)
            return nullptr;
        auto* earlier = static_cast<Nerith::ObjectVectorObject*>(before->get_mirrorRegions());
        for (uint32_t i = earlier != nullptr ? earlier->getLength() : 0; i-- > 0;) {
            auto* region = static_cast<TextLineMirrorRegionObject*>(Nerith::scriptObjectOf(earlier->elementAt(i)));
            if (region->elementOf() == element)
                return region;
        }
        return nullptr;
    }

    TextLineObject* m_line;
};

double towardZero(double pixels) {
    return std::trunc(pixels * 20) / 20;
}

}  // namespace

void TextLineObject::buildMirrorRegions() {
    TextBlockObject* owner = block();
    ContentElementObject* content = owner != nullptr ? owner->contentElement() : nullptr;
    if (content == nullptr)
        return;
    const int32_t begin = m_textBlockBeginIndex, contentEnd = m_contentEndIndex;
    const std::vector<Atom> atoms = allAtoms();
    const auto boxOf = [](const Atom& atom) {
        return Box{std::min(atom.left, atom.right) / 2048.0, std::min(atom.top, atom.bottom) / 2048.0,
                   std::max(atom.left, atom.right) / 2048.0, std::max(atom.top, atom.bottom) / 2048.0};
    };
    RegionBuilder builder(this);
    // False once an element starts at or past the line's content end.
    std::function<bool(ContentElementObject*)> walk = [&](ContentElementObject* element) -> bool {
        const int32_t from = element->beginIndex(), to = from + element->textLength();
        if (from >= contentEnd)
            return false;
        if (to <= begin)
            return true;
        if (element->kind() == ContentElementObject::Kind::kGroup) {
            const bool mirrored = element->get_eventMirror() != nullptr;
            if (mirrored)
                builder.groups.push_back(element);
            auto* group = static_cast<GroupElementObject*>(element);
            bool more = true;
            for (int32_t i = 0; more && i < group->childCount(); i++) {
                if (ContentElementObject* child = group->childAt(i))
                    more = walk(child);
            }
            if (mirrored)
                builder.groups.pop_back();
            return more;
        }
        if (element->get_eventMirror() == nullptr && builder.groups.empty())
            return true;
        if (element->kind() == ContentElementObject::Kind::kGraphic) {
            if (static_cast<GraphicElementObject*>(element)->get_graphic() == nullptr)
                return true;
            for (const Atom& atom : atoms) {
                if (from >= atom.textBegin && from < atom.textEnd) {
                    Box box = boxOf(atom);
                    box = {towardZero(box.left), towardZero(box.top), towardZero(box.right), towardZero(box.bottom)};
                    builder.emit(element, box);
                    break;
                }
            }
            return true;
        }
        const int32_t low = std::max(begin, from), high = std::min(contentEnd, to);
        bool open = false;
        Box box{};
        for (const Atom& atom : atoms) {
            if (atom.textBegin < low || atom.textBegin >= high)
                continue;
            const Box next = boxOf(atom);
            if (open && std::abs(next.right - box.left) <= kTouch) {
                box.left = next.left;
            } else if (open && std::abs(next.left - box.right) <= kTouch) {
                box.right = next.right;
            } else if (open && std::abs(next.bottom - box.top) <= kTouch) {
                box.top = next.top;
            } else if (open && std::abs(next.top - box.bottom) <= kTouch) {
                box.bottom = next.bottom;
            } else {
                if (open)
                    builder.emit(element, box);
                box = next;
                open = true;
            }
        }
        if (open)
            builder.emit(element, box);
        return true;
    };
    walk(content);
    m_mirrorRegions.set(this, builder.regions);
}

}  // namespace PlayerScript
