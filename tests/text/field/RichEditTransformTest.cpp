// The field-to-device matrix of a field on display nodes and the view
// rectangle it places.
#include <gtest/gtest.h>

#include "display/DisplayList.h"
#include "display/SObject.h"
#include "tests/text/support/TextFieldTestSupport.h"
#include "text/field/ELine.h"
#include "text/field/RichEdit.h"

namespace text_testing {
namespace {

using RichEditTransformTest = TextFieldTest;

TEST_F(RichEditTransformTest, AFieldOffTheStageMapsTwipsToPixels) {
    withMovie(10, [](CorePlayer& player, ScriptPlayer* movie) {
        RichEdit* field = makeField(player, movie, {.face = "Missing"});
        ASSERT_FALSE(field->usesEmbeddedFonts());
        EXPECT_FLOAT_EQ(float(field->textMatrix().getA()), 0.05f);
        EXPECT_FLOAT_EQ(float(field->deviceMatrix().getA()), 20.0f);
        // The bounds less 40 twips, in pixels.
        EXPECT_EQ(field->viewRect().xmin, 2);
        EXPECT_EQ(field->viewRect().xmax, 102);
        EXPECT_EQ(field->toDevice(100, false), 5);
        EXPECT_FALSE(field->updateTransform()) << "nothing changed";
    });
}

TEST_F(RichEditTransformTest, ScalingTheParentDropsTheMetricsAndMovingItDoesNot) {
    withMovie(10, [](CorePlayer& player, ScriptPlayer* movie) {
        RichEdit* field = makeField(player, movie);
        SObject* parent = movie->rootNode();
        ASSERT_NE(parent, nullptr);
        parent->addChild(field->displayObject());
        EXPECT_TRUE(field->updateTransform()) << "the field reached the stage";
        insertText(field, u"ab");
        ASSERT_TRUE(field->lineMetrics(0).metricsValid());

        MATRIX moved;
        moved.setTranslation(200, 100, MatrixForm::Float);
        parent->setMatrix(moved);
        EXPECT_TRUE(field->updateTransform());
        EXPECT_EQ(field->textMatrix().tx, 200);
        EXPECT_TRUE(field->line(0).metricsValid()) << "a moved field keeps its layout";

        MATRIX scaled;
        scaled.setFloatScale(2.0f, 2.0f);
        parent->setMatrix(scaled);
        EXPECT_TRUE(field->updateTransform());
        EXPECT_FALSE(field->line(0).metricsValid()) << "a scaled one measures again";
        EXPECT_FLOAT_EQ(float(field->deviceMatrix().getA()), 0.5f);
        // Embedded fonts lay out in the field's own twips.
        EXPECT_EQ(field->viewRect().xmin, kViewLeft);
        EXPECT_EQ(field->toDevice(100, false), 100);
    });
}

TEST_F(RichEditTransformTest, TheFixedPathScalesTheWholeLength) {
    withMovie(7, [](CorePlayer& player, ScriptPlayer* movie) {
        RichEdit* field = makeField(player, movie, {.face = "Missing"});
        // 1/20 in 16.16: 3276 x 40000 / 65536 = 1999 (not 40000 read as a
        // signed 16-bit -25536).
        EXPECT_EQ(field->toDevice(40000, false), 1999);
        EXPECT_EQ(field->toDevice(0, false), 0);
    });
}

}  // namespace
}  // namespace text_testing
