// Hyperlinks of styled text fields under the player's pointer: moves,
// presses and releases restyle the link under the pointer, and the field
// the pointer left gets its formats back.
#include <map>
#include <string>

#include "PlayerLibraryConstants.h"
#include "display/DisplayList.h"
#include "display/SObject.h"
#include "display/StageObject.h"
#include "legacy/TextFormatData.h"
#include "memory/GC.h"
#include "memory/GCWeakRef.h"
#include "player/CorePlayer.h"
#include "tests/memory/GCTestSupport.h"
#include "tests/player/input/PointerSceneSupport.h"
#include "tests/text/support/TextFieldTestSupport.h"
#include "text/field/RichEdit.h"
#include "text/field/TextFormatGlue.h"
#include "text/field/script/TextFieldObject.h"
#include "text/field/style/StyleSheetImpl.h"

namespace player_script_testing {
namespace {

constexpr int32_t kHoverGreen = 0x00FF00;
constexpr int32_t kActiveRed = 0xFF0000;

class HoverColourSheet final : public StyleSheetImpl {
public:
    static HoverColourSheet* create(TXgc::GC& gc) { return new (&gc, kAllocFlags) HoverColourSheet(); }
    const TextFormatData* lookup(const char* key) override {
        const auto found = m_styles.find(key);
        return found != m_styles.end() ? &found->second : nullptr;
    }

private:
    HoverColourSheet() {
        m_styles["A:hover"] = colour(kHoverGreen);
        m_styles["A:active"] = colour(kActiveRed);
    }
    static TextFormatData colour(int32_t rgb) {
        TextFormatData style;
        style.color = rgb;
        style.mark(TextFormatData::kColor, true);
        return style;
    }
    std::map<std::string, TextFormatData> m_styles;
};

class LinkHoverTest : public EventTest {
protected:
    // Defines the box font for the scene's fields; the sheet they take.
    static HoverColourSheet* boxFontAndSheet(PointerScene& pointer) {
        text_testing::defineFont(pointer.player.rootPlayer(),
                                 text_testing::fontTag(text_testing::boxFont(u"abcdef")),
                                 text_testing::kBoxFace);
        return HoverColourSheet::create(*pointer.player.gc());
    }
    // A styled field of the box font on the stage at the point, its link
    // on "cd" of "abcdef".
    static RichEdit* linkField(PointerScene& pointer, HoverColourSheet* sheet, SPOINT at) {
        auto* object = static_cast<PlayerScript::TextFieldObject*>(
            pointer.scene.newDisplayObject(PlayerScript::PlayerLibraryAbc::TextField::kClassId));
        RichEdit* field = object->field();
        field->setFlags(field->flags() | RichEdit::kUseOutlines);
        field->setStyleSheet(sheet);
        field->setText("<font face='Box'>ab<a href='u'>cd</a>ef</font>", true);
        object->node()->setTranslation(at.x, at.y);
        pointer.list->insertChildAt(object->node(), pointer.stage->node(), 99, true);
        return field;
    }
    // The stage point over the centre of a character of the field.
    static SPOINT overChar(RichEdit* field, int32_t index) {
        SRECT box;
        EXPECT_TRUE(field->getCharBoundaries(index, &box, false));
        return field->displayObject()->localToGlobal({(box.xmin + box.xmax) / 2, (box.ymin + box.ymax) / 2});
    }
    static int32_t colourOf(RichEdit* field, int32_t from, int32_t to) {
        TextFormatData data;
        collectRange(data, *field, from, to);
        return data.color;
    }
};

TEST_F(LinkHoverTest, ThePointerRestylesTheLinkUnderItAndGivesTheLeftFieldItsFormatsBack) {
    withEvents(Debugger::kNone, [](EventScene& scene) {
        PointerScene pointer(scene);
        HoverColourSheet* sheet = boxFontAndSheet(pointer);
        RichEdit* first = linkField(pointer, sheet, {4000, 4000});
        RichEdit* second = linkField(pointer, sheet, {4000, 6000});
        ASSERT_TRUE(first->usesEmbeddedFonts());
        const SPOINT overFirstLink = overChar(first, 3);
        const SPOINT overSecondLink = overChar(second, 2);
        const SPOINT overFirstPlain = overChar(first, 4);

        const struct {
            int32_t kind;
            SPOINT at;
            int32_t firstState;
            int32_t firstColour;  // of "cd"
            int32_t secondState;
            int32_t secondColour;
            bool redrawn;  // the first field
        } steps[] = {
            {CorePlayer::kMouseMove, overFirstLink, RichEdit::kLinkHover, kHoverGreen, RichEdit::kNoLink, 0,
             true},
            {CorePlayer::kMouseMove, overFirstLink, RichEdit::kLinkHover, kHoverGreen, RichEdit::kNoLink, 0,
             false},
            {CorePlayer::kMouseDown, overFirstLink, RichEdit::kLinkActive, kActiveRed, RichEdit::kNoLink, 0,
             true},
            {CorePlayer::kMouseUp, overFirstLink, RichEdit::kLinkHover, kHoverGreen, RichEdit::kNoLink, 0,
             true},
            {CorePlayer::kMouseMove, overFirstPlain, RichEdit::kNoLink, 0, RichEdit::kNoLink, 0, true},
            {CorePlayer::kMouseMove, overFirstLink, RichEdit::kLinkHover, kHoverGreen, RichEdit::kNoLink, 0,
             true},
            {CorePlayer::kMouseMove, overSecondLink, RichEdit::kNoLink, 0, RichEdit::kLinkHover, kHoverGreen,
             true},
            {CorePlayer::kMouseMove, kPointOnNothing, RichEdit::kNoLink, 0, RichEdit::kNoLink, 0, false},
        };
        int step = 0;
        for (const auto& s : steps) {
            first->displayObject()->setFlag(SObject::kNeedsRedraw, false);
            pointer.player.dispatchMouse(pointer.list, s.kind, s.at.x, s.at.y, 1);
            EXPECT_EQ(first->linkHoverState(), s.firstState) << "step " << step;
            EXPECT_EQ(colourOf(first, 2, 4), s.firstColour) << "step " << step;
            EXPECT_EQ(second->linkHoverState(), s.secondState) << "step " << step;
            EXPECT_EQ(colourOf(second, 2, 4), s.secondColour) << "step " << step;
            EXPECT_EQ(first->displayObject()->hasFlag(SObject::kNeedsRedraw), s.redrawn) << "step " << step;
            EXPECT_EQ(colourOf(first, 0, 2), 0) << "plain text keeps its colour, step " << step;
            step++;
        }
    });
}

// The hover knows the stage's styled fields between moves: a field that
// joins the stage, or takes a style sheet on it, after the pointer moved
// hovers all the same, and one taken off the stage hears no more moves
// until it is back.
TEST_F(LinkHoverTest, FieldsThatJoinTheStageOrTakeASheetBetweenMovesHover) {
    withEvents(Debugger::kNone, [](EventScene& scene) {
        PointerScene pointer(scene);
        HoverColourSheet* sheet = boxFontAndSheet(pointer);
        auto move = [&pointer](SPOINT at) {
            pointer.player.dispatchMouse(pointer.list, CorePlayer::kMouseMove, at.x, at.y, 1);
        };
        move(kPointOnNothing);
        RichEdit* joined = linkField(pointer, sheet, {4000, 4000});
        move(overChar(joined, 3));
        EXPECT_EQ(joined->linkHoverState(), RichEdit::kLinkHover);
        EXPECT_EQ(colourOf(joined, 2, 4), kHoverGreen);

        RichEdit* plain = linkField(pointer, nullptr, {4000, 6000});
        move(overChar(plain, 2));
        EXPECT_EQ(plain->linkHoverState(), RichEdit::kNoLink);
        EXPECT_EQ(joined->linkHoverState(), RichEdit::kNoLink);
        plain->setStyleSheet(sheet);
        move(overChar(plain, 3));
        EXPECT_EQ(plain->linkHoverState(), RichEdit::kLinkHover);
        EXPECT_EQ(colourOf(plain, 2, 4), kHoverGreen);

        SObject* plainNode = plain->displayObject();
        pointer.list->removeObject(plainNode, false);
        move(kPointOnNothing);
        EXPECT_EQ(plain->linkHoverState(), RichEdit::kLinkHover) << "off the stage";
        pointer.list->insertChildAt(plainNode, pointer.stage->node(), 99, true);
        move(kPointOnNothing);
        EXPECT_EQ(plain->linkHoverState(), RichEdit::kNoLink);
        EXPECT_EQ(colourOf(plain, 2, 4), 0);
    });
}

TEST_F(LinkHoverTest, AStyledFieldThatLeftTheStageIsCollectedBeforeAnyFurtherPointerEvent) {
    withEvents(Debugger::kNone, [](EventScene& scene) {
        PointerScene pointer(scene);
        HoverColourSheet* sheet = boxFontAndSheet(pointer);
        auto* root = new TXgc::testing::TestRoot<3>(scene.core.gc());
        root->slots[0] = scene.toplevel;
        root->slots[1] = scene.block.global;
        [&]() __attribute__((noinline)) {
            // A field of no script object: only the stage holds it.
            RichEdit* field = text_testing::makeField(pointer.player, pointer.player.rootPlayer());
            field->setStyleSheet(sheet);
            SObject* node = field->displayObject();
            node->setEditText(field);
            node->setFlag(SObject::kVisible, true);
            pointer.stage->node()->addChild(node);
            // The move finds the styled field; then it leaves the stage.
            pointer.player.dispatchMouse(pointer.list, CorePlayer::kMouseMove, kPointOnNothing.x,
                                         kPointOnNothing.y, 1);
            root->slots[2] = scene.core.gc()->getWeakRef(node);
            node->removeFromParent();
        }
        ();
        TXgc::testing::scrubStack();
        scene.core.gc()->collect(false);
        EXPECT_EQ(static_cast<TXgc::GCWeakRef*>(root->slots[2])->get(), nullptr);
        delete root;
    });
}

}  // namespace
}  // namespace player_script_testing
