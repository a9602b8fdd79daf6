// FilePromiseWrapper without a platform file promise: the wrapper keeps its
// promise and the code that made it, and every native takes anything and
// does nothing.
#include <climits>

#include "PlayerLibraryConstants.h"
#include "net/SecurityContext.h"
#include "net/url/UrlResolution.h"
#include "player/CorePlayer.h"
#include "player/script/FilePromiseWrapperObject.h"
#include "player/script/PlayerCodeContext.h"
#include "tests/player/script/PlayerScriptTestSupport.h"

namespace player_script_testing {
namespace {

namespace PromiseTestAbc = PlayerScript::PlayerLibraryAbc;
using PlayerScript::FilePromiseWrapperObject;

class FilePromiseWrapperTest : public PlayerScriptTest {};

TEST_F(FilePromiseWrapperTest, AWrapperRemembersItsCreatorAndItsNativesDoNothing) {
    withToplevel(Debugger::kAttached, [&](PlayerAvmCore& core, PlayerToplevel* toplevel) {
        Nerith::ClassClosure* cls = toplevel->playerClass(PromiseTestAbc::FilePromiseWrapper::kClassId);
        Nerith::TaggedValue argv[2] = {cls->toValue(), Nerith::kNullObjectValue};
        FilePromiseWrapperObject* made = nullptr;
        const Raised making = raised(core, [&] {
            made = static_cast<FilePromiseWrapperObject*>(Nerith::scriptObjectOf(cls->construct(1, argv)));
        });
        ASSERT_EQ(making.name, "") << making.id << " " << making.message;
        EXPECT_EQ(made->creatorContext(), nullptr) << "made outside any content's code";
        EXPECT_EQ(made->dataSource(), nullptr);
        EXPECT_EQ(made->dataStream(), nullptr);
        EXPECT_TRUE(
            Nerith::isNull(toplevel->getPublicProperty(made->toValue(), core.internCString("filePromise"))));
        const Raised calling = raised(core, [&] {
            made->nativeInitMethodClosures(nullptr, nullptr, nullptr, nullptr, nullptr);
            made->nativeOnDataSourceEvent(nullptr);
            made->nativeOnDataSourceProgress(-1, INT_MAX);
            made->nativeOnDataSourceIOError(nullptr, INT_MIN, nullptr);
            made->nativeOnDataSourceSecurityError(core.internCString(""), -5, nullptr);
            made->nativeOnHTTPStatus(999, nullptr);
        });
        EXPECT_EQ(calling.name, "");
        EXPECT_EQ(made->dataSource(), nullptr);
    });
}

}  // namespace
}  // namespace player_script_testing
