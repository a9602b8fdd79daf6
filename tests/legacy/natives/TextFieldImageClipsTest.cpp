// Inline images of a legacy text field: an exported symbol placed as a clip
// under the field, an image file's empty clip that a URL request loads
// into (a movie, or a JPEG, PNG or GIF file wrapped as one), the masks
// beside them, the size that loaded content reports with the field's
// "onChanged", and the clips leaving with their placeholders.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/ContentFonts.h"
#include "content/SCharacter.h"
#include "content/ScriptPlayer.h"
#include "content/ScriptThread.h"
#include "display/DisplayList.h"
#include "display/SObject.h"
#include "display/StageCamera.h"
#include "display/SObjectAuxiliaryData.h"
#include "legacy/DisplayPropertyIndex.h"
#include "legacy/natives/NativeDispatchers.h"
#include "net/SecurityContext.h"
#include "net/SecurityContextTable.h"
#include "player/ActionList.h"
#include "player/legacy/ClipActionList.h"
#include "player/view/View.h"
#include "player/url/URLRequest.h"
#include "tests/content/images/ImageTestBytes.h"
#include "tests/content/images/JpegTestBytes.h"
#include "tests/display/support/HeadlessViewClient.h"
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

        // A JPEG is requested into its clip as a movie is.
        field->setText("<img src=\"photo.jpg\" width=\"20\" height=\"20\">text", true);
        ASSERT_NE(imagesOf(field).at(0)->content.get(), nullptr);
        EXPECT_EQ(player.firstQueuedUrlRequest(), request);
        ASSERT_NE(request->next, nullptr);
        EXPECT_STREQ(request->next->url, "photo.jpg");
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

// The "onChanged" handler calls queued for the field's timeline.
int queuedHandlerCalls(CorePlayer& player, RichEdit* field, int32_t handler) {
    int count = 0;
    for (ActionRecord* record = player.actionQueue(ClipActionList::kNormalQueue)->head(); record != nullptr;
         record = record->next) {
        if (record->eventIndex == handler && record->target.get() == field->displayObject()->thread())
            count++;
    }
    return count;
}

int queuedOnChanged(CorePlayer& player, RichEdit* field) {
    return queuedHandlerCalls(player, field, 19);
}

// A 4 × 2 PNG, a 16 × 16 JPEG and a 2 × 2 GIF, all of one colour; an
// "empty" GIF has a screen 0 pixels wide and no image.
Bytes imageFile(const std::string& kind) {
    if (kind == "empty")
        return GifBytes(0, 2, 0, {0xE02020, 0x20E020}).trailer().bytes;
    if (kind == "png") {
        Bytes rows;
        for (int y = 0; y < 2; y++) {
            rows.push_back(0);
            for (int x = 0; x < 4; x++)
                rows.insert(rows.end(), {0xE0, 0x20, 0x20});
        }
        return PngBytes().header(4, 2, 8, 2).imageData(rows).end().bytes;
    }
    if (kind == "jpg") {
        JpegTestImage jpeg;
        jpeg.fill({0xE0, 0x20, 0x20});
        return jpeg.encode();
    }
    return GifBytes(2, 2, 0, {0xE02020, 0x20E020}).image(0, 0, 2, 2, 2, {4, 0, 0, 0, 0, 5}).trailer().bytes;
}

TEST_F(TextFieldImageClipsTest, AnImageFileLoadsAsAShapeFilledWithItsBitmapAndSizesTheImage) {
    const struct {
        const char* kind;
        const char* extension;
        const char* size;  // the tag's size attributes
        int32_t natural, naturalHeight;
        int32_t width, height;
        double xScale, yScale;
        int changes;  // "onChanged" calls queued by the late size
    } cases[] = {
        {"png", "png", "", 4, 2, 4, 2, 100, 100, 1},
        {"jpg", "jpg", " width=\"32\" height=\"8\"", 16, 16, 32, 8, 200, 50, 0},
        {"gif", "gif", "", 2, 2, 2, 2, 100, 100, 1},
        // No width: the box stays, and only the height is scaled (no
        // division by 0).
        {"empty", "gif", " width=\"20\" height=\"20\"", 0, 2, 20, 20, 100, 1000, 0},
    };
    for (const auto& c : cases) {
        withNatives(8, [&](CorePlayer& player) {
            SCOPED_TRACE(c.kind);
            RichEdit* field = legacyField(player);
            ASSERT_NE(field, nullptr);
            const std::string html =
                std::string("<img src=\"pic.") + c.extension + "\" id=\"p\"" + c.size + ">" + words(40);
            field->setText(html.c_str(), true);
            ImageTag* image = imagesOf(field).at(0);
            URLRequest* request = player.firstQueuedUrlRequest();
            ASSERT_NE(request, nullptr);
            EXPECT_EQ(std::string(request->url), std::string("pic.") + c.extension);
            ScriptPlayer* loaded = player.newContentForClip(image->content->thread());
            ASSERT_NE(loaded, nullptr);
            const Bytes file = imageFile(c.kind);
            loaded->sniffContentKind(file.data(), int32_t(file.size()), true);
            loaded->streamStateChanged();

            // The image takes the wrapped movie's stage, its pixels in twips.
            SObject* shown = loaded->rootNode();
            ASSERT_NE(shown, nullptr);
            EXPECT_EQ(loaded->stageRect().xmax, c.natural * 20);
            EXPECT_EQ(loaded->stageRect().ymax, c.naturalHeight * 20);
            EXPECT_EQ(image->content.get(), shown);
            EXPECT_TRUE(image->sized);
            EXPECT_EQ(image->width, c.width);
            EXPECT_EQ(image->height, c.height);
            EXPECT_DOUBLE_EQ(player.getNodeProperty(shown, kPropertyXScale), c.xScale);
            EXPECT_DOUBLE_EQ(player.getNodeProperty(shown, kPropertyYScale), c.yScale);
            EXPECT_EQ(field->line(0).imageMarginLeft(), (c.width + 16) * 20);
            EXPECT_EQ(queuedOnChanged(player, field), c.changes);

            // Its frame places a rectangle at the clip's origin, filled with
            // the file's bitmap at a pixel a 20 twips.
            ASSERT_EQ(loaded->seekFrame(0, false) >= 0, true);
            SObject* shape = shown->firstChild();
            ASSERT_NE(shape, nullptr);
            EXPECT_EQ(shape->depth(), 1);
            EXPECT_EQ(shape->characterKind(), SCharacter::kShape);
            EXPECT_EQ(shape->matrix().tx, 0);
            EXPECT_EQ(shape->matrix().ty, 0);
            const SRECT bounds = shape->character()->bounds;
            EXPECT_EQ(bounds.xmin, 0);
            EXPECT_EQ(bounds.xmax, c.natural * 20);
            EXPECT_EQ(bounds.ymin, 0);
            EXPECT_EQ(bounds.ymax, c.naturalHeight * 20);
            SCharacter* bitmap = loaded->findCharacter(1);
            ASSERT_NE(bitmap, nullptr);
            EXPECT_EQ(bitmap->kind(), SCharacter::kBitmap);
        });
    }
}

TEST_F(TextFieldImageClipsTest, AnImageWiderThanASwfRectangleHoldsIsNotShown) {
    withNatives(8, [](CorePlayer& player) {
        RichEdit* field = legacyField(player);
        ASSERT_NE(field, nullptr);
        field->setText("<img src=\"wide.png\" id=\"p\">text", true);
        ImageTag* image = imagesOf(field).at(0);
        ScriptPlayer* loaded = player.newContentForClip(image->content->thread());
        ASSERT_NE(loaded, nullptr);
        // 60,000,000 pixels are 1.2e9 twips: past the 31 bits of a RECT
        // field. Only the header counts.
        const Bytes file = PngBytes().header(60000000, 1, 8, 0).end().bytes;
        const SRECT before = loaded->stageRect();
        loaded->sniffContentKind(file.data(), int32_t(file.size()), true);
        loaded->streamStateChanged();
        EXPECT_EQ(loaded->stageRect().xmax, before.xmax) << "no header was read";
        EXPECT_EQ(loaded->stageRect().ymax, before.ymax);
        EXPECT_FALSE(image->sized);
    });
}

TEST_F(TextFieldImageClipsTest, ALoadedPngShowsInItsBoxBesideTheText) {
    withNatives(8, [](CorePlayer& player) {
        constexpr int32_t kWidth = 160;
        constexpr int32_t kHeight = 100;
        DisplayList& list = *player.displayList();
        list.setBackgroundColor(0xFFFFFF, -1);
        list.setStageRect({0, kWidth * 20, 0, kHeight * 20});
        list.setCamera({0, kWidth * 20, 0, kHeight * 20}, {0, kWidth, 0, kHeight}, 2, StageCamera::kShowAll);
        display_testing::HeadlessViewClient client(kWidth, kHeight);
        coreplayer::View view(&list, &client);
        RichEdit* field = legacyField(player);
        ASSERT_NE(field, nullptr);
        // The 4 × 2 file shown in an 8 × 4 box: twice its size.
        field->setText("<img src=\"pic.png\" id=\"p\" width=\"8\" height=\"4\">", true);
        ImageTag* image = imagesOf(field).at(0);
        ScriptPlayer* loaded = player.newContentForClip(image->content->thread());
        ASSERT_NE(loaded, nullptr);
        const Bytes file = imageFile("png");
        loaded->sniffContentKind(file.data(), int32_t(file.size()), true);
        loaded->streamStateChanged();
        loaded->seekFrame(0, false);
        list.render();

        // The field stands at (10, 20); the box lies its 8-pixel spaces in.
        const PixelCanvas& pixels = client.lastContext->pixels();
        const struct {
            int32_t x, y;
            bool red;
        } probes[] = {{18, 28, true}, {25, 31, true}, {17, 28, false}, {26, 28, false}, {18, 32, false}};
        for (const auto& p : probes) {
            const uint32_t pixel = pixels.pixel32(p.x, p.y) & 0xFFFFFF;
            EXPECT_EQ(pixel == 0xE02020, p.red) << p.x << ", " << p.y << ": " << std::hex << pixel;
        }
    });
}

TEST_F(TextFieldImageClipsTest, TypingAndCommittingInALegacyFieldQueueOnChanged) {
    withNatives(8, [](CorePlayer& player) {
        RichEdit* field = legacyField(player);
        ASSERT_NE(field, nullptr);
        field->setFlags(field->flags() & ~RichEdit::kReadOnly);
        field->setText("abc", false);
        EXPECT_EQ(queuedOnChanged(player, field), 0) << "setting the text is not a change by the user";
        const uint16_t typed[] = {'x'};
        field->typeText(typed, 1);
        EXPECT_EQ(queuedOnChanged(player, field), 1);
        const uint16_t marked[] = {'y', 'z'};
        field->setComposition(marked, 2, 0, 2);
        field->insertFromTextInput(marked, 1);
        EXPECT_EQ(queuedOnChanged(player, field), 2);
    });
}

// A scroll queues "onScroller" once: later scrolls find it waiting until
// the queue has run.
TEST_F(TextFieldImageClipsTest, ScrollingALegacyFieldQueuesOneOnScroller) {
    withNatives(8, [](CorePlayer& player) {
        RichEdit* field = legacyField(player);
        ASSERT_NE(field, nullptr);
        std::string text;
        for (int line = 0; line < 40; line++)
            text += "line " + std::to_string(line) + "<br>";
        field->setText(text.c_str(), true);
        ASSERT_GT(field->maxScrollV(), 3);
        player.actionQueue(ClipActionList::kNormalQueue)->clear();
        field->setScrollV(2);
        EXPECT_EQ(queuedHandlerCalls(player, field, 20), 1);
        field->setScrollV(3);
        EXPECT_EQ(queuedHandlerCalls(player, field, 20), 1);
        player.actionQueue(ClipActionList::kNormalQueue)->clear();
        field->setScrollV(3);
        EXPECT_EQ(queuedHandlerCalls(player, field, 20), 0) << "no change, nothing queued";
        field->setScrollV(1);
        EXPECT_EQ(queuedHandlerCalls(player, field, 20), 1);
    });
}

}  // namespace field_image_clips
}  // namespace natives_testing
