// ExternalInterface on a player without a scripting container: the
// container queries, evaluations behind their access check, the callback
// registry's replacement rule, invoking a callback, and the property names
// a request would carry.
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "CoreLibraryConstants.h"
#include "PlayerLibraryConstants.h"
#include "content/ScriptPlayer.h"
#include "extensions/ExternalInterfaceClass.h"
#include "net/SecurityContext.h"
#include "player/CorePlayer.h"
#include "player/script/PlayerCodeContext.h"
#include "tests/player/script/PlayerScriptTestSupport.h"
#include "vm/core/Toplevel.h"
#include "vm/exec/CallFrameRecord.h"
#include "vm/library/collections/ArrayClass.h"
#include "vm/library/collections/ArrayObject.h"
#include "vm/library/data/amf/Amf3CodecSupport.h"
#include "vm/library/e4x/XMLClass.h"
#include "vm/objects/BuiltinClassTable.h"

namespace player_script_testing {
namespace {

namespace EiAbc = PlayerScript::PlayerLibraryAbc;
using PlayerScript::ExternalInterfaceClass;

class ExternalInterfaceTest : public PlayerScriptTest {
protected:
    static constexpr int32_t kRemoteSandbox = 0;

    // body(core, toplevel, cls) run as code of a content of `sandbox`
    // loaded from `url`.
    template <class Body>
    void asContent(int32_t sandbox, const char* url, Body&& body) {
        withCore(Debugger::kAttached, [&](CTPlayer& player, PlayerAvmCore& core) {
            runAsEi(player, core, sandbox, url, [&](PlayerToplevel* toplevel) {
                auto* cls = static_cast<ExternalInterfaceClass*>(
                    toplevel->playerClass(EiAbc::ExternalInterface::kClassId));
                body(core, toplevel, cls);
            });
        });
    }

    // body(toplevel) with the code of a new content of `sandbox` at `url`
    // running.
    template <class Body>
    static void runAsEi(CTPlayer& player, PlayerAvmCore& core, int32_t sandbox, const char* url,
                        Body&& body) {
        ScriptPlayer* content = newContent(player, newSandboxDomain(player, sandbox));
        content->securityContext()->setUrl(url);
        PlayerToplevel* toplevel = nullptr;
        const Raised making = raised(core, [&] { toplevel = core.getToplevelForScriptPlayer(content); });
        ASSERT_EQ(making.name, "") << making.id << " " << making.message;
        PlayerScript::PlayerCodeContext* context = PlayerScript::PlayerCodeContext::create(
            &core, content->domainEnv(), kTestContentLevel, content, content->securityContext());
        Nerith::CallFrameScope scope(&core, context);
        body(toplevel);
    }

    static std::vector<std::string> namesOf(PlayerAvmCore& core, Nerith::ScriptInstance* array) {
        std::vector<std::string> names;
        const uint32_t count = array->getLengthValue();
        for (uint32_t i = 0; i < count; i++)
            names.push_back(text(core.valueToString(array->getIndexedProperty(i))));
        std::sort(names.begin(), names.end());
        return names;
    }

    // A function of the core library, as a closure script would pass.
    static Nerith::ScriptInstance* mathFunction(PlayerAvmCore& core, PlayerToplevel* toplevel,
                                                const char* name) {
        Nerith::ClassClosure* math = toplevel->builtinClass(Nerith::CoreLibraryAbc::Math::kClassId);
        return Nerith::scriptObjectOf(toplevel->getPublicProperty(math->toValue(), core.internCString(name)));
    }
    static Nerith::ScriptInstance* objectFunction(PlayerAvmCore& core, PlayerToplevel* toplevel,
                                                  const char* name) {
        return Nerith::scriptObjectOf(
            toplevel->getPublicProperty(newPlainObject(toplevel)->toValue(), core.internCString(name)));
    }
    static Nerith::ScriptInstance* newPlainObject(PlayerToplevel* toplevel) {
        Nerith::TaggedValue argv[1] = {Nerith::kUndefinedValue};
        return Nerith::scriptObjectOf(toplevel->objectClass()->construct(0, argv));
    }

    static Nerith::ScriptInstance* newInstance(PlayerToplevel* toplevel, uint32_t classId) {
        Nerith::TaggedValue argv[1] = {Nerith::kUndefinedValue};
        return Nerith::scriptObjectOf(toplevel->playerClass(classId)->construct(0, argv));
    }
};

TEST_F(ExternalInterfaceTest, WithoutAContainerNothingIsAvailableAndEveryEvaluationIsNull) {
    asContent(kApplicationSandbox, "app:/Game.swf",
              [&](PlayerAvmCore& core, PlayerToplevel*, ExternalInterfaceClass* cls) {
                  EXPECT_FALSE(cls->get_available());
                  EXPECT_FALSE(cls->get_activeX());
                  EXPECT_EQ(cls->get_objectID(), nullptr);
                  EXPECT_EQ(raised(core, [&] { cls->_initJS(); }).name, "");
                  EXPECT_TRUE(core.player()->externalInterfaceHost()->isInitialised());
                  EXPECT_EQ(cls->_evalJS(core.internCString("1 + 1")), nullptr);
                  EXPECT_EQ(cls->_callOut(core.internCString("<invoke name=\"f\"/>")), nullptr);
              });
}

TEST_F(ExternalInterfaceTest, NullArgumentsRaise2007NamingThem) {
    asContent(kApplicationSandbox, "app:/Game.swf",
              [&](PlayerAvmCore& core, PlayerToplevel*, ExternalInterfaceClass* cls) {
                  struct Case {
                      const char* argument;
                      std::function<void()> call;
                  };
                  const Case cases[] = {
                      {"name", [&] { cls->_addCallback(nullptr, nullptr, false); }},
                      {"expression", [&] { cls->_evalJS(nullptr); }},
                      {"request", [&] { cls->_callOut(nullptr); }},
                  };
                  for (const Case& c : cases) {
                      const Raised error = raised(core, c.call);
                      EXPECT_EQ(error.name, "TypeError") << c.argument;
                      EXPECT_EQ(error.id, 2007) << c.argument;
                      EXPECT_NE(error.message.find(c.argument), std::string::npos) << error.message;
                  }
              });
}

TEST_F(ExternalInterfaceTest, ARefusedCallerRaises2060ForEvaluationsButCallsOutToNull) {
    asContent(kRemoteSandbox, "http://a.example/movie.swf",
              [&](PlayerAvmCore& core, PlayerToplevel*, ExternalInterfaceClass* cls) {
                  core.player()->setAllowNetworking(1);
                  for (auto call : {std::function<void()>([&] { cls->_initJS(); }),
                                    std::function<void()>([&] { cls->_evalJS(core.internCString("x")); })}) {
                      const Raised error = raised(core, call);
                      EXPECT_EQ(error.name, "SecurityError");
                      EXPECT_EQ(error.id, 2060);
                      EXPECT_NE(error.message.find("http://a.example/movie.swf"), std::string::npos)
                          << error.message;
                      EXPECT_NE(error.message.find("<unknown>"), std::string::npos) << error.message;
                  }
                  EXPECT_FALSE(core.player()->externalInterfaceHost()->isInitialised());
                  Nerith::String* answer = nullptr;
                  EXPECT_EQ(raised(core, [&] { answer = cls->_callOut(core.internCString("r")); }).name, "");
                  EXPECT_EQ(answer, nullptr);
              });
}

TEST_F(ExternalInterfaceTest, ANameIsReplacedByItsOwnContentAndRefusedToAnother) {
    withCore(Debugger::kAttached, [&](CTPlayer& player, PlayerAvmCore& core) {
        ExternalInterfaceHost* host = core.player()->externalInterfaceHost();
        Nerith::ScriptInstance* pow = nullptr;
        Nerith::ScriptInstance* max = nullptr;
        runAsEi(player, core, kRemoteSandbox, "http://a.example/a.swf", [&](PlayerToplevel* toplevel) {
            auto* cls = static_cast<ExternalInterfaceClass*>(
                toplevel->playerClass(EiAbc::ExternalInterface::kClassId));
            pow = mathFunction(core, toplevel, "pow");
            max = mathFunction(core, toplevel, "max");
            cls->_addCallback(core.internCString("f"), pow, false);
            cls->_addCallback(core.internCString("f"), max, true);
            ASSERT_EQ(host->callbackCount(), 1u);
            EXPECT_EQ(host->findCallback("f")->closure(), max) << "the same content replaces its callback";
            EXPECT_EQ(host->findCallback("f")->kind(), 1);
        });
        runAsEi(player, core, kRemoteSandbox, "http://b.example/b.swf", [&](PlayerToplevel* toplevel) {
            auto* cls = static_cast<ExternalInterfaceClass*>(
                toplevel->playerClass(EiAbc::ExternalInterface::kClassId));
            const Raised refused =
                raised(core, [&] { cls->_addCallback(core.internCString("f"), pow, false); });
            EXPECT_EQ(refused.name, "SecurityError");
            EXPECT_EQ(refused.id, 2059);
            EXPECT_NE(refused.message.find("http://b.example/b.swf"), std::string::npos) << refused.message;
            EXPECT_NE(refused.message.find("http://a.example/a.swf"), std::string::npos) << refused.message;
            EXPECT_EQ(host->findCallback("f")->closure(), max) << "the refused record is dropped";
            cls->_addCallback(core.internCString("g"), pow, false);
            EXPECT_EQ(host->callbackCount(), 2u);
        });
    });
}

TEST_F(ExternalInterfaceTest, InvokingACallbackPassesTheRequestAndArgumentsAndAnswersText) {
    asContent(
        kApplicationSandbox, "app:/Game.swf",
        [&](PlayerAvmCore& core, PlayerToplevel* toplevel, ExternalInterfaceClass* cls) {
            cls->_addCallback(core.internCString("power"), mathFunction(core, toplevel, "pow"), false);
            ExternalInterfaceCallbackRecord* record =
                core.player()->externalInterfaceHost()->findCallback("power");
            ASSERT_NE(record, nullptr);
            EXPECT_EQ(record->invoke("2", core.intToValue(10)), std::optional<std::string>("1024"));
            // JSON.parse(request, reviver): the request's value is the answer.
            Nerith::ClassClosure* json = toplevel->builtinClass(Nerith::kBuiltinClassJSON);
            cls->_addCallback(core.internCString("parse"),
                              Nerith::scriptObjectOf(
                                  toplevel->getPublicProperty(json->toValue(), core.internCString("parse"))),
                              false);
            ExternalInterfaceCallbackRecord* parse =
                core.player()->externalInterfaceHost()->findCallback("parse");
            EXPECT_EQ(parse->invoke("\"x\"", Nerith::kNullObjectValue), std::optional<std::string>("x"));
            EXPECT_EQ(parse->invoke("null", Nerith::kNullObjectValue), std::nullopt)
                << "a null answer is none";
        });
}

TEST_F(ExternalInterfaceTest, PropertyNamesAreVariablesGettersAndDynamicNonFunctions) {
    asContent(kApplicationSandbox, "app:/Game.swf",
              [&](PlayerAvmCore& core, PlayerToplevel* toplevel, ExternalInterfaceClass* cls) {
                  // Point: variables x and y, the read-only accessor length, methods.
                  Nerith::ScriptInstance* point = newInstance(toplevel, EiAbc::Point::kClassId);
                  EXPECT_EQ(namesOf(core, cls->_getPropNames(point->toValue())),
                            (std::vector<std::string>{"length", "x", "y"}));
                  // VideoEvent: the constant codecInfo and a private variable are left
                  // out; its getter status is in.
                  Nerith::TaggedValue argv[2] = {Nerith::kUndefinedValue,
                                                 Nerith::stringValue(core.internCString("t"))};
                  Nerith::ScriptInstance* event = Nerith::scriptObjectOf(
                      toplevel->playerClass(EiAbc::VideoEvent::kClassId)->construct(1, argv));
                  EXPECT_EQ(namesOf(core, cls->_getPropNames(event->toValue())),
                            (std::vector<std::string>{"status"}));
                  // A plain object: its dynamic values that are not functions.
                  Nerith::ScriptInstance* plain = newPlainObject(toplevel);
                  toplevel->setPublicProperty(plain->toValue(), core.internCString("v"), core.intToValue(1));
                  toplevel->setPublicProperty(plain->toValue(), core.internCString("f"),
                                              objectFunction(core, toplevel, "toString")->toValue());
                  EXPECT_EQ(namesOf(core, cls->_getPropNames(plain->toValue())),
                            (std::vector<std::string>{"v"}));
                  for (Nerith::TaggedValue value :
                       {Nerith::kNullObjectValue, Nerith::kUndefinedValue, core.intToValue(3)})
                      EXPECT_EQ(cls->_getPropNames(value)->getLengthValue(), 0u);
              });
}

TEST_F(ExternalInterfaceTest, WithoutAContainerCallAndAddCallbackRaise2067) {
    asContent(kApplicationSandbox, "app:/Game.swf",
              [&](PlayerAvmCore& core, PlayerToplevel* toplevel, ExternalInterfaceClass* cls) {
                  const Nerith::TaggedValue name = Nerith::stringValue(core.internCString("f"));
                  for (const char* member : {"call", "addCallback"}) {
                      const Raised error = raised(core, [&] {
                          Nerith::TaggedValue args[2] = {name, mathFunction(core, toplevel, "max")->toValue()};
                          Nerith::callPublicMethod(toplevel, cls->toValue(), member, 2, args);
                      });
                      EXPECT_EQ(error.name, "Error") << member;
                      EXPECT_EQ(error.id, 2067) << member;
                  }
              });
}

TEST_F(ExternalInterfaceTest, ValuesBecomeXmlElementsAndJavaScript) {
    asContent(kApplicationSandbox, "app:/Game.swf",
              [&](PlayerAvmCore& core, PlayerToplevel* toplevel, ExternalInterfaceClass* cls) {
                  const auto xml = [&](Nerith::TaggedValue value) { return text(cls->_toXML(value)); };
                  const auto js = [&](Nerith::TaggedValue value) { return text(cls->_toJS(value)); };
                  const auto string = [&](const char* value) {
                      return Nerith::stringValue(core.internCString(value));
                  };
                  EXPECT_EQ(xml(string("<")), "<string>&lt;</string>");
                  EXPECT_EQ(xml(string("&\"'>")), "<string>&amp;&quot;&apos;&gt;</string>");
                  EXPECT_EQ(xml(Nerith::kNullObjectValue), "<null/>");
                  EXPECT_EQ(xml(Nerith::kUndefinedValue), "<undefined/>");
                  EXPECT_EQ(xml(core.intToValue(3)), "<number>3</number>");
                  EXPECT_EQ(xml(Nerith::kTrueValue), "<true/>");
                  EXPECT_EQ(xml(mathFunction(core, toplevel, "max")->toValue()), "<null/>");
                  // An own length makes an array, its missing item undefined.
                  Nerith::ScriptInstance* lengthy = newPlainObject(toplevel);
                  toplevel->setPublicProperty(lengthy->toValue(), core.internCString("length"), core.intToValue(1));
                  EXPECT_EQ(xml(lengthy->toValue()), "<array><property id=\"0\"><undefined/></property></array>");
                  Nerith::ScriptInstance* plain = newPlainObject(toplevel);
                  toplevel->setPublicProperty(plain->toValue(), core.internCString("a"), string("x"));
                  EXPECT_EQ(xml(plain->toValue()), "<object><property id=\"a\"><string>x</string></property></object>");

                  Nerith::ClassClosure* dateClass = toplevel->builtinClass(Nerith::CoreLibraryAbc::Date::kClassId);
                  Nerith::TaggedValue dateArgs[2] = {dateClass->toValue(), core.intToValue(0)};
                  const Nerith::TaggedValue epoch = dateClass->construct(1, dateArgs);
                  EXPECT_EQ(js(epoch), "new Date (0)");
                  EXPECT_EQ(xml(epoch), "<date>0</date>");
                  Nerith::ClassClosure* arrayClass = toplevel->builtinClass(Nerith::kBuiltinClassArray);
                  Nerith::TaggedValue arrayArgs[3] = {arrayClass->toValue(), core.intToValue(1), string("a")};
                  const Nerith::TaggedValue list = arrayClass->construct(2, arrayArgs);
                  EXPECT_EQ(js(list), "[1,\"a\"]");
                  EXPECT_EQ(js(string("a\\b\"c\n")), "\"a\\\\b\\\"c\\n\"") << "the backslash doubled";
                  EXPECT_EQ(js(Nerith::kNullObjectValue), "null");
                  EXPECT_EQ(js(plain->toValue()), "({a:\"x\"})");
                  EXPECT_EQ(text(cls->_argumentsToXML(Nerith::scriptObjectOf(list))),
                            "<arguments><number>1</number><string>a</string></arguments>");
              });
}

TEST_F(ExternalInterfaceTest, AValueThatHoldsItselfEndsInError1023) {
    // The walk goes down to the stack's limit, thousands of levels; in the
    // collector's stress mode each level collects and scans the deeper stack
    // again, which takes hours.
    if (std::getenv("TXGC_STRESS") != nullptr)
        GTEST_SKIP() << "a walk to the stack's limit under the collector's stress mode";
    asContent(kApplicationSandbox, "app:/Game.swf",
              [&](PlayerAvmCore& core, PlayerToplevel* toplevel, ExternalInterfaceClass* cls) {
                  Nerith::ScriptInstance* plain = newPlainObject(toplevel);
                  toplevel->setPublicProperty(plain->toValue(), core.internCString("self"), plain->toValue());
                  EXPECT_EQ(raised(core, [&] { cls->_toXML(plain->toValue()); }).id, 1023);
                  EXPECT_EQ(raised(core, [&] { cls->_toJS(plain->toValue()); }).id, 1023);
              });
}

// A container that records what the player sends and answers from a
// script of its own.
class TestContainer final : public ExternalInterfaceContainer {
public:
    const char* objectID() const override { return id.empty() ? nullptr : id.c_str(); }
    bool activeX() const override { return !id.empty(); }
    std::optional<std::string> evaluate(const std::string& script) override {
        evaluated.push_back(script);
        return evaluateAnswer;
    }
    std::optional<std::string> callOut(const std::string& request) override {
        requests.push_back(request);
        return callOutAnswer;
    }
    void callbackAdded(const std::string& name) override { added.push_back(name); }

    std::string id;
    std::optional<std::string> evaluateAnswer;
    std::optional<std::string> callOutAnswer;
    std::vector<std::string> evaluated;
    std::vector<std::string> requests;
    std::vector<std::string> added;
};

class ExternalInterfaceContainerTest : public ExternalInterfaceTest {
protected:
    // body(core, toplevel, cls) as application content, the container
    // installed on the player's host.
    template <class Body>
    void withContainer(Body&& body) {
        asContent(kApplicationSandbox, "app:/Game.swf",
                  [&](PlayerAvmCore& core, PlayerToplevel* toplevel, ExternalInterfaceClass* cls) {
                      ExternalInterfaceHost* host = core.player()->externalInterfaceHost();
                      host->setContainer(&container);
                      body(core, toplevel, cls);
                      host->setContainer(nullptr);
                  });
    }
    static Nerith::TaggedValue callMember(PlayerToplevel* toplevel, ExternalInterfaceClass* cls, const char* member,
                                          std::vector<Nerith::TaggedValue> args) {
        return Nerith::callPublicMethod(toplevel, cls->toValue(), member, uint32_t(args.size()), args.data());
    }
    static Nerith::TaggedValue str(PlayerAvmCore& core, const char* value) {
        return Nerith::stringValue(core.internCString(value));
    }

    TestContainer container;
};

TEST_F(ExternalInterfaceContainerTest, CallEvaluatesAJavaScriptCallAndReadsTheAnswerBack) {
    withContainer([&](PlayerAvmCore& core, PlayerToplevel* toplevel, ExternalInterfaceClass* cls) {
        EXPECT_TRUE(cls->get_available());
        container.evaluateAnswer = "<number>5</number>";
        const Nerith::TaggedValue answer =
            callMember(toplevel, cls, "call", {str(core, "f"), core.intToValue(1), str(core, "x")});
        EXPECT_EQ(core.valueToNumber(answer), 5);
        ASSERT_EQ(container.evaluated.size(), 2u) << "the page functions, then the call";
        EXPECT_NE(container.evaluated[0].find("__zarvo__objectToXML = function"), std::string::npos);
        EXPECT_NE(container.evaluated[0].find("__zarvo__escapeXML(prop)"), std::string::npos)
            << "property ids escaped on the page's side too";
        EXPECT_EQ(container.evaluated[1], "try { __zarvo__toXML(f(1,\"x\")) ; } catch (e) { \"<undefined/>\"; }");
        EXPECT_TRUE(container.requests.empty());

        // An ActiveX container sets its return value; exceptions marshalled.
        container.id = "game";
        toplevel->setPublicProperty(cls->toValue(), core.internCString("marshallExceptions"), Nerith::kTrueValue);
        callMember(toplevel, cls, "call", {str(core, "g")});
        EXPECT_EQ(container.evaluated.back(),
                  "try { document.getElementById(\"game\").SetReturnValue(__zarvo__toXML(g()) ); } catch (e) { "
                  "document.getElementById(\"game\").SetReturnValue(\"<exception>\" + e + \"</exception>\"); }");
        EXPECT_EQ(container.evaluated.size(), 3u) << "the page functions only once";
    });
}

TEST_F(ExternalInterfaceContainerTest, WithoutAnEvaluationCallSendsAnXmlRequest) {
    withContainer([&](PlayerAvmCore& core, PlayerToplevel* toplevel, ExternalInterfaceClass* cls) {
        container.callOutAnswer =
            "<object><property id=\"list\"><array><property id=\"0\"><string>a&amp;b</string></property>"
            "<property id=\"1\"><date>0</date></property></array></property>"
            "<property id=\"yes\"><true/></property></object>";
        const Nerith::TaggedValue answer =
            callMember(toplevel, cls, "call", {str(core, "f"), core.intToValue(1), str(core, "<")});
        ASSERT_EQ(container.requests.size(), 1u);
        EXPECT_EQ(container.requests[0], "<invoke name=\"f\" returntype=\"xml\"><arguments><number>1</number>"
                                         "<string>&lt;</string></arguments></invoke>");
        EXPECT_EQ(text(cls->_toJS(answer)), "({list:[\"a&b\",new Date (0)],yes:true})");

        container.callOutAnswer.reset();
        EXPECT_TRUE(Nerith::isNull(callMember(toplevel, cls, "call", {str(core, "f")}))) << "no answer";
        container.callOutAnswer = "<string>unclosed";
        Nerith::XMLClass* xml = Nerith::XMLClass::ofToplevel(toplevel);
        xml->set_ignoreWhitespace(true);
        EXPECT_EQ(raised(core, [&] { callMember(toplevel, cls, "call", {str(core, "f")}); }).name, "TypeError")
            << "the XML parser's error";
        EXPECT_TRUE(xml->get_ignoreWhitespace()) << "the setting comes back";
    });
}

TEST_F(ExternalInterfaceContainerTest, ElementsReadBackByName) {
    withContainer([&](PlayerAvmCore& core, PlayerToplevel* toplevel, ExternalInterfaceClass* cls) {
        // The container answers the element.
        const auto read = [&](const char* element) {
            container.callOutAnswer = element;
            return callMember(toplevel, cls, "call", {str(core, "f")});
        };
        struct Case {
            const char* element;
            const char* js;
        };
        const Case cases[] = {
            {"<number>2.5</number>", "2.5"},
            {"<string></string>", "\"\""},
            {"<null/>", "null"},
            {"<undefined/>", "undefined"},
            {"<false/>", "false"},
            {"<array><property id=\"1\"><number>7</number></property></array>", "[undefined,7]"},
            {"<exception>boom</exception>", "undefined"},
            {"<other/>", "undefined"},
        };
        for (const Case& c : cases) {
            std::string js;
            const Raised error = raised(core, [&] { js = text(cls->_toJS(read(c.element))); });
            EXPECT_EQ(error.name, "") << c.element << ": " << error.message;
            EXPECT_EQ(js, c.js) << c.element;
        }
        Nerith::TaggedValue pointClass = Nerith::kUndefinedValue;
        const Raised error = raised(core, [&] { pointClass = read("<class>zarvo.geom.Point</class>"); });
        EXPECT_EQ(error.name, "") << error.message;
        EXPECT_EQ(pointClass, toplevel->playerClass(EiAbc::Point::kClassId)->toValue());
        // Nesting deeper than the stack allows ends in Error 1023. The core's
        // own boundary, set near, keeps the answer small: an answer as deep as
        // the thread's whole stack takes minutes to build under collector
        // stress. A shallow one still reads under that boundary.
        const auto nested = [](int depth) {
            std::string answer;
            for (int i = 0; i < depth; i++)
                answer += "<array><property id=\"0\">";
            answer += "<null/>";
            for (int i = 0; i < depth; i++)
                answer += "</property></array>";
            return answer;
        };
        const uintptr_t formerLimit = core.stackLimit();
        const uintptr_t here = reinterpret_cast<uintptr_t>(__builtin_frame_address(0));
        core.setStackBoundary(here - 256 * 1024);
        EXPECT_EQ(raised(core, [&] { read(nested(3).c_str()); }).name, "");
        EXPECT_EQ(raised(core, [&] { read(nested(5000).c_str()); }).id, 1023);
        core.setStackBoundary(formerLimit);

        toplevel->setPublicProperty(cls->toValue(), core.internCString("marshallExceptions"), Nerith::kTrueValue);
        const Raised thrown = raised(core, [&] { read("<exception>boom</exception>"); });
        EXPECT_EQ(thrown.name, "Error");
        EXPECT_EQ(thrown.message, "boom");
        EXPECT_EQ(thrown.id, 0);
    });
}

TEST_F(ExternalInterfaceContainerTest, RequestsComeInToTheCallbacksInBothReturnTypes) {
    withContainer([&](PlayerAvmCore& core, PlayerToplevel* toplevel, ExternalInterfaceClass* cls) {
        ExternalInterfaceHost* host = core.player()->externalInterfaceHost();
        callMember(toplevel, cls, "addCallback", {str(core, "max"), mathFunction(core, toplevel, "max")->toValue()});
        EXPECT_EQ(container.added, (std::vector<std::string>{"max"}));
        const std::string arguments = "<arguments><number>1</number><number>3</number></arguments></invoke>";
        EXPECT_EQ(host->callIn("max", ("<invoke name=\"max\" returntype=\"xml\">" + arguments).c_str(),
                               Nerith::kNullObjectValue),
                  std::optional<std::string>("<number>3</number>"));
        EXPECT_EQ(host->callIn("max", ("<invoke name=\"max\" returntype=\"javascript\">" + arguments).c_str(),
                               Nerith::kNullObjectValue),
                  std::optional<std::string>("3"));
        Nerith::ArrayObject* direct = Nerith::ArrayClass::ofToplevel(toplevel)->newArray();
        const Nerith::TaggedValue items[2] = {core.intToValue(2), core.intToValue(5)};
        direct->push(items, 2);
        EXPECT_EQ(host->callIn("max", nullptr, direct->toValue()), std::optional<std::string>("5"))
            << "arguments given directly answer JavaScript";
        EXPECT_EQ(host->callIn("missing", nullptr, direct->toValue()), std::nullopt);

        // The same content registers the name again: the old record retires.
        callMember(toplevel, cls, "addCallback", {str(core, "max"), mathFunction(core, toplevel, "min")->toValue()});
        EXPECT_EQ(host->callbackCount(), 1u);
        EXPECT_EQ(host->retiredCount(), 1u);
        EXPECT_EQ(host->callIn("max", nullptr, direct->toValue()), std::optional<std::string>("2"));

        // A throwing callback: its error goes on, or is the answer when
        // marshalled.
        Nerith::ClassClosure* json = toplevel->builtinClass(Nerith::kBuiltinClassJSON);
        callMember(toplevel, cls, "addCallback",
                   {str(core, "parse"), toplevel->getPublicProperty(json->toValue(), core.internCString("parse"))});
        const std::string bad = "<invoke name=\"parse\" returntype=\"xml\"><arguments><string>{</string>"
                                "</arguments></invoke>";
        EXPECT_EQ(raised(core, [&] { host->callIn("parse", bad.c_str(), Nerith::kNullObjectValue); }).name,
                  "SyntaxError");
        toplevel->setPublicProperty(cls->toValue(), core.internCString("marshallExceptions"), Nerith::kTrueValue);
        const std::optional<std::string> marshalled = host->callIn("parse", bad.c_str(), Nerith::kNullObjectValue);
        ASSERT_TRUE(marshalled.has_value());
        EXPECT_EQ(marshalled->rfind("<exception>SyntaxError", 0), 0u) << *marshalled;

        // A null closure is registered and fails when called.
        callMember(toplevel, cls, "addCallback", {str(core, "none"), Nerith::kNullObjectValue});
        EXPECT_EQ(raised(core, [&] { host->callIn("none", nullptr, direct->toValue()); }).id, 1009);
    });
}

}  // namespace
}  // namespace player_script_testing
