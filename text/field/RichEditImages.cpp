// Inline images in the layout: the flow of the lines around them, the box
// a point hits, what a late size does, and how they follow edits of the
// text. Making, placing and masking their objects is the script side's
// (script/TextFieldImages.cpp).
#include <algorithm>

#include "display/SObject.h"
#include "display/edges/DrawingCommandBuffer.h"
#include "text/field/ELine.h"
#include "text/field/ImageTag.h"
#include "text/field/RichEdit.h"

namespace {

// The image's height with its spaces above and below, in twips.
int32_t boxHeightTwips(const ImageTag& image) {
    return int32_t(std::clamp<int64_t>((int64_t(image.height) + 2 * int64_t(image.vspace)) * 20, 0, INT32_MAX));
}

int32_t boxWidthTwips(const ImageTag& image) {
    return int32_t(std::clamp<int64_t>((int64_t(image.width) + 2 * int64_t(image.hspace)) * 20, 0, INT32_MAX));
}

// A legacy clip that holds loaded content gets a path around the image's
// box (no fill, no line), so that its bounds are the box.
void outlineLoadedImage(SObject* clip, double width, double height) {
    const auto twips = [](double pixels) { return int32_t(std::clamp(pixels * 20, 0.0, double(INT32_MAX))); };
    const int32_t right = twips(width);
    const int32_t bottom = twips(height);
    DrawingCommandBuffer& drawing = clip->ensureGraphics();
    drawing.moveTo(0, 0, 0);
    drawing.lineTo(right, 0, 1);
    drawing.lineTo(right, bottom, 1);
    drawing.lineTo(0, bottom, 1);
    drawing.lineTo(0, 0, 1);
}

// The mask leaves the field's last three pixels out.
constexpr int32_t kMaskHeightCut = 60;
constexpr uint32_t kMaskColour = 0xFFFFFF;
constexpr double kOpaquePercent = 100;

int32_t saturatedSum(int32_t a, int32_t b) {
    return int32_t(std::clamp<int64_t>(int64_t(a) + b, INT32_MIN, INT32_MAX));
}

// The room the lines leave beside the images, in twips, for the next line.
struct SideMargins {
    int32_t left = 0;
    int32_t right = 0;

    void take(const ImageTag& image) {
        int32_t& side = image.alignRight ? right : left;
        side = std::max(side, image.marginTwips());
    }
};

}  // namespace

void RichEdit::appendImageTag(ImageTag* image) {
    if (m_images == nullptr) {
        m_images = image;
        return;
    }
    ImageTag* last = m_images;
    while (last->next != nullptr)
        last = last->next;
    last->next = image;
}

void RichEdit::rewrapAroundImages() {
    EDeviceScope lock(m_device);
    const int version = swfVersion();
    const bool legacy = version < 8;
    // From SWF 9 images on one side stack; before, they share a top.
    const bool stacks = version >= 9;
    for (ImageTag* image = m_images; image != nullptr; image = image->next) {
        image->placement = ImageTag::kNotPlaced;
        image->top = 0;
    }
    const int32_t average = wordWrap() && !line(0).isEmpty() ? averageCharWidth(0) : 0;
    // The image's extra margin: the paragraph's margin on its side.
    const auto place = [&](ImageTag* image, int32_t lineIndex, int32_t top) {
        image->placement = ImageTag::kPlaced;
        image->top = top;
        const EParaFormat& para = lineParaFormat(lineIndex);
        if (image->alignRight)
            image->rightExtra = para.rightMargin / 20;
        else
            image->leftExtra = para.leftMargin / 20;
    };
    SideMargins next;
    // An image before any text stands at the top, beside the first line.
    if (ImageTag* first = m_images; first != nullptr && first->atStart) {
        place(first, 0, 0);
        if (first->height > 0)
            next.take(*first);
    }
    int32_t height = 0;
    int32_t chars = 0;
    for (int32_t index = 0; index < m_lineCount; index++) {
        mutableLine(index).setImageMargins(next.left, next.right);
        wrapLine(index, average, legacy);
        const ELine& l = lineMetrics(index);
        const int32_t before = chars;
        chars += l.length();
        height += l.height();
        const bool last = index == m_lineCount - 1;
        for (ImageTag* image = m_images; image != nullptr; image = image->next) {
            const bool inLine = image->position >= before && (image->position < chars || last);
            if (image->placement != ImageTag::kNotPlaced || !inLine || (image->atStart && image == m_images))
                continue;
            int32_t top = height;
            bool waits = false;
            if (stacks) {
                for (ImageTag* other = m_images; other != nullptr; other = other->next) {
                    if (other == image || other->placement == ImageTag::kNotPlaced ||
                        other->alignRight != image->alignRight)
                        continue;
                    waits = true;
                    top = std::max(top, saturatedSum(other->top, toDevice(boxHeightTwips(*other), true)));
                }
            }
            place(image, index, top);
            if (waits)
                image->placement = ImageTag::kWaiting;
        }
        next = SideMargins();
        for (ImageTag* image = m_images; image != nullptr; image = image->next) {
            if (image->placement == ImageTag::kWaiting && height >= image->top)
                image->placement = ImageTag::kPlaced;
            if (image->placement != ImageTag::kPlaced || image->height <= 0)
                continue;
            if (height < saturatedSum(image->top, toDevice(boxHeightTwips(*image), true)))
                next.take(*image);
            else
                image->placement = ImageTag::kNotPlaced;
        }
    }
    // The objects follow the layout; those still to be made wait for
    // placeImages, as making them may run script.
    for (ImageTag* image = m_images; image != nullptr; image = image->next) {
        if (image->content != nullptr) {
            placeImageX(image);
            placeImageY(image, 0);
        }
    }
}

void RichEdit::placeImages() {
    bool sizeLearned = false;
    for (ImageTag* image = m_images; image != nullptr; image = image->next) {
        if (image->content == nullptr) {
            const bool hadSize = image->hasSize();
            loadImage(image);
            sizeLearned |= !hadSize && image->hasSize();
        }
        if (image->content != nullptr) {
            placeImageX(image);
            placeImageY(image, 0);
        }
    }
    // A symbol that brought its own size needs room the text did not leave.
    if (sizeLearned) {
        for (int32_t i = 0; i < m_lineCount; i++)
            mutableLine(i).setImageMargins(0, 0);
        rewrapFrom(0, 0);
    }
}

ImageTag* RichEdit::imageAtPoint(SPOINT point, bool convertPoint) {
    if (m_images == nullptr)
        return nullptr;
    if (convertPoint)
        point = layoutPointOf(point.x, point.y);
    const int32_t scrolled = scrolledHeight();
    for (ImageTag* image = m_images; image != nullptr; image = image->next) {
        const int64_t width = toDevice(boxWidthTwips(*image), false);
        const int64_t height = toDevice(boxHeightTwips(*image), true);
        const int64_t left = image->alignRight ? m_viewRect.xmax - width : m_viewRect.xmin;
        const int64_t top = int64_t(m_viewRect.ymin) + image->top - scrolled;
        if (point.x > left && point.x < left + width && point.y > top && point.y < top + height)
            return image;
    }
    return nullptr;
}

void RichEdit::removeImagesInRange(int32_t from, int32_t to) {
    TXgc::GCMember<ImageTag>* link = &m_images;
    while (ImageTag* image = *link) {
        if (image->position >= from && image->position < to) {
            removeImageObjects(image);
            *link = image->next.get();
            continue;
        }
        if (image->position >= to)
            image->position -= to - from;
        link = &image->next;
    }
}

void RichEdit::clearImages() {
    for (ImageTag* image = m_images; image != nullptr; image = image->next)
        removeImageObjects(image);
    m_images = nullptr;
}

void RichEdit::onImageLoaded(SObject* object, double naturalWidth, double naturalHeight) {
    if (object == nullptr)
        return;
    ImageTag* image = m_images;
    while (image != nullptr && !(image->isImageFile && image->id == object->name()))
        image = image->next;
    if (image == nullptr)
        return;
    image->content = object;
    image->sized = true;
    const bool tagGaveSize = image->width > 0 && image->height > 0;
    if (object->scriptObject() == nullptr)
        outlineLoadedImage(object, tagGaveSize ? image->width : naturalWidth,
                           tagGaveSize ? image->height : naturalHeight);
    if (tagGaveSize) {
        // The box stays; the content is scaled into it (a content of no
        // size stays as it is).
        createImageMask(image);
        scaleImageContent(image, naturalWidth, naturalHeight);
        return;
    }
    image->width = int32_t(std::clamp(naturalWidth, 0.0, double(INT32_MAX / 40)));
    image->height = int32_t(std::clamp(naturalHeight, 0.0, double(INT32_MAX / 40)));
    m_boundsValid = false;
    computeAutoSizeBounds();
    createImageMask(image);
    for (int32_t i = 0; i < m_lineCount; i++)
        mutableLine(i).setImageMargins(0, 0);
    rewrapFrom(0, 0);
    if (m_scrollV > maxScrollV())
        m_scrollV = maxScrollV();
    raiseChange();
    if (m_object != nullptr)
        m_object->setDirty(SObject::kNeedsRedraw);
    if (m_autoSize != kAutoSizeNone)
        m_needsRedraw = true;
}

void RichEdit::drawImageMask(SObject* mask, bool hairline) {
    int32_t width = int32_t(std::clamp<int64_t>(int64_t(m_bounds.xmax) - m_bounds.xmin, 0, INT32_MAX));
    int32_t height =
        int32_t(std::clamp<int64_t>(int64_t(m_bounds.ymax) - m_bounds.ymin - kMaskHeightCut, 0, INT32_MAX));
    if (hairline) {
        // Script drew it in whole pixels.
        width -= width % 20;
        height -= height % 20;
    }
    DrawingCommandBuffer& drawing = mask->ensureGraphics();
    drawing.clear(mask);
    drawing.beginFill(kMaskColour, kOpaquePercent, false);
    if (hairline)
        drawing.lineStyle(0, kMaskColour, kOpaquePercent, false, 0, 0);
    drawing.moveTo(0, 0, 0);
    drawing.lineTo(width, 0, 1);
    drawing.lineTo(width, height, 1);
    drawing.lineTo(0, height, 1);
    drawing.lineTo(0, 0, 1);
    drawing.endFill();
    mask->setDirty(SObject::kNeedsRedraw);
}

void RichEdit::refreshImagesForView() {
    for (ImageTag* image = m_images; image != nullptr; image = image->next) {
        if (image->content == nullptr)
            continue;
        placeImageX(image);
        placeImageY(image, 0);
        SObject* mask = image->holder;
        if (mask == nullptr || mask == image->content.get() || !image->hasSize())
            continue;
        moveImageNode(mask, false, m_bounds.xmin / 20);
        moveImageNode(mask, true, m_bounds.ymin / 20);
        drawImageMask(mask, mask->scriptObject() != nullptr);
    }
}
