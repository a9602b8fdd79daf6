// The script side of a text field's inline images: the objects that show
// them (a symbol's object made from its class, else a Loader for the URL)
// and their masks, children of the field's node, put where the layout
// placed the images. A field without a script object shows its images
// through legacy clips instead (RichEditLegacyImages.cpp).
#include <algorithm>
#include <cmath>
#include <optional>

#include "PlayerLibraryConstants.h"
#include "content/ScriptPlayer.h"
#include "display/DisplayList.h"
#include "display/DisplayObject.h"
#include "display/MovieClipObject.h"
#include "display/SObject.h"
#include "legacy/DisplayPropertyIndex.h"
#include "net/SecurityContext.h"
#include "player/CorePlayer.h"
#include "player/script/PlayerAvmCore.h"
#include "player/script/PlayerCodeContext.h"
#include "player/script/PlayerToplevel.h"
#include "player/script/UncaughtErrors.h"
#include "player/script/events/PlayerClassCheck.h"
#include "text/field/ImageTag.h"
#include "text/field/RichEdit.h"
#include "text/field/script/TextFieldObject.h"
#include "vm/exec/CallFrameRecord.h"
#include "vm/exec/TryFrame.h"
#include "vm/names/Multiname.h"
#include "vm/objects/ClassClosure.h"

namespace PlayerScript {

namespace {

constexpr int32_t kErrorNotDisplayObjectClass = 2022;
constexpr int32_t kErrorAddSelf = 2024;
constexpr int32_t kErrorNotAChild = 2025;
constexpr int32_t kErrorAddAncestor = 2150;
// The mask leaves the field's last three pixels out.
constexpr int32_t kMaskHeightCut = 60;

TextFieldObject* textFieldOf(SObject* node) {
    if (node == nullptr || node->scriptObject() == nullptr)
        return nullptr;
    // Every display node's script object is at least a DisplayObject.
    PlayerAvmCore* core = static_cast<DisplayObject*>(node->scriptObject())->playerCore();
    if (!isPlayerClassInstance(core, node->scriptObject(), PlayerLibraryAbc::TextField::kClassId))
        return nullptr;
    return static_cast<TextFieldObject*>(node->scriptObject());
}

DisplayObject* displayObjectOf(SObject* node) {
    return node != nullptr ? static_cast<DisplayObject*>(node->scriptObject()) : nullptr;
}

// receiver.name(args...), late-bound, at most 7 arguments.
Nerith::TaggedValue callMethod(PlayerToplevel* toplevel, Nerith::TaggedValue receiver, const char* name,
                               std::initializer_list<Nerith::TaggedValue> args) {
    Nerith::AvmCore* core = toplevel->core();
    Nerith::TaggedValue argv[8] = {receiver};
    uint32_t count = 0;
    for (Nerith::TaggedValue arg : args) {
        if (count < 7)
            argv[++count] = arg;
    }
    Nerith::Multiname multiname(core->currentPublicNamespace(), core->internCStringConstant(name));
    return toplevel->callPropertyWithBinding(receiver, &multiname, count, argv,
                                             toplevel->dispatchTableOfValue(receiver));
}

Nerith::ScriptInstance* constructClass(PlayerToplevel* toplevel, uint32_t classId,
                                       std::initializer_list<Nerith::TaggedValue> args) {
    Nerith::ClassClosure* cls = toplevel->playerClass(classId);
    Nerith::TaggedValue argv[8] = {cls->toValue()};
    uint32_t count = 0;
    for (Nerith::TaggedValue arg : args)
        argv[++count] = arg;
    return Nerith::scriptObjectOf(cls->construct(count, argv));
}

}  // namespace

// ---- The hooks the field calls ----

SObject* TextFieldObject::createImageFromClass(const char* className, const std::string& id) {
    PlayerToplevel* toplevel = PlayerToplevel::of(this);
    PlayerAvmCore* core = playerCore();
    ScriptPlayer* content = field()->owningContent();
    if (content == nullptr)
        return nullptr;
    Nerith::CallFrameScope scope(core, core->newCodeContext(content));
    Nerith::String* name = core->newStringUTF8(className);
    Nerith::ClassClosure* cls = toplevel->getClassByNameInDomainOrThrow(content->domainEnv(), name);
    Nerith::TaggedValue argv[1] = {cls->toValue()};
    const Nerith::TaggedValue made = cls->construct(0, argv);
    if (!isPlayerClassInstance(core, made, PlayerLibraryAbc::DisplayObject::kClassId))
        toplevel->throwPlayerErrorOfClass(Nerith::kBuiltinClassTypeError, kErrorNotDisplayObjectClass, {name});
    auto* object = static_cast<DisplayObject*>(Nerith::scriptObjectOf(made));
    // A symbol's timeline shows its first frame beside the text.
    if (isPlayerClassInstance(core, made, PlayerLibraryAbc::MovieClip::kClassId))
        static_cast<MovieClipObject*>(object)->stop();
    addImageChild(object);
    if (!id.empty())
        object->set_name(core->newStringUTF8(id.c_str()));
    return object->node();
}

SObject* TextFieldObject::createImagePlaceholder(int32_t widthTwips, int32_t heightTwips) {
    PlayerToplevel* toplevel = PlayerToplevel::of(this);
    PlayerAvmCore* core = playerCore();
    Nerith::ScriptInstance* sprite = constructClass(toplevel, PlayerLibraryAbc::Sprite::kClassId, {});
    const Nerith::TaggedValue graphics =
        toplevel->getPublicProperty(sprite->toValue(), core->internStringUTF8("graphics"));
    const Nerith::TaggedValue white = core->uintToValue(0xFFFFFF);
    const Nerith::TaggedValue opaque = core->doubleToValue(100.0);
    callMethod(toplevel, graphics, "beginFill", {white, opaque});
    callMethod(toplevel, graphics, "lineStyle", {core->intToValue(0), white, opaque});
    callMethod(toplevel, graphics, "drawRect",
               {core->intToValue(0), core->intToValue(0), core->doubleToValue(widthTwips / 20),
                core->doubleToValue(heightTwips / 20)});
    callMethod(toplevel, graphics, "endFill", {});
    auto* object = static_cast<DisplayObject*>(sprite);
    addImageChild(object);
    return object->node();
}

SObject* TextFieldObject::loadImage(const char* url, const std::string& id, bool checkPolicyFile) {
    PlayerToplevel* toplevel = PlayerToplevel::of(this);
    if (url == nullptr)
        toplevel->throwNullParameterError("url");
    PlayerAvmCore* core = playerCore();
    ScriptPlayer* content = field()->owningContent();
    if (content == nullptr)
        return nullptr;
    Nerith::CallFrameScope scope(core, core->newCodeContext(content));
    Nerith::ScriptInstance* request =
        constructClass(toplevel, PlayerLibraryAbc::URLRequest::kClassId, {Nerith::stringValue(core->newStringUTF8(url))});
    Nerith::ScriptInstance* loader = constructClass(toplevel, PlayerLibraryAbc::Loader::kClassId, {});
    auto* object = static_cast<DisplayObject*>(loader);
    if (!id.empty())
        object->set_name(core->newStringUTF8(id.c_str()));
    // The image's code, if any, runs in a domain of its own below the
    // field's.
    Nerith::ClassClosure* domainClass = toplevel->playerClass(PlayerLibraryAbc::ApplicationDomain::kClassId);
    const Nerith::TaggedValue current =
        toplevel->getPublicProperty(domainClass->toValue(), core->internStringUTF8("currentDomain"));
    Nerith::ScriptInstance* domain = constructClass(toplevel, PlayerLibraryAbc::ApplicationDomain::kClassId, {current});
    Nerith::ScriptInstance* context =
        constructClass(toplevel, PlayerLibraryAbc::LoaderContext::kClassId,
                       {checkPolicyFile ? Nerith::kTrueValue : Nerith::kFalseValue, domain->toValue()});
    addImageChild(object);
    Nerith::tryCatch(
        core, Nerith::TryFrame::kCatchAll,
        [&] { callMethod(toplevel, loader->toValue(), "load", {request->toValue(), context->toValue()}); },
        [](Nerith::Exception*) {});
    return object->node();
}

void TextFieldObject::addImageChild(DisplayObject* child) {
    PlayerToplevel* toplevel = PlayerToplevel::of(this);
    PlayerAvmCore* core = playerCore();
    Nerith::tryCatch(
        core, Nerith::TryFrame::kCatchAll,
        [&] {
            if (child == nullptr)
                toplevel->throwNullParameterError("child");
            if (child == this)
                toplevel->throwPlayerErrorOfClass(Nerith::kBuiltinClassArgumentError, kErrorAddSelf);
            if (child->node() != nullptr && node() != nullptr && node()->isDescendantOf(child->node()))
                toplevel->throwPlayerErrorOfClass(Nerith::kBuiltinClassArgumentError, kErrorAddAncestor);
            core->player()->displayList()->insertChildAt(child->node(), node(), 0, true);
        },
        [&](Nerith::Exception* exception) {
            reportUncaughtException(core, exception, creatorContext(), toplevel);
        });
}

void TextFieldObject::removeImageChild(DisplayObject* child) {
    PlayerToplevel* toplevel = PlayerToplevel::of(this);
    PlayerAvmCore* core = playerCore();
    Nerith::tryCatch(
        core, Nerith::TryFrame::kCatchAll,
        [&] {
            if (child == nullptr)
                toplevel->throwNullParameterError("child");
            if (child->node() == nullptr || child->node()->parent() != node())
                toplevel->throwPlayerErrorOfClass(Nerith::kBuiltinClassArgumentError, kErrorNotAChild);
            core->player()->displayList()->removeObject(child->node(), true);
        },
        [&](Nerith::Exception* exception) {
            reportUncaughtException(core, exception, creatorContext(), toplevel);
        });
}

}  // namespace PlayerScript

using PlayerScript::TextFieldObject;

// ---- The field's side ----

void RichEdit::loadImage(ImageTag* image) {
    TextFieldObject* textField = PlayerScript::textFieldOf(m_object);
    if (image->content != nullptr)
        return;
    if (textField == nullptr) {
        // A script content's field loads its images once its object exists.
        ScriptPlayer* content = owningContent();
        if (content != nullptr && !content->isScriptVersion3())
            loadLegacyImage(image);
        return;
    }
    PlayerScript::PlayerAvmCore* core = textField->playerCore();
    ScriptPlayer* content = owningContent();
    SecurityContext* context = content != nullptr ? content->securityContext() : nullptr;
    const bool privileged = context != nullptr && (context->getSandboxType() == SecurityContext::kApplication ||
                                                   context->getSandboxType() == SecurityContext::kRuntime);
    SObject* made = nullptr;
    if (!image->isImageFile && !privileged) {
        // A source that names no class is a URL after all.
        made = Nerith::tryCatch(
            core, Nerith::TryFrame::kCatchAll,
            [&]() -> SObject* { return textField->createImageFromClass(image->src.text(), image->id); },
            [](Nerith::Exception*) -> SObject* { return nullptr; });
        if (made == nullptr)
            image->isImageFile = true;
    }
    if (made == nullptr) {
        made = Nerith::tryCatch(
            core, Nerith::TryFrame::kCatchAll,
            [&]() -> SObject* { return textField->loadImage(image->src.text(), image->id, image->checkPolicyFile); },
            [](Nerith::Exception*) -> SObject* { return nullptr; });
    }
    if (made == nullptr)
        return;
    image->content = made;
    if (image->id.empty())
        image->id = made->name();
    if (!image->isImageFile) {
        // A symbol takes the size the tag gave; the size it has otherwise.
        PlayerScript::DisplayObject* object = PlayerScript::displayObjectOf(made);
        if (image->width > 0)
            object->set_width(image->width);
        else
            image->width = int32_t(std::clamp(object->get_width(), 0.0, double(INT32_MAX / 40)));
        if (image->height > 0)
            object->set_height(image->height);
        else
            image->height = int32_t(std::clamp(object->get_height(), 0.0, double(INT32_MAX / 40)));
    }
    placeImageX(image);
    placeImageY(image, 0);
    createImageMask(image);
}

void RichEdit::moveImageNode(SObject* node, bool vertical, double pixels) {
    if (PlayerScript::DisplayObject* object = PlayerScript::displayObjectOf(node)) {
        if (vertical)
            object->set_y(pixels);
        else
            object->set_x(pixels);
    } else if (node != nullptr) {
        m_player->setNodeProperty(node, vertical ? kPropertyY : kPropertyX, pixels);
    }
}

void RichEdit::placeImageX(ImageTag* image) {
    if (image->content == nullptr)
        return;
    const bool current = swfVersion() >= 9;
    double x;
    if (image->alignRight) {
        x = double((int64_t(m_bounds.xmax) - m_bounds.xmin) / 20) + (current ? m_bounds.xmin / 20 : -4) -
            double(image->width) - image->hspace - image->rightExtra;
    } else {
        x = current ? double(image->hspace) + m_bounds.xmin / 20 + 2 : double(image->hspace);
    }
    moveImageNode(image->content, false, x);
}

void RichEdit::placeImageY(ImageTag* image, int32_t scrolled) {
    if (image->content == nullptr)
        return;
    // Pixels per layout unit.
    const int32_t hundred = toDevice(2000, true);
    const double perUnit = hundred != 0 ? 100.0 / hundred : 1.0;
    const int32_t scrolledHeight = scrolled != 0 ? scrolled : this->scrolledHeight();
    double y = double(image->vspace) + perUnit * image->top - std::trunc(perUnit * scrolledHeight);
    if (swfVersion() >= 9) {
        y += 2;
        if (m_bounds.ymin != 0)
            y += m_bounds.ymin / 20 - 2;
    }
    moveImageNode(image->content, true, y);
}

void RichEdit::createImageMask(ImageTag* image) {
    TextFieldObject* textField = PlayerScript::textFieldOf(m_object);
    if (textField == nullptr) {
        createLegacyImageMask(image);
        return;
    }
    PlayerScript::DisplayObject* object = PlayerScript::displayObjectOf(image->content);
    if (object == nullptr)
        return;
    clearImageMask(image);
    const auto extent = [](int32_t from, int32_t to, int32_t cut) {
        return int32_t(std::clamp<int64_t>(int64_t(to) - from - cut, 0, INT32_MAX));
    };
    const int32_t width = extent(m_bounds.xmin, m_bounds.xmax, 0);
    const int32_t height = extent(m_bounds.ymin, m_bounds.ymax, PlayerScript::kMaskHeightCut);
    SObject* holder = Nerith::tryCatch(
        textField->playerCore(), Nerith::TryFrame::kCatchAll,
        [&]() -> SObject* { return textField->createImagePlaceholder(width, height); },
        [](Nerith::Exception*) -> SObject* { return nullptr; });
    PlayerScript::DisplayObject* mask = PlayerScript::displayObjectOf(holder);
    if (mask == nullptr)
        return;
    mask->set_x(m_bounds.xmin / 20);
    mask->set_y(m_bounds.ymin / 20);
    image->holder = holder;
    if (holder != image->content.get())
        object->set_mask(mask);
}

void RichEdit::clearImageMask(ImageTag* image) {
    TextFieldObject* textField = PlayerScript::textFieldOf(m_object);
    if (textField == nullptr) {
        if (image->content != nullptr)
            image->content->setMask(nullptr);
        removeLegacyImageNode(image->holder);
        image->holder = nullptr;
        return;
    }
    PlayerScript::DisplayObject* mask = PlayerScript::displayObjectOf(image->holder);
    if (mask == nullptr)
        return;
    if (PlayerScript::DisplayObject* object = PlayerScript::displayObjectOf(image->content))
        object->set_mask(nullptr);
    if (textField != nullptr && image->holder->parent() == m_object.get())
        textField->removeImageChild(mask);
    image->holder = nullptr;
}

void RichEdit::scaleImageContent(ImageTag* image, double naturalWidth, double naturalHeight) {
    PlayerScript::DisplayObject* object = PlayerScript::displayObjectOf(image->content);
    // A content of no size keeps its scale.
    if (object != nullptr) {
        if (naturalWidth > 0)
            object->set_scaleX(image->width / naturalWidth);
        if (naturalHeight > 0)
            object->set_scaleY(image->height / naturalHeight);
    } else if (image->content != nullptr) {
        if (naturalWidth > 0)
            m_player->setNodeProperty(image->content, kPropertyXScale, image->width * 100 / naturalWidth);
        if (naturalHeight > 0)
            m_player->setNodeProperty(image->content, kPropertyYScale, image->height * 100 / naturalHeight);
    }
}

void RichEdit::removeImageObjects(ImageTag* image) {
    TextFieldObject* textField = PlayerScript::textFieldOf(m_object);
    clearImageMask(image);
    if (textField == nullptr) {
        removeLegacyImageNode(image->content);
        image->content = nullptr;
        return;
    }
    PlayerScript::DisplayObject* object = PlayerScript::displayObjectOf(image->content);
    if (textField != nullptr && object != nullptr && image->content->parent() == m_object.get())
        textField->removeImageChild(object);
    image->content = nullptr;
}
