// The control tags that change a timeline's display list: PlaceObject to
// PlaceObject4, the bitmap placement, RemoveObject, RemoveObject2 and
// SetTabIndex. Each reads its tag into a place record and hands it to the
// display list, under the timeline's node. Every field read stays inside
// the tag: a field cut off reads 0 and sets the parser's overrun flag,
// which the dispatcher reports.
#include <cstdio>
#include <cstring>
#include <memory>

#include "content/SCharacter.h"
#include "content/ScriptPlayer.h"
#include "content/ScriptThread.h"
#include "content/PlaceRecordReader.h"
#include "content/SwfTagCodes.h"
#include "display/DisplayList.h"
#include "display/PlaceInfo.h"
#include "display/SObject.h"
#include "display/filters/FilterList.h"
#include "display/geometry/FixedPoint.h"
#include "player/CorePlayer.h"
#include "player/script/ContentScripts.h"
#include "player/script/PlayerAvmCore.h"
#include "render/bitmap/SBitmapCore.h"
#include "render/software/ColorTransform.h"

namespace {

// Flag bits of PlaceObject2 to 4 that the place record does not name.
constexpr uint32_t kHasClassName = 0x800;
constexpr uint32_t kHasImage = 0x1000;

bool fits(const SwfStreamParser& in, int32_t count) {
    return in.position >= 0 && int64_t(in.position) + count <= in.end;
}

uint8_t tagUI8(SwfStreamParser& in) {
    if (!fits(in, 1)) {
        in.overrun = 1;
        return 0;
    }
    return in.getUI8();
}

uint16_t tagUI16(SwfStreamParser& in) {
    if (!fits(in, 2)) {
        in.overrun = 1;
        return 0;
    }
    return in.getUI16();
}

// The NUL-terminated text at the position, which must end inside the tag:
// the position moves past its NUL. Null and the overrun flag when the tag
// ends first (the position then stands at the tag's end).
const char* tagString(SwfStreamParser& in) {
    if (in.position < 0 || in.position >= in.end || in.end > in.bufferLength()) {
        in.overrun = 1;
        return nullptr;
    }
    const auto* text = reinterpret_cast<const char*>(in.data() + in.position);
    const void* nul = std::memchr(text, 0, size_t(in.end - in.position));
    if (nul == nullptr) {
        in.overrun = 1;
        in.position = in.end;
        return nullptr;
    }
    in.position += int32_t(static_cast<const char*>(nul) - text) + 1;
    return text;
}

// The character of the id, through import forwarders; null when missing.
SCharacter* characterOfId(ScriptPlayer* content, uint16_t id) {
    return content->findCharacter(id);
}

// The engine record (kind 12) that shows a bitmap character where an image
// is placed: its rectangle is the bitmap's, 20 twips a pixel.
SCharacter* wrapBitmap(ScriptPlayer* content, SCharacter* bitmap) {
    constexpr uint16_t kBitmapShapeId = 0xFFF4;
    constexpr uint16_t kEngineTagCode = 255;
    constexpr int64_t kPixelTwips = 20;
    SCharacter* shape = SCharacter::create(content, kBitmapShapeId, SCharacter::kBitmapShape, kEngineTagCode);
    shape->setFlags(SCharacter::kEngineMade);
    shape->setShownBitmap(bitmap);
    if (const SBitmapCore* core = bitmap->bitmapCore()) {
        shape->bounds = {0, saturateToInt32(core->width() * kPixelTwips), 0,
                         saturateToInt32(core->height() * kPixelTwips)};
        shape->edgeBounds = shape->bounds;
    }
    return shape;
}

}  // namespace

bool ScriptThread::placeRecord(const PlaceInfo& info) {
    DisplayList* list = m_displayList;
    SObject* parent = m_rootNode;
    if (list == nullptr || parent == nullptr)
        return false;
    SObject* node =
        (info.flags & PlaceInfo::kMove) ? list->moveObject(parent, info) : list->placeObject(parent, info);
    if (node == nullptr)
        return false;
    if (!(info.flags & PlaceInfo::kMove) && m_scriptPlayer->isScriptVersion3()) {
        if (auto* core = static_cast<PlayerScript::PlayerAvmCore*>(m_player->avmCore()))
            PlayerScript::queueIfParentReady(core, node);
    } else if (!(info.flags & PlaceInfo::kMove) && node->characterKind() == SCharacter::kButton) {
        // A legacy button shows its up state's records from the start.
        list->setButtonState(node, 1, false);
    }
    return true;
}

void ScriptThread::placeObject() {
    SwfStreamParser& in = m_parser;
    PlaceInfo info;
    const uint16_t id = tagUI16(in);
    info.depth = tagUI16(in);
    if (in.overrun)
        return;
    info.character = characterOfId(m_scriptPlayer, id);
    if (info.character == nullptr)
        return;
    in.getMatrixChecked(info.matrix);
    info.flags = PlaceInfo::kHasCharacter | PlaceInfo::kHasMatrix;
    if (in.position < in.end) {
        in.getColorTransformChecked(info.colorTransform, false);
        info.flags |= PlaceInfo::kHasColorTransform;
    }
    placeRecord(info);
}

bool readPlaceObject2(SwfStreamParser& in, ScriptPlayer* content, CorePlayer* player, int version,
                      PlaceInfo& info) {
    const bool script = content->isScriptVersion3();
    info.flags = version == 2 ? tagUI8(in) : tagUI16(in);
    info.depth = tagUI16(in);
    const uint32_t flags = info.flags;

    // The character: by class name in script content, else by id.
    if ((flags & kHasClassName) && script) {
        const char* className = tagString(in);
        if (className == nullptr)
            return false;
        auto* core = static_cast<PlayerScript::PlayerAvmCore*>(player->avmCore());
        info.character =
            core != nullptr ? PlayerScript::characterOfClassName(core, content, className) : nullptr;
        if (info.character == nullptr)
            return false;
        if (flags & kHasImage) {
            if (info.character->kind() != SCharacter::kBitmap)
                return false;
            info.character = wrapBitmap(content, info.character);
        }
    } else if ((flags & PlaceInfo::kHasCharacter) && (flags & kHasImage)) {
        SCharacter* character = characterOfId(content, tagUI16(in));
        if (character == nullptr || character->kind() != SCharacter::kBitmap)
            return false;
        info.character = wrapBitmap(content, character);
    } else if (flags & PlaceInfo::kHasCharacter) {
        info.character = characterOfId(content, tagUI16(in));
        if (info.character == nullptr)
            return false;
    }

    if (flags & PlaceInfo::kHasMatrix)
        in.getMatrixChecked(info.matrix);
    if (flags & PlaceInfo::kHasColorTransform)
        in.getColorTransformChecked(info.colorTransform, true);
    if (flags & PlaceInfo::kHasRatio)
        info.ratio = tagUI16(in);
    if (flags & PlaceInfo::kHasName) {
        // An unterminated name is no name.
        const char* name = tagString(in);
        info.name = name != nullptr ? name : "";
    }
    if (flags & PlaceInfo::kHasClipDepth)
        info.clipDepth = tagUI16(in);
    if (flags & PlaceInfo::kHasFilters) {
        auto filters = std::make_shared<FilterList>();
        filters->readFromStream(in);
        if (in.position > in.end)
            in.overrun = 1;
        info.filters = std::move(filters);
    }
    if (flags & PlaceInfo::kHasBlendMode)
        info.blendMode = tagUI8(in);
    if (flags & PlaceInfo::kHasCacheAsBitmap)
        info.cacheAsBitmap = tagUI8(in);
    if (flags & PlaceInfo::kHasVisible)
        info.visible = tagUI8(in);
    if (flags & PlaceInfo::kHasOpaqueBackground) {
        if (!fits(in, 4)) {
            in.overrun = 1;
            return false;
        }
        // Red, green, blue, alpha.
        const uint32_t red = tagUI8(in), green = tagUI8(in), blue = tagUI8(in), alpha = tagUI8(in);
        info.opaqueBackground = alpha << 24 | red << 16 | green << 8 | blue;
    }
    if ((flags & PlaceInfo::kHasClipActions) && !script) {
        // The events the clip's actions handle: after a reserved u16, all
        // the events (32 bits from SWF 6 on, else 16).
        tagUI16(in);
        // The low half comes first: two reads in one expression could run
        // in either order.
        info.clipEvents = tagUI16(in);
        if (content->getSwfVersion() >= 6)
            info.clipEvents |= uint32_t(tagUI16(in)) << 16;
        if (!in.overrun) {
            info.clipActionsStart = in.position;
            info.clipActionsEnd = in.end;
        }
    }
    return true;
}

void ScriptThread::placeObject2(int version) {
    PlaceInfo info;
    if (readPlaceObject2(m_parser, m_scriptPlayer, m_player, version, info))
        placeRecord(info);
}

void ScriptThread::removeObject(int code) {
    SwfStreamParser& in = m_parser;
    if (code == SwfTag::kRemoveObject)
        tagUI16(in);  // the character id
    const int32_t depth = tagUI16(in);
    if (in.overrun || m_displayList == nullptr || m_rootNode == nullptr)
        return;
    m_displayList->findChildAtDepth(m_rootNode, depth);
}

void ScriptThread::setTabIndex() {
    SwfStreamParser& in = m_parser;
    const int32_t depth = tagUI16(in);
    const int32_t index = tagUI16(in);
    if (in.overrun || m_rootNode == nullptr)
        return;
    for (SObject* child = m_rootNode->firstChild(); child != nullptr; child = child->nextSibling()) {
        if (child->depth() == depth) {
            child->setTabIndex(index);
            return;
        }
    }
}

void ScriptThread::placeBitmap() {
    SwfStreamParser& in = m_parser;
    SCharacter* bitmap = characterOfId(m_scriptPlayer, tagUI16(in));
    if (bitmap == nullptr || bitmap->kind() != SCharacter::kBitmap)
        return;
    SCharacter* shape = wrapBitmap(m_scriptPlayer, bitmap);
    PlaceInfo info;
    info.depth = tagUI16(in);
    in.getRect(shape->bounds);
    shape->edgeBounds = shape->bounds;
    if (in.overrun)
        return;
    info.character = shape;
    info.flags = PlaceInfo::kHasCharacter;
    placeRecord(info);
}

