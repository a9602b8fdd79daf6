// Text fields in whole frames: the render pass draws a field's background
// and border with its text, inside the clip layers over it.
#include <gtest/gtest.h>

#include <memory>

#include "display/SObject.h"
#include "player/view/View.h"
#include "tests/display/support/DisplayTreeFixture.h"
#include "tests/display/support/HeadlessViewClient.h"
#include "tests/display/support/TileScene.h"
#include "tests/text/field/draw/TextDrawScene.h"
#include "text/field/RichEdit.h"

namespace text_testing {
namespace {

using display_testing::DisplayTreeTest;

class TextFieldFrameTest : public DisplayTreeTest {};

constexpr int32_t kFrameSide = 32;
constexpr uint32_t kFrameGreen = 0xFF00FF00;
constexpr uint32_t kFrameRed = 0xFFFF0000;
constexpr uint32_t kFrameWhite = 0xFFFFFFFF;

TEST_F(TextFieldFrameTest, AFieldsBoxDrawsInTheFrameInsideItsClipLayer) {
    for (bool clipped : {false, true}) {
        withDisplayList([&](CorePlayer& player, DisplayList& list) {
            list.setBackgroundColor(0xFFFFFF, -1);
            list.setStageRect({0, kFrameSide * 20, 0, kFrameSide * 20});
            list.setCamera({0, kFrameSide * 20, 0, kFrameSide * 20}, {0, kFrameSide, 0, kFrameSide}, 1,
                           StageCamera::kShowAll);
            display_testing::SceneContent shapes(player, 10);
            if (clipped) {
                // Masks the left half of the stage, over depths 2..5.
                SObject* layer = shapes.place(list, list.root(), shapes.rect(1, 0, 0, 320, 640, 0xFF000000), 1);
                layer->setClipDepth(5);
            }
            TextDrawScene scene(player, list, 10, kFrameSide, kFrameSide);
            EditTextSpec spec;
            spec.flags = kEditHasFont | kEditUseOutlines;
            spec.bounds = {0, 480, 0, 400};
            SObject* node = scene.place(scene.defineEditText(7, spec), 2);
            node->setRenderSurface(list.root()->renderSurface());
            RichEdit* field = scene.field(node);
            field->setBorderColor(kFrameRed);
            field->setBackgroundColor(kFrameGreen);
            field->setFlags(field->flags() | RichEdit::kBorder | RichEdit::kBackground);

            display_testing::HeadlessViewClient client(kFrameSide, kFrameSide);
            coreplayer::View view(&list, &client);
            list.render();
            const PixelCanvas& pixels = client.lastContext->pixels();
            EXPECT_EQ(pixels.pixel32(0, 0), kFrameRed) << "the border, clipped " << clipped;
            EXPECT_EQ(pixels.pixel32(5, 5), kFrameGreen) << "the background, clipped " << clipped;
            EXPECT_EQ(pixels.pixel32(20, 5), clipped ? kFrameWhite : kFrameGreen)
                << "right of the clip layer, clipped " << clipped;
            EXPECT_EQ(pixels.pixel32(28, 5), kFrameWhite) << "outside the field";
            node->setRenderSurface(nullptr);
        });
    }
}

}  // namespace
}  // namespace text_testing
