// The legacy side of a text field's inline images: the clips that show them
// in content without a script object for the field. An image file loads by
// URL into an empty clip (a movie, or a JPEG, PNG or GIF file that the
// content wraps as a movie); a symbol's exported shape or sprite is placed
// as it is. Like the script side's objects, the clips and the masks that clip
// them to the field's box are children of the field's node, so they move
// with the field and the loaded content finds its field as its parent.
#include <algorithm>

#include "content/SCharacter.h"
#include "content/ScriptPlayer.h"
#include "content/ScriptThread.h"
#include "display/DisplayList.h"
#include "display/PlaceInfo.h"
#include "display/SObject.h"
#include "legacy/DisplayPropertyIndex.h"
#include "legacy/natives/LegacyClipHelpers.h"
#include "legacy/natives/LegacyRequestSupport.h"
#include "player/CorePlayer.h"
#include "player/url/URLRequest.h"
#include "player/url/URLRequestCheck.h"
#include "text/field/ImageTag.h"
#include "text/field/RichEdit.h"

namespace {

// A mask clip lies this many depths above its image's clip.
constexpr int32_t kMaskDepthAbove = 10000;
// The first depth of the field's image clips: the script depths.
constexpr int32_t kFirstImageDepth = 0x4000;
// Import forwarders of one content cannot chain longer than its ids.
constexpr int kMaxForwardSteps = 0xFFFF;

// The character a symbol name exports, forwarders followed; null unless it
// is a shape or a sprite.
SCharacter* symbolCharacter(ScriptPlayer* movie, const char* name) {
    SCharacter* character = name != nullptr ? movie->findExportedCharacter(name) : nullptr;
    for (int steps = 0; character != nullptr && character->kind() == SCharacter::kImportForwarder; steps++) {
        if (steps > kMaxForwardSteps)
            return nullptr;
        character = character->forwardTarget();
    }
    if (character == nullptr)
        return nullptr;
    const int32_t kind = character->kind();
    return kind == SCharacter::kShape || kind == SCharacter::kSprite ? character : nullptr;
}

// The depth after every child of the field.
int32_t nextChildDepth(SObject* field) {
    int64_t next = kFirstImageDepth;
    for (SObject* child = field->firstChild(); child != nullptr; child = child->nextSibling())
        next = std::max<int64_t>(next, int64_t(child->depth()) + 1);
    return int32_t(std::min<int64_t>(next, INT32_MAX - kMaskDepthAbove));
}

// The timeline of the field's node, for the clips placed under it.
ScriptThread* timelineOfField(SObject* field, ScriptPlayer* movie) {
    for (SObject* node = field; node != nullptr; node = node->parent()) {
        if (ScriptThread* thread = node->thread())
            return thread;
    }
    return movie;
}

}  // namespace

SCharacter* RichEdit::getImagePlaceholderCharacter() {
    ScriptPlayer* movie = owningContent();
    return movie != nullptr ? LegacyClipHelpers::emptyClipCharacter(movie) : nullptr;
}

void RichEdit::loadLegacyImage(ImageTag* image) {
    SObject* field = m_object;
    ScriptPlayer* movie = owningContent();
    DisplayList* list = field != nullptr ? field->getDisplayList() : nullptr;
    if (movie == nullptr || list == nullptr)
        return;
    SCharacter* character =
        image->isImageFile ? getImagePlaceholderCharacter() : symbolCharacter(movie, image->src.text());
    // A missing symbol shows nothing; the text keeps the image's room.
    if (character == nullptr)
        return;
    PlaceInfo info;
    info.flags = PlaceInfo::kHasCharacter | PlaceInfo::kEngineInit;
    info.character = character;
    info.depth = nextChildDepth(field);
    if (!image->id.empty()) {
        info.flags |= PlaceInfo::kHasName;
        info.name = image->id.c_str();
    }
    SObject* node = list->placeObject(field, info);
    if (node == nullptr)
        return;
    ScriptThread* clip = nullptr;
    if (SCharacter::isSpriteKind(character->kind())) {
        clip = LegacyClipHelpers::timelineOfNew(m_player, timelineOfField(field, movie), node);
        m_player->setClassByName(m_player->clipObjectOf(clip), "MovieClip", false);
    }
    image->content = node;
    if (image->id.empty())
        image->id = node->name();
    if (!image->isImageFile) {
        // A symbol takes the size the tag gave; the size it has otherwise.
        const auto size = [&](int32_t& side, int32_t property) {
            if (side > 0)
                m_player->setNodeProperty(node, property, side);
            else
                side = int32_t(std::clamp(m_player->getNodeProperty(node, property), 0.0, double(INT32_MAX / 40)));
        };
        size(image->width, kPropertyWidth);
        size(image->height, kPropertyHeight);
    }
    placeImageX(image);
    placeImageY(image, 0);
    createImageMask(image);
    if (image->isImageFile && clip != nullptr)
        requestLegacyImage(image, clip);
}

void RichEdit::requestLegacyImage(ImageTag* image, ScriptThread* clip) {
    ScriptPlayer* movie = owningContent();
    auto* request = new URLRequest(m_player);
    request->setUrl(image->src.text());
    request->context = movie != nullptr ? movie->securityContext() : nullptr;
    // The clip itself is the target: the content loaded into it replaces
    // the clip's node under the field, keeping its name.
    request->setTargetObject(m_player->clipObjectOf(clip));
    if (image->checkPolicyFile)
        URLRequestCheck::start(m_player, request, queueRequestWhenAllowed, {});
    else
        m_player->addURLRequest(request);
}

void RichEdit::createLegacyImageMask(ImageTag* image) {
    SObject* field = m_object;
    DisplayList* list = field != nullptr ? field->getDisplayList() : nullptr;
    SObject* content = image->content;
    if (list == nullptr || content == nullptr)
        return;
    clearImageMask(image);
    const int64_t depth = int64_t(content->depth()) + kMaskDepthAbove;
    if (depth > INT32_MAX)
        return;
    SCharacter* character = getImagePlaceholderCharacter();
    if (character == nullptr)
        return;
    list->findChildAtDepth(field, int32_t(depth));
    const std::string name = "clipper-o-Depth" + std::to_string(content->depth());
    PlaceInfo info;
    info.flags = PlaceInfo::kHasCharacter | PlaceInfo::kHasName | PlaceInfo::kEngineInit;
    info.character = character;
    info.depth = int32_t(depth);
    info.name = name.c_str();
    SObject* mask = list->placeObject(field, info);
    if (mask == nullptr)
        return;
    moveImageNode(mask, false, m_bounds.xmin / 20);
    moveImageNode(mask, true, m_bounds.ymin / 20);
    drawImageMask(mask, false);
    image->holder = mask;
    if (mask != content)
        content->setMask(mask);
}

void RichEdit::removeLegacyImageNode(SObject* node) {
    DisplayList* list = m_object != nullptr ? m_object->getDisplayList() : nullptr;
    if (list != nullptr && node != nullptr && node->parent() == m_object.get())
        list->findChildAtDepth(m_object, node->depth());
}

void RichEdit::imageContentReady(SObject* root, double naturalWidth, double naturalHeight) {
    SObject* parent = root != nullptr ? root->parent() : nullptr;
    if (parent == nullptr || parent->characterKind() != SCharacter::kEditText)
        return;
    RichEdit* field = parent->editText();
    if (field == nullptr || field->firstImageTag() == nullptr)
        return;
    field->onImageLoaded(root, naturalWidth, naturalHeight);
}
