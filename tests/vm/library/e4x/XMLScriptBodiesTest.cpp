// The compiled script side of XML, XMLList and QName: the settings methods
// of the XML class, the class constants, and the prototype functions with
// their receiver checks.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "CoreLibraryConstants.h"
#include "CoreLibraryGlue.h"
#include "tests/vm/library/e4x/XMLTestSupport.h"
#include "vm/abc/PoolNameTable.h"
#include "vm/abc/PoolObject.h"
#include "vm/errors/ErrorIds.h"
#include "vm/library/e4x/XMLClass.h"
#include "vm/library/objects/ObjectClass.h"
#include "vm/names/Multiname.h"

namespace Nerith::testing {
namespace {

namespace Abc = Nerith::CoreLibraryAbc;

class XMLScriptBodiesTest : public CoreLibraryTest {};

// receiver.name(args...) through the public name, as script calls it.
TaggedValue callNamed(AvmCore& core, Toplevel* toplevel, TaggedValue receiver, const char* name,
                      std::vector<TaggedValue> args = {}) {
    const Multiname multiname(core.publicNamespace(), core.internCString(name));
    args.insert(args.begin(), receiver);
    return toplevel->callPropertyWithBinding(receiver, &multiname, uint32_t(args.size() - 1), args.data(),
                                             toplevel->dispatchTableOfValue(receiver));
}

// fn.call(receiver, args...) for the function stored under `name` on `holder`.
TaggedValue callStoredFunction(AvmCore& core, Toplevel* toplevel, TaggedValue holder, const char* name,
                               TaggedValue receiver, std::vector<TaggedValue> args = {}) {
    const TaggedValue function = toplevel->getPublicProperty(holder, core.internCString(name));
    args.insert(args.begin(), receiver);
    return scriptObjectOf(function)->call(uint32_t(args.size() - 1), args.data());
}

// "name=value," for each property of `object` in enumeration order.
std::string enumerated(AvmCore& core, ScriptInstance* object) {
    std::string listed;
    for (uint32_t i = object->nextNameIndex(0); i != 0; i = object->nextNameIndex(i)) {
        listed += text(core.valueToString(object->nextName(i))) + "=" +
                  text(core.valueToString(object->nextValue(i))) + ",";
    }
    return listed;
}

// The five settings of a settings object, "name=value," each, and how many
// properties it has in all. (Dynamic properties enumerate in the order of
// their hash table, not in the order they were made.)
std::string settingsOf(AvmCore& core, Toplevel* toplevel, TaggedValue object) {
    std::string listed;
    for (const char* name : {"ignoreComments", "ignoreProcessingInstructions", "ignoreWhitespace",
                             "prettyPrinting", "prettyIndent"}) {
        listed += std::string(name) + "=" +
                  text(core.valueToString(toplevel->getPublicProperty(object, core.internCString(name)))) +
                  ",";
    }
    int32_t count = 0;
    for (uint32_t i = scriptObjectOf(object)->nextNameIndex(0); i != 0;
         i = scriptObjectOf(object)->nextNameIndex(i))
        count++;
    return listed + std::to_string(count);
}

TEST_F(XMLScriptBodiesTest, SettingsAreReadSetAndRestoredThroughTheClass) {
    runWithEnvironment([](TestCore& core, Toplevel* toplevel) {
        auto* xml = static_cast<XMLClass*>(toplevel->builtinClass(Abc::XML::kClassId));
        const TaggedValue cls = xml->toValue();
        auto settings = [&] {
            return settingsOf(core, toplevel, callNamed(core, toplevel, cls, "settings"));
        };
        const std::string defaults =
            "ignoreComments=true,ignoreProcessingInstructions=true,ignoreWhitespace=true,prettyPrinting=true,"
            "prettyIndent=2,5";
        EXPECT_EQ(settings(), defaults);
        EXPECT_EQ(settingsOf(core, toplevel, callNamed(core, toplevel, cls, "defaultSettings")), defaults);

        auto object = [&](std::initializer_list<std::pair<const char*, TaggedValue>> properties) {
            const TaggedValue made =
                static_cast<ObjectClass*>(toplevel->objectClass())->createEmptyObject()->toValue();
            for (const auto& [name, value] : properties)
                toplevel->setPublicProperty(made, core.internCString(name), value);
            return made;
        };
        // Only a Boolean flag and a Number indent are taken; other values
        // and missing names leave the setting as it is.
        callNamed(core, toplevel, cls, "setSettings",
                  {object({{"ignoreComments", kFalseValue},
                           {"ignoreWhitespace", integerValue(0)},
                           {"prettyPrinting", stringValue(core.internCString("false"))},
                           {"prettyIndent", core.doubleToValue(4.9)}})});
        EXPECT_EQ(settings(),
                  "ignoreComments=false,ignoreProcessingInstructions=true,ignoreWhitespace=true,"
                  "prettyPrinting=true,"
                  "prettyIndent=4,5");
        callNamed(core, toplevel, cls, "setSettings",
                  {object({{"prettyIndent", stringValue(core.internCString("7"))}})});
        EXPECT_EQ(xml->get_prettyIndent(), 4);
        // No argument, null and undefined all restore the defaults.
        for (const std::vector<TaggedValue>& args :
             {std::vector<TaggedValue>{}, std::vector<TaggedValue>{kNullObjectValue},
              std::vector<TaggedValue>{kUndefinedValue}}) {
            xml->set_prettyIndent(9);
            xml->set_ignoreProcessingInstructions(false);
            callNamed(core, toplevel, cls, "setSettings", args);
            EXPECT_EQ(settings(), defaults) << args.size();
        }
    });
}

TEST_F(XMLScriptBodiesTest, ClassConstantsAndHiddenPrototypeFunctions) {
    runWithEnvironment([](TestCore& core, Toplevel* toplevel) {
        const struct {
            uint32_t classId;
            int32_t length;
        } classes[] = {{Abc::XML::kClassId, 1}, {Abc::XMLList::kClassId, 1}, {Abc::QName::kClassId, 2}};
        for (const auto& c : classes) {
            ClassClosure* cls = toplevel->builtinClass(c.classId);
            EXPECT_EQ(toplevel->getPublicProperty(cls->toValue(), core.internCString("length")),
                      integerValue(c.length));
            // Every prototype function is there but none is enumerated.
            EXPECT_EQ(enumerated(core, cls->prototype()), "") << c.classId;
            EXPECT_TRUE(isObjectValue(
                toplevel->getPublicProperty(cls->prototype()->toValue(), core.internCString("toString"))));
        }
    });
}

TEST_F(XMLScriptBodiesTest, PrototypeFunctionsCheckTheirReceiver) {
    runWithEnvironment([](TestCore& core, Toplevel* toplevel) {
        ClassClosure* xmlClass = toplevel->builtinClass(Abc::XML::kClassId);
        ClassClosure* listClass = toplevel->builtinClass(Abc::XMLList::kClassId);
        ClassClosure* qnameClass = toplevel->builtinClass(Abc::QName::kClassId);
        const TaggedValue xmlPrototype = xmlClass->prototype()->toValue();
        const TaggedValue listPrototype = listClass->prototype()->toValue();
        TaggedValue parseArgs[2] = {xmlClass->toValue(), stringValue(core.internCString("<a><b/></a>"))};
        const TaggedValue element = xmlClass->construct(1, parseArgs);
        const TaggedValue key = stringValue(core.internCString("k"));
        TaggedValue prefixedArgs[2] = {xmlClass->toValue(),
                                       stringValue(core.internCString("<p:a xmlns:p='urn:x'/>"))};
        const TaggedValue prefixed = xmlClass->construct(1, prefixedArgs);
        TaggedValue qnameArgs[1] = {qnameClass->toValue()};
        const TaggedValue qname = qnameClass->construct(0, qnameArgs);

        const struct {
            const char* what;
            TaggedValue holder;
            const char* name;
            TaggedValue receiver;
            std::vector<TaggedValue> args;
            std::string result;  // or the error id
            int32_t error;
        } cases[] = {
            {"toString on the prototype itself", xmlPrototype, "toString", xmlPrototype, {}, "", 0},
            {"XMLList's on its prototype", listPrototype, "toString", listPrototype, {}, "", 0},
            {"toString forwards", xmlPrototype, "toString", element, {}, "<a>\n  <b/>\n</a>", 0},
            {"toXMLString forwards", xmlPrototype, "toXMLString", element, {}, "<a>\n  <b/>\n</a>", 0},
            {"nodeKind forwards", xmlPrototype, "nodeKind", element, {}, "element", 0},
            {"length is one", xmlPrototype, "length", element, {}, "1", 0},
            {"toJSON ignores its receiver", xmlPrototype, "toJSON", integerValue(3), {key}, "XML", 0},
            {"XMLList's toJSON", listPrototype, "toJSON", element, {key}, "XMLList", 0},
            {"hasOwnProperty of the prototype",
             xmlPrototype,
             "hasOwnProperty",
             xmlPrototype,
             {stringValue(core.internCString("nodeKind"))},
             "true",
             0},
            {"a receiver of another type",
             xmlPrototype,
             "nodeKind",
             integerValue(3),
             {},
             "",
             kErrorCoercionFailed},
            {"XML's function on a QName", xmlPrototype, "toString", qname, {}, "", kErrorCoercionFailed},
            {"XMLList's function on an XML",
             listPrototype,
             "toXMLString",
             element,
             {},
             "",
             kErrorCoercionFailed},
            // Called with null, a function's this is the global object.
            {"a null receiver", xmlPrototype, "nodeKind", kNullObjectValue, {}, "", kErrorCoercionFailed},
            // namespace() tells no prefix from a given null one.
            {"the element's namespace", xmlPrototype, "namespace", prefixed, {}, "urn:x", 0},
            {"the namespace of a prefix",
             xmlPrototype,
             "namespace",
             prefixed,
             {stringValue(core.internCString("p"))},
             "urn:x",
             0},
            {"the namespace of a null prefix",
             xmlPrototype,
             "namespace",
             prefixed,
             {kNullObjectValue},
             "undefined",
             0},
            {"a missing argument", xmlPrototype, "appendChild", element, {}, "", kErrorArgumentCountMismatch},
            {"QName's toString on its prototype",
             qnameClass->prototype()->toValue(),
             "toString",
             qnameClass->prototype()->toValue(),
             {},
             "",
             0},
            {"QName's toString on another object",
             qnameClass->prototype()->toValue(),
             "toString",
             element,
             {},
             "",
             kErrorInvokeOnIncompatibleObject},
        };
        for (const auto& c : cases) {
            TaggedValue result = kUndefinedValue;
            const Raised error = raised(core, [&] {
                result = callStoredFunction(core, toplevel, c.holder, c.name, c.receiver, c.args);
            });
            if (c.error != 0) {
                EXPECT_EQ(error.id, c.error) << c.what;
            } else {
                ASSERT_EQ(error.name, "") << c.what << ": " << error.message;
                EXPECT_EQ(text(core.valueToString(result)), c.result) << c.what;
            }
        }
        // The builtin-namespace toJSON calls the public one: by default the
        // prototype's, or whatever a script put in its place.
        const Multiname* builtinToJSON =
            &Abc::aotAbcDescriptor.pool->buildNameTable()->at(Abc::XML::Instance::Name::AS3_toJSON);
        auto builtinJSON = [&] {
            TaggedValue args[2] = {element, key};
            return text(core.valueToString(toplevel->callPropertyWithBinding(
                element, builtinToJSON, 1, args, toplevel->dispatchTableOfValue(element))));
        };
        EXPECT_EQ(builtinJSON(), "XML");
        toplevel->setPublicProperty(
            xmlPrototype, core.internCString("toJSON"),
            toplevel->getPublicProperty(xmlPrototype, core.internCString("nodeKind")));
        EXPECT_EQ(builtinJSON(), "element");
    });
}

}  // namespace
}  // namespace Nerith::testing
