// Inline images of a legacy text field: an exported symbol placed as a clip
// under the field, an image file's empty clip that a URL request loads
// into, the masks beside them, the size that loaded content reports, and
// the clips leaving with their placeholders.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/ContentFonts.h"
#include "content/SCharacter.h"
#include "content/ScriptPlayer.h"
#include "content/ScriptThread.h"
#include "display/SObject.h"
#include "display/SObjectAuxiliaryData.h"
#include "legacy/DisplayPropertyIndex.h"
#include "legacy/natives/NativeDispatchers.h"
#include "net/SecurityContext.h"
#include "net/SecurityContextTable.h"
#include "player/url/URLRequest.h"
#include "tests/legacy/natives/NativeCallTestSupport.h"
#include "tests/legacy/natives/NativeTestSupport.h"
#include "text/field/ELine.h"
#include "text/field/ImageTag.h"
#include "text/field/RichEdit.h"
#include "tools/swfgen/SwfFileWriter.h"
#include "tools/swfgen/SwfTimelineWriter.h"

namespace natives_testing {
namespace field_image_clips {

using legacy_testing::numberOf;
using legacy_testing::stringOf;
using TextFieldImageClipsTest = NativeTest;

constexpr intptr_t kCreateTextField = 200;

// A multiline, wrapping HTML field of 300 × 200 pixels at (10, 20) in the
// root clip of a remote movie (the application's content shows no images).
RichEdit* legacyField(CorePlayer& player) {
    SecurityContextTable& contexts = player.securityContexts();
    player.rootPlayer()->setSecurityContext(SecurityContext::create(
        player.gc(), contexts.newSandboxDomain(player.gc(), SecurityContext::kRemote, nullptr)));
    ScriptAtom textField;
    player.makeNativeFunction(104, 0, true, &textField);
    player.getGlobalObject(true)->setMemberByName("TextField", textField, 0);
    ScriptAtom root;
    root.setMovieClip(player.rootPlayer());
    const ScriptAtom field =
        legacy_testing::callNative(player, &TextFieldNatives::dispatch, kCreateTextField, root,
                                   {stringOf(player, "story"), numberOf(player, 1), numberOf(player, 10),
                                    numberOf(player, 20), numberOf(player, 300), numberOf(player, 200)})
            .result;
    if (!field.isMovieClip())
        return nullptr;
    RichEdit* edit = RichEdit::forNode(field.getScriptThread()->rootNode());
    edit->setFlags(edit->flags() | RichEdit::kHtml | RichEdit::kMultiline | RichEdit::kWordWrap);
    return edit;
}

// A 30 × 20 pixel shape exported as "dot".
SCharacter* exportDot(CorePlayer& player) {
    SCharacter* shape = SCharacter::create(player.rootPlayer(), 70, SCharacter::kShape, 2);
    shape->bounds = SRECT{0, 600, 0, 400};
    shape->edgeBounds = shape->bounds;
    player.rootPlayer()->fonts().addExport("dot", shape);
    return shape;
}

// An empty SWF 8 movie of one frame on a 50 × 25 pixel stage.
std::vector<uint8_t> fiftyByTwentyFiveMovie() {
    SwfGen::SwfTimelineWriter timeline;
    timeline.showFrame();
    timeline.end();
    SwfGen::SwfHeader header;
    header.version = 8;
    header.frameSize = {0, 1000, 0, 500};
    return SwfGen::writeSwfFile(header, timeline.tags(), SwfGen::SwfCompression::None);
}

std::vector<ImageTag*> imagesOf(RichEdit* field) {
    std::vector<ImageTag*> images;
    for (ImageTag* image = field->firstImageTag(); image != nullptr; image = image->next)
        images.push_back(image);
    return images;
}

int childCount(SObject* node) {
    int count = 0;
    for (SObject* child = node->firstChild(); child != nullptr; child = child->nextSibling())
        count++;
    return count;
}

std::string words(int count) {
    std::string text;
    for (int i = 0; i < count; i++)
        text += "word ";
    return text;
}

TEST_F(TextFieldImageClipsTest, ASymbolAndAnImageFileBecomeMaskedClipsUnderTheField) {
    withNatives(8, [](CorePlayer& player) {
        SCharacter* dot = exportDot(player);
        RichEdit* field = legacyField(player);
        ASSERT_NE(field, nullptr);
        SObject* node = field->displayObject();
        const std::string html = "<img src=\"dot\" id=\"d\">" + words(20) +
                                 "<img src=\"pic.swf\" id=\"p\" align=\"right\" width=\"40\" height=\"30\">" +
                                 words(20);
        field->setText(html.c_str(), true);
        const std::vector<ImageTag*> images = imagesOf(field);
        ASSERT_EQ(images.size(), 2u);

        // The symbol: its own size, at its spaces from the field's corner.
        ImageTag* symbol = images[0];
        ASSERT_NE(symbol->content.get(), nullptr);
        SObject* clip = symbol->content;
        EXPECT_EQ(clip->parent(), node);
        EXPECT_EQ(clip->character(), dot);
        EXPECT_EQ(clip->name(), "d");
        EXPECT_EQ(symbol->width, 30);
        EXPECT_EQ(symbol->height, 20);
        EXPECT_EQ(player.getNodeProperty(clip, kPropertyX), 8);
        EXPECT_EQ(player.getNodeProperty(clip, kPropertyY), 8);
        EXPECT_EQ(field->line(0).imageMarginLeft(), (30 + 16) * 20);
        // Its mask: 10000 depths above it, named after its depth, masking it.
        SObject* mask = symbol->holder;
        ASSERT_NE(mask, nullptr);
        EXPECT_EQ(mask->parent(), node);
        EXPECT_EQ(mask->depth(), clip->depth() + 10000);
        EXPECT_EQ(mask->name(), "clipper-o-Depth" + std::to_string(clip->depth()));
        EXPECT_TRUE(mask->hasFlag(SObject::kIsMask));
        EXPECT_EQ(clip->aux().maskPartner, mask);
        SRECT box;
        mask->getBounds(box, false, false);
        EXPECT_EQ(box.xmax - box.xmin, field->bounds().xmax - field->bounds().xmin);
        EXPECT_EQ(box.ymax - box.ymin, field->bounds().ymax - field->bounds().ymin - 60);

        // The image file: an empty clip, and a request that loads into it.
        ImageTag* file = images[1];
        ASSERT_NE(file->content.get(), nullptr);
        EXPECT_TRUE(file->isImageFile);
        EXPECT_EQ(file->content->character(), field->getImagePlaceholderCharacter());
        EXPECT_EQ(file->content->character()->id(), 65530);
        EXPECT_EQ(file->content->name(), "p");
        EXPECT_EQ(player.getNodeProperty(file->content, kPropertyX), 300 - 4 - 40 - 8);
        URLRequest* request = player.firstQueuedUrlRequest();
        ASSERT_NE(request, nullptr);
        EXPECT_STREQ(request->url, "pic.swf");
        ScriptObject* target = request->targetObject();
        ASSERT_NE(target, nullptr);
        EXPECT_EQ(target->getScriptThread()->rootNode(), file->content.get());
        EXPECT_EQ(request->context, player.rootPlayer()->securityContext());

        // Deleting a placeholder takes its clip and mask away.
        EXPECT_EQ(childCount(node), 4);
        field->deleteRange(symbol->position, symbol->position + 1);
        EXPECT_EQ(imagesOf(field).size(), 1u);
        EXPECT_EQ(childCount(node), 2);

        // A JPEG keeps its clip but is not requested: no legacy clip can
        // show one yet.
        field->setText("<img src=\"photo.jpg\" width=\"20\" height=\"20\">text", true);
        ASSERT_NE(imagesOf(field).at(0)->content.get(), nullptr);
        EXPECT_EQ(player.firstQueuedUrlRequest(), request);
        EXPECT_EQ(request->next, nullptr);
    });
}

TEST_F(TextFieldImageClipsTest, LoadedContentGivesItsSizeToTheImageItLoadedInto) {
    const struct {
        const char* size;  // the tag's size attributes
        int32_t width, height;
        double xScale, yScale;
        int32_t margin;  // of the first line
    } cases[] = {
        {"", 50, 25, 100, 100, (50 + 16) * 20},
        {" width=\"100\" height=\"50\"", 100, 50, 200, 200, (100 + 16) * 20},
    };
    for (const auto& c : cases) {
        withNatives(8, [&](CorePlayer& player) {
            RichEdit* field = legacyField(player);
            ASSERT_NE(field, nullptr);
            const std::string html = std::string("<img src=\"pic.swf\" id=\"p\"") + c.size + ">" + words(40);
            field->setText(html.c_str(), true);
            ImageTag* image = imagesOf(field).at(0);
            ScriptThread* clip = image->content->thread();
            ASSERT_NE(clip, nullptr);
            // The load replaces the clip's node by its content's, keeping
            // the name; once its header is read the content tells its
            // stage size.
            ScriptPlayer* loaded = player.newContentForClip(clip);
            ASSERT_NE(loaded, nullptr);
            SObject* shown = loaded->rootNode();
            ASSERT_EQ(shown->parent(), field->displayObject());
            const std::vector<uint8_t> movie = fiftyByTwentyFiveMovie();
            loaded->sniffContentKind(movie.data(), int32_t(movie.size()), true);
            SCOPED_TRACE(c.size);
            EXPECT_EQ(image->content.get(), shown);
            EXPECT_TRUE(image->sized);
            EXPECT_EQ(image->width, c.width);
            EXPECT_EQ(image->height, c.height);
            EXPECT_DOUBLE_EQ(player.getNodeProperty(shown, kPropertyXScale), c.xScale);
            EXPECT_DOUBLE_EQ(player.getNodeProperty(shown, kPropertyYScale), c.yScale);
            EXPECT_EQ(field->line(0).imageMarginLeft(), c.margin);
            EXPECT_NE(shown->graphics(), nullptr) << "a path around the box";
            EXPECT_NE(image->holder.get(), nullptr);
            EXPECT_EQ(shown->aux().maskPartner, image->holder.get());
        });
    }
}

}  // namespace field_image_clips
}  // namespace natives_testing
