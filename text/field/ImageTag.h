// ImageTag: one inline image of an HTML text field, made by an img element.
// It keeps what the tag said (source, size, alignment, spacing, id, the
// link around it), where its placeholder character sits in the text, where
// the layout placed it beside the lines, and the display nodes that show
// it: the content (a symbol's object or the Loader of a URL) and the mask
// that clips the content to the field. The field keeps its images in text
// order as a list of these records.
#pragma once

#include <cstdint>
#include <string>

#include "memory/GCMember.h"
#include "memory/GCObject.h"
#include "player/util/ZarvoString.h"

class SObject;

namespace TXgc {
class GC;
}

class ImageTag : public TXgc::GCObject {
public:
    enum Placement : int32_t { kNotPlaced = 0, kWaiting = 1, kPlaced = 2 };
    static constexpr int32_t kDefaultSpace = 8;

    static ImageTag* create(TXgc::GC* gc);
    ImageTag(const ImageTag&) = delete;
    ImageTag& operator=(const ImageTag&) = delete;

    // Whether a source names a file to load by URL (an image or a SWF by
    // its extension) rather than a library symbol.
    static bool namesImageFile(const char* src);

    // The horizontal room the image takes beside the lines, in twips: its
    // width, its space on both sides and the paragraph margin it stands in.
    int32_t marginTwips() const;
    bool hasSize() const { return width > 0 && height > 0; }

    // The placeholder character's position in the text.
    int32_t position = 0;
    ZarvoString src;
    // Load by URL; else src names a symbol's class.
    bool isImageFile = false;
    // The loaded content reported its size.
    bool sized = false;
    // Pixels: from the tag, else from the content.
    int32_t width = 0;
    int32_t height = 0;
    ZarvoString alt;
    // The link of the text around the image (null when none).
    ZarvoString url;
    ZarvoString target;
    bool alignRight = false;
    int32_t hspace = kDefaultSpace;
    int32_t vspace = kDefaultSpace;
    bool checkPolicyFile = false;
    // Layout units from the text's top.
    int32_t top = 0;
    int32_t placement = kNotPlaced;
    // Pixels: the paragraph margin on the image's side when it was placed.
    int32_t leftExtra = 0;
    int32_t rightExtra = 0;
    // The display node that shows the image, and the mask that clips it.
    TXgc::GCMember<SObject> content;
    TXgc::GCMember<SObject> holder;
    // The img element came before any text or other image.
    bool atStart = false;
    TXgc::GCMember<ImageTag> next;
    // The name of the content's object; empty until given or taken from it.
    std::string id;

private:
    ImageTag() = default;
};
