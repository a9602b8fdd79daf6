// Attaching a bitmap record to a BitmapData: the object takes over the
// caller's reference; attaching the record it already holds keeps it and
// drops the caller's extra reference.
#include "PlayerLibraryConstants.h"
#include "display/bitmapdata/BitmapDataImpl.h"
#include "display/bitmapdata/BitmapDataObject.h"
#include "tests/player/script/PlayerScriptTestSupport.h"
#include "vm/objects/ClassClosure.h"

namespace player_script_testing {
namespace {

using BitmapAttachmentTest = PlayerScriptTest;

TEST_F(BitmapAttachmentTest, AttachingTheRecordAlreadyHeldKeepsItAndDropsTheExtraReference) {
    withToplevel(Debugger::kNone, [&](PlayerAvmCore& core, PlayerToplevel* toplevel) {
        const Raised error = raised(core, [&] {
            Nerith::ClassClosure* dataClass =
                toplevel->playerClass(PlayerScript::PlayerLibraryAbc::BitmapData::kClassId);
            Nerith::TaggedValue args[] = {dataClass->toValue(), core.intToValue(2), core.intToValue(2)};
            auto* data = static_cast<PlayerScript::BitmapDataObject*>(
                Nerith::scriptObjectOf(dataClass->construct(2, args)));
            BitmapDataImpl* impl = data->impl();
            const int32_t references = impl->refCount();
            impl->addRef(nullptr);
            data->setImpl(impl);
            EXPECT_EQ(data->impl(), impl);
            EXPECT_EQ(impl->refCount(), references);
            EXPECT_EQ(data->get_width(), 2) << "still usable";
        });
        EXPECT_EQ(error.name, "") << error.message;
    });
}

}  // namespace
}  // namespace player_script_testing
