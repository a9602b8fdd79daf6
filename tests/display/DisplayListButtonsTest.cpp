// The pointer's button state machine: transitions and the states shown on
// press, drag off, release outside, menu buttons and disabled buttons.
#include <gtest/gtest.h>

#include <vector>

#include "content/SCharacter.h"
#include "content/ScriptPlayer.h"
#include "display/DisplayList.h"
#include "display/SObject.h"
#include "tests/display/support/DisplayTreeFixture.h"

namespace {

using display_testing::DisplayTreeTest;

class DisplayListButtonsTest : public DisplayTreeTest {
protected:
    static SObject* placeButton(CorePlayer& player, DisplayList& list, uint16_t id, bool trackAsMenu) {
        ScriptPlayer* content = contentOfVersion(player, 10, false);
        SCharacter* character = content->createCharacter(id);
        character->setKind(SCharacter::kButton);
        character->trackAsMenu = trackAsMenu ? 1 : 0;
        SObject* node = list.placeObject(list.root(), placeOf(character, id));
        node->setThread(content);
        return node;
    }
};

TEST_F(DisplayListButtonsTest, PressDragOffAndReleaseOutsideRunTheirTransitionsAndShowOverWhileOutDown) {
    withDisplayList([](CorePlayer& player, DisplayList& list) {
        SObject* button = placeButton(player, list, 1, false);
        const struct {
            SObject* under;
            bool pressed;
            int32_t transition;
            int32_t shown;
        } steps[] = {
            {button, false, DisplayList::kIdleToOver, 2},     {button, true, DisplayList::kOverToDown, 3},
            {nullptr, true, DisplayList::kDownToOutDown, 4},  {nullptr, true, -1, 4},
            {button, true, DisplayList::kOutDownToDown, 3},   {nullptr, true, DisplayList::kDownToOutDown, 4},
            {nullptr, false, DisplayList::kOutDownToIdle, 1},
        };
        int i = 0;
        for (const auto& step : steps) {
            EXPECT_EQ(list.trackButton(step.under, step.pressed, false), step.transition) << "step " << i;
            EXPECT_EQ(button->buttonState(), step.shown) << "step " << i;
            i++;
        }
    });
}

TEST_F(DisplayListButtonsTest, AMenuButtonPressedElsewhereGoesStraightDownAndLeavingItLetsTheNextOneIn) {
    withDisplayList([](CorePlayer& player, DisplayList& list) {
        SObject* first = placeButton(player, list, 1, true);
        SObject* second = placeButton(player, list, 2, true);
        EXPECT_EQ(list.trackButton(first, true, false), DisplayList::kIdleToDownMenu);
        EXPECT_EQ(first->buttonState(), 3);
        // Moving on to the other menu button: the first goes up, the second
        // down in the same step.
        EXPECT_EQ(list.trackButton(second, true, false), DisplayList::kDownToIdleMenu);
        EXPECT_EQ(first->buttonState(), 1);
        EXPECT_EQ(second->buttonState(), 3);
        // A plain button pressed elsewhere does not start.
        SObject* plain = placeButton(player, list, 3, false);
        EXPECT_EQ(list.trackButton(nullptr, false, false), DisplayList::kDownToIdleMenu);
        EXPECT_EQ(list.trackButton(plain, true, false), -1);
    });
}

TEST_F(DisplayListButtonsTest, ADisabledButtonStaysUpAndTheSameStateIsNotShownAgainUnlessForced) {
    withDisplayList([](CorePlayer& player, DisplayList& list) {
        SObject* button = placeButton(player, list, 1, false);
        button->setLegacyFlag(SObject::kEnabled, false);
        list.trackButton(button, false, false);
        EXPECT_EQ(button->buttonState(), 1);
        EXPECT_EQ(list.trackButton(button, true, false), -1);
        list.setButtonState(button, 2, false);
        button->setButtonStateBits(0);
        list.setButtonState(button, 0, false);
        EXPECT_EQ(button->buttonState(), 0);
        list.setButtonState(button, 0, true);
        EXPECT_EQ(button->buttonState(), 0);
    });
}

}  // namespace
