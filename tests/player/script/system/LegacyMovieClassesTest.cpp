// The classes of legacy movies and of what this platform lacks: AVM1Movie
// (no legacy transport: its bridge calls end in 2014, and the transport's
// entry is called here as a transport would), Accessibility (no screen
// reader) and the display classes only the player makes.
#include <string>

#include "CoreLibraryConstants.h"
#include "PlayerLibraryConstants.h"
#include "content/ScriptPlayer.h"
#include "display/AVM1MovieObject.h"
#include "display/DisplayObjectContainer.h"
#include "display/SObject.h"
#include "player/script/PlayerToplevel.h"
#include "tests/player/script/system/SystemCallerSupport.h"
#include "vm/abc/PoolObject.h"
#include "vm/core/Toplevel.h"
#include "vm/errors/Exception.h"
#include "vm/exec/TryFrame.h"
#include "vm/library/collections/ArrayClass.h"
#include "vm/library/collections/ArrayObject.h"
#include "vm/library/data/ByteArrayClass.h"
#include "vm/objects/BuiltinClassTable.h"
#include "vm/objects/ClassClosure.h"

namespace player_script_testing {
namespace {

using Nerith::TaggedValue;
namespace Abc = PlayerScript::PlayerLibraryAbc;
namespace MovieNames = Abc::AVM1Movie::Instance::Name;
using PlayerScript::AVM1MovieObject;

struct LegacyMovieScene {
    SystemCaller& caller;

    AVM1MovieObject* newMovie() const {
        return AVM1MovieObject::createFor(caller.toplevel, SObject::create(caller.core.gc()));
    }
    // A member of the player library's pool names (private ones too).
    TaggedValue member(Nerith::ScriptInstance* object, uint32_t nameIndex) const {
        const Nerith::Multiname* name = &caller.core.playerLibraryPool()->buildNameTable()->at(nameIndex);
        return caller.toplevel->getProperty(object->toValue(), name, object->dispatchTable());
    }
    TaggedValue publicMember(TaggedValue object, const char* name) const {
        return caller.toplevel->getPublicProperty(object, caller.core.internCString(name));
    }
    // The transport's call of a registered function.
    TaggedValue callAS3(AVM1MovieObject* movie, TaggedValue name, TaggedValue data) const {
        TaggedValue argv[] = {movie->toValue(), name, data};
        return caller.toplevel->callValue(member(movie, MovieNames::_callAS3), 2, argv);
    }
    Nerith::ByteArrayObject* newBytes(uint32_t objectEncoding) const {
        auto* bytes = static_cast<Nerith::ByteArrayObject*>(
            caller.toplevel->builtinClass(Nerith::CoreLibraryAbc::ByteArray::kClassId)->constructNoArguments());
        bytes->dataStream().setObjectEncoding(objectEncoding);
        return bytes;
    }
    // What `body` threw (undefined when nothing).
    template <class Body>
    TaggedValue thrownBy(Body&& body) const {
        return Nerith::tryCatch(
            &caller.core, 0,
            [&] {
                body();
                return Nerith::kUndefinedValue;
            },
            [](Nerith::Exception* exception) { return exception->value(); });
    }
    // An IllegalOperationError (whose name reads "Error") of that id.
    void expectIllegalOperation(TaggedValue thrown, int32_t id, const char* what) const {
        EXPECT_TRUE(caller.toplevel->builtinClass(Nerith::kBuiltinClassIllegalOperationError)->isInstance(thrown))
            << what;
        EXPECT_EQ(raisedOf(caller.core, thrown).id, id) << what;
    }
    uint32_t enumerableCount(TaggedValue object) const {
        Nerith::ScriptInstance* instance = Nerith::scriptObjectOf(object);
        uint32_t count = 0;
        for (uint32_t index = instance->nextNameIndex(0); index != 0; index = instance->nextNameIndex(index))
            count++;
        return count;
    }
};

class LegacyMovieClassesTest : public SystemCallerTest {
protected:
    template <class Body>
    void withMovies(Body&& body) {
        asContentOf(5, [&](SystemCaller& caller) {
            LegacyMovieScene scene{caller};
            body(scene);
        });
    }
};

TEST_F(LegacyMovieClassesTest, ScriptMakesNoLegacyMovieNorMorphShape) {
    withMovies([](LegacyMovieScene& scene) {
        for (const uint32_t classId : {Abc::AVM1Movie::kClassId, Abc::MorphShape::kClassId}) {
            Nerith::ClassClosure* cls = scene.caller.toplevel->playerClass(classId);
            TaggedValue argv[] = {cls->toValue()};
            const Raised error = raised(scene.caller.core, [&] { cls->construct(0, argv); });
            EXPECT_EQ(error.name, "ArgumentError") << classId;
            EXPECT_EQ(error.id, 2012) << classId;
        }
    });
}

TEST_F(LegacyMovieClassesTest, AccessibilityIsInactiveAndRefusesEveryRequest) {
    withMovies([](LegacyMovieScene& scene) {
        SystemCaller& caller = scene.caller;
        EXPECT_EQ(caller.get(Abc::Accessibility::kClassId, "active"), Nerith::kFalseValue);
        scene.expectIllegalOperation(
            scene.thrownBy([&] { caller.call(Abc::Accessibility::kClassId, "updateProperties"); }), 2014,
            "updateProperties");
        scene.expectIllegalOperation(scene.thrownBy([&] {
            caller.call(Abc::Accessibility::kClassId, "sendEvent",
                        {Nerith::kNullObjectValue, caller.core.intToValue(0), caller.core.intToValue(0x800C)});
        }),
                                     2014, "sendEvent");
    });
}

TEST_F(LegacyMovieClassesTest, CallAndAddCallbackRaise2014AndKeepNothing) {
    withMovies([](LegacyMovieScene& scene) {
        SystemCaller& caller = scene.caller;
        AVM1MovieObject* movie = scene.newMovie();
        ASSERT_NE(movie, nullptr);
        EXPECT_EQ(scene.member(movie, MovieNames::_interopAvailable), Nerith::kFalseValue);
        const TaggedValue max = scene.publicMember(
            caller.toplevel->builtinClass(Nerith::CoreLibraryAbc::Math::kClassId)->toValue(), "max");
        scene.expectIllegalOperation(scene.thrownBy([&] {
            TaggedValue argv[] = {movie->toValue(), caller.string("f"), caller.core.intToValue(1)};
            caller.toplevel->callValue(scene.publicMember(movie->toValue(), "call"), 2, argv);
        }),
                                     2014, "call");
        scene.expectIllegalOperation(scene.thrownBy([&] {
            TaggedValue argv[] = {movie->toValue(), caller.string("f"), max};
            caller.toplevel->callValue(scene.publicMember(movie->toValue(), "addCallback"), 2, argv);
        }),
                                     2014, "addCallback");
        EXPECT_EQ(scene.enumerableCount(scene.member(movie, MovieNames::callbackTable)), 0u);
    });
}

TEST_F(LegacyMovieClassesTest, TheTransportsCallsOfUnregisteredNamesAndNullDataFail) {
    withMovies([](LegacyMovieScene& scene) {
        SystemCaller& caller = scene.caller;
        AVM1MovieObject* movie = scene.newMovie();
        const TaggedValue table = scene.member(movie, MovieNames::callbackTable);
        caller.toplevel->setPublicProperty(table, caller.core.internCString("notAFunction"),
                                           caller.core.intToValue(3));
        caller.toplevel->setPublicProperty(
            table, caller.core.internCString("max"),
            scene.publicMember(caller.toplevel->builtinClass(Nerith::CoreLibraryAbc::Math::kClassId)->toValue(),
                               "max"));
        const struct {
            const char* name;
            bool withData;
            const char* errorName;
            int32_t id;
        } cases[] = {
            {"absent", true, "Error", 2133},
            {"notAFunction", true, "TypeError", 1034},
            {"max", false, "TypeError", 1009},
        };
        for (const auto& c : cases) {
            const TaggedValue data = c.withData ? scene.newBytes(3)->toValue() : Nerith::kNullObjectValue;
            const Raised error = raised(caller.core, [&] { scene.callAS3(movie, caller.string(c.name), data); });
            EXPECT_EQ(error.name, c.errorName) << c.name;
            EXPECT_EQ(error.id, c.id) << c.name;
        }
    });
}

// The callback runs with the request's elements as its arguments; its
// result replaces the request, from position 0, in the bytes' encoding
// (AMF3 here: AMF0 of script values comes with the toplevel's codec).
TEST_F(LegacyMovieClassesTest, ARegisteredCallbackAnswersInTheSameBytes) {
    withMovies([](LegacyMovieScene& scene) {
        SystemCaller& caller = scene.caller;
        AVM1MovieObject* movie = scene.newMovie();
        caller.toplevel->setPublicProperty(
            scene.member(movie, MovieNames::callbackTable), caller.core.internCString("max"),
            scene.publicMember(caller.toplevel->builtinClass(Nerith::CoreLibraryAbc::Math::kClassId)->toValue(),
                               "max"));
        Nerith::ByteArrayObject* bytes = scene.newBytes(3);
        TaggedValue request[] = {caller.core.intToValue(3), caller.core.intToValue(9), caller.core.intToValue(4)};
        bytes->writeObject(
            Nerith::ArrayClass::ofToplevel(caller.toplevel)->newArrayFromValues(request, 3)->toValue());
        bytes->set_position(0);
        scene.callAS3(movie, caller.string("max"), bytes->toValue());
        // AMF3: the integer marker, then 9 as one U29 byte.
        EXPECT_EQ(bytes->get_length(), 2u);
        EXPECT_EQ(bytes->get_position(), 2u);
        bytes->set_position(0);
        EXPECT_EQ(caller.textOf(bytes->readObject()), "9");
    });
}

TEST_F(LegacyMovieClassesTest, TheCoreListsItsLegacyMoviesNewestFirst) {
    withMovies([](LegacyMovieScene& scene) {
        AVM1MovieObject* first = scene.newMovie();
        AVM1MovieObject* second = scene.newMovie();
        EXPECT_EQ(scene.caller.core.avm1MovieHead(), second);
        EXPECT_EQ(second->nextMovie(), first);
        EXPECT_EQ(first->previousMovie(), second);
        EXPECT_EQ(first->nextMovie(), nullptr);
        EXPECT_EQ(scene.caller.core.nodeBeingBound(), nullptr) << "no node stays being bound";
    });
}

// The node leaves its parent and keeps its being-detached mark (bit 6);
// a removal that is refused takes the mark back; a node without a timeline
// or already being detached keeps its object.
TEST_F(LegacyMovieClassesTest, DetachingUnbindsTheNodeOfATimelineOnce) {
    withMovies([](LegacyMovieScene& scene) {
        ScriptPlayer* content = scene.caller.toplevel->getRootContent();
        ASSERT_NE(content, nullptr);
        const struct {
            const char* what;
            bool timeline;
            bool inParent;
            bool alreadyBusy;
            bool unbound;
            bool busyAfter;
        } cases[] = {
            {"a timeline's node in a parent", true, true, false, true, true},
            {"a timeline's node in no parent", true, false, false, true, false},
            {"a node without a timeline", false, true, false, false, false},
            {"a node being detached", true, true, true, false, true},
        };
        for (const auto& c : cases) {
            TXgc::GC* gc = scene.caller.core.gc();
            SObject* parent = SObject::create(gc);
            SObject* node = SObject::create(gc);
            if (c.inParent)
                parent->addChild(node);
            if (c.timeline)
                node->setThread(content);
            node->setFlag(SObject::kBusy, c.alreadyBusy);
            AVM1MovieObject* movie = AVM1MovieObject::createFor(scene.caller.toplevel, node);
            ASSERT_EQ(movie->node(), node) << c.what;
            movie->detachAVM1Movie();
            EXPECT_EQ(movie->node() == nullptr, c.unbound) << c.what;
            EXPECT_EQ(node->scriptObject() == nullptr, c.unbound) << c.what;
            EXPECT_EQ(node->hasFlag(SObject::kBusy), c.busyAfter) << c.what;
            EXPECT_EQ(node->parent() == parent, c.inParent && !c.unbound) << c.what;
        }
    });
}

// From SWF 10 on a legacy movie that has a parent stays where its Loader
// put it: addChild and addChildAt raise ArgumentError 2180.
TEST_F(LegacyMovieClassesTest, ALegacyMovieWithAParentIsNotMovedFromSwf10On) {
    withMovies([](LegacyMovieScene& scene) {
        SystemCaller& caller = scene.caller;
        const struct {
            int version;
            bool inParent;
            int32_t error;  // -1: none
        } cases[] = {{10, true, 2180}, {9, true, -1}, {10, false, -1}};
        for (const auto& c : cases) {
            for (const bool at : {false, true}) {
                caller.player.rootPlayer()->setSwfVersion(c.version);
                TXgc::GC* gc = caller.core.gc();
                SObject* loaderNode = SObject::create(gc);
                SObject* node = SObject::create(gc);
                if (c.inParent)
                    loaderNode->addChild(node);
                AVM1MovieObject* movie = AVM1MovieObject::createFor(caller.toplevel, node);
                auto* sprite = static_cast<PlayerScript::ContainerObject*>(
                    caller.toplevel->playerClass(Abc::Sprite::kClassId)->constructNoArguments());
                const Raised error =
                    raised(caller.core, [&] { at ? sprite->addChildAt(movie, 0) : sprite->addChild(movie); });
                EXPECT_EQ(error.id, c.error) << c.version << " " << c.inParent << " " << at;
                if (c.error > 0) {
                    EXPECT_EQ(error.name, "ArgumentError");
                    EXPECT_EQ(node->parent(), loaderNode) << "the movie stays where it was";
                }
            }
        }
    });
}

}  // namespace
}  // namespace player_script_testing
