// Sprite.soundTransform: the transform of the sprite's own timeline, which
// that timeline's sounds take; a sprite without a timeline keeps none.
#include "PlayerLibraryConstants.h"
#include "content/ScriptPlayer.h"
#include "content/StreamSound.h"
#include "display/DisplayObject.h"
#include "display/SObject.h"
#include "media/audio/script/SoundTransformObject.h"
#include "tests/player/script/events/EventTestSupport.h"

namespace player_script_testing {
namespace {

namespace SpriteSoundGlobals = EventsBlock::Script_DisplayPropertiesTest::Global::Name;
using PlayerScript::DisplayObject;
using PlayerScript::SoundTransformObject;

class SpriteSoundTransformTest : public EventTest {};

double volumeOf(Nerith::TaggedValue transform) {
    return static_cast<SoundTransformObject*>(Nerith::scriptObjectOf(transform))->get_volume();
}

TEST_F(SpriteSoundTransformTest, ASpriteHoldsItsOwnTimelinesTransform) {
    withEvents(Debugger::kNone, [](EventScene& scene) {
        SoundXform halfXform;
        halfXform.volume = 50;
        SoundTransformObject* half = SoundTransformObject::create(scene.toplevel, halfXform);
        scene.keep(half);

        DisplayObject* loose = scene.newDisplayObject(PlayerScript::PlayerLibraryAbc::Sprite::kClassId);
        const Nerith::TaggedValue read =
            scene.block.call(SpriteSoundGlobals::writeAndRead,
                             {loose->toValue(), scene.string("soundTransform"), half->toValue()});
        EXPECT_EQ(volumeOf(read), 1) << "no timeline of its own: the identity, nothing kept";
        const Raised raised =
            scene.raisedBy(SpriteSoundGlobals::writeAndRead,
                           {loose->toValue(), scene.string("soundTransform"), Nerith::kNullObjectValue});
        EXPECT_EQ(raised.name, "TypeError");
        EXPECT_EQ(raised.id, 2007);

        DisplayObject* timeline = scene.newDisplayObject(PlayerScript::PlayerLibraryAbc::Sprite::kClassId);
        ScriptPlayer* content = scene.block.content;
        timeline->node()->setThread(content);
        content->setRootNode(timeline->node());
        const Nerith::TaggedValue kept =
            scene.block.call(SpriteSoundGlobals::writeAndRead,
                             {timeline->toValue(), scene.string("soundTransform"), half->toValue()});
        EXPECT_EQ(volumeOf(kept), 0.5);
        ASSERT_NE(content->streamSound(), nullptr);
        EXPECT_EQ(content->streamSound()->transform.volume, 50);
        EXPECT_EQ(content->clipSoundTransform().volume, 50) << "what the timeline's sounds take";
    });
}

}  // namespace
}  // namespace player_script_testing
