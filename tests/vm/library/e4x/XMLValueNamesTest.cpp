// The VM's name paths over QName objects: XML names and attribute names of
// the toplevel, namespaces made from a QName, and a QName as the runtime
// name of a compiled property access.
#include <gtest/gtest.h>

#include <string>

#include "tests/vm/library/e4x/XMLTestSupport.h"
#include "vm/exec/CallFrameRecord.h"
#include "vm/exec/CompiledCodeSupport.h"
#include "vm/library/e4x/QNameClass.h"
#include "vm/names/Multiname.h"
#include "vm/names/Namespace.h"
#include "vm/types/DispatchTable.h"

namespace Nerith::testing {
namespace {

class XMLValueNamesTest : public CoreLibraryTest {};

// new QName(uri, name); a null uri is the null namespace argument.
TaggedValue namesTestQName(AvmCore& core, Toplevel* toplevel, const char* uri, const char* name) {
    ClassClosure* cls = toplevel->builtinClass(CoreLibraryAbc::QName::kClassId);
    TaggedValue argv[3] = {cls->toValue(),
                           uri != nullptr ? stringValue(core.internCString(uri)) : kNullObjectValue,
                           stringValue(core.internCString(name))};
    return cls->construct(2, argv);
}

QNameObject* namesTestQNameOf(TaggedValue value) {
    return static_cast<QNameObject*>(scriptObjectOf(value));
}

// "uri::name" with "*" for none, "@" for an attribute.
std::string printedXmlName(const Multiname& name) {
    std::string printed = name.isAttr() ? "@" : "";
    printed += name.ns() != nullptr ? xmlUtf8(name.ns()->uri()) : "*";
    return printed + "::" + (name.name() != nullptr ? xmlUtf8(name.name()) : "*");
}

TEST_F(XMLValueNamesTest, AQNameGivesItsXmlNameAndAttributeMark) {
    runWithEnvironment([](AvmCore& core, Toplevel* toplevel) {
        const TaggedValue attribute =
            toplevel->toAttributeName(namesTestQName(core, toplevel, "urn:a", "id"));
        const struct {
            TaggedValue value;
            const char* printed;
        } cases[] = {
            {namesTestQName(core, toplevel, "urn:x", "n"), "urn:x::n"},
            {namesTestQName(core, toplevel, "", "n"), "::n"},
            {namesTestQName(core, toplevel, nullptr, "n"), "*::n"},
            {namesTestQName(core, toplevel, "urn:x", "*"), "urn:x::*"},
            {attribute, "@urn:a::id"},
        };
        for (const auto& c : cases) {
            Multiname out;
            toplevel->toXmlName(c.value, out);
            EXPECT_EQ(printedXmlName(out), c.printed);
            EXPECT_FALSE(out.isRuntime()) << c.printed;
        }
    });
}

TEST_F(XMLValueNamesTest, AttributeNamesAreQNamesWithTheMark) {
    runWithEnvironment([](AvmCore& core, Toplevel* toplevel) {
        Namespace* ns = core.internNamespace(
            core.newNamespaceFromValue(stringValue(core.internCString("urn:n")), Namespace::kPublic));
        ScriptInstance* object = toplevel->objectClass()->constructNoArguments();
        const struct {
            TaggedValue value;
            const char* localName;
            const char* uri;  // "(null)": any namespace
        } cases[] = {
            {stringValue(core.internCString("id")), "id", ""},
            {stringValue(core.internCString("*")), "*", "(null)"},
            {ns->toValue(), "urn:n", ""},
            {object->toValue(), "[object Object]", ""},
            {namesTestQName(core, toplevel, "urn:x", "n"), "n", "urn:x"},
            {namesTestQName(core, toplevel, nullptr, "n"), "n", "(null)"},
        };
        for (const auto& c : cases) {
            const TaggedValue made = toplevel->toAttributeName(c.value);
            ASSERT_TRUE(QNameObject::isQName(&core, made)) << c.localName;
            QNameObject* q = namesTestQNameOf(made);
            EXPECT_TRUE(q->name().isAttr()) << c.localName;
            EXPECT_EQ(xmlUtf8(q->get_localName()), c.localName);
            EXPECT_EQ(isNull(q->get_uri()) ? "(null)" : xmlUtf8(stringOf(q->get_uri())), c.uri)
                << c.localName;
            // A name that is already an attribute name is itself; a QName
            // that was not one is left as it was.
            EXPECT_EQ(toplevel->toAttributeName(made), made) << c.localName;
            if (QNameObject::isQName(&core, c.value)) {
                EXPECT_NE(made, c.value);
                EXPECT_FALSE(namesTestQNameOf(c.value)->name().isAttr());
            }
        }
        for (const TaggedValue refused :
             {kNullObjectValue, kUndefinedValue, kTrueValue, integerValue(1), core.doubleToValue(1.5)})
            EXPECT_EQ(raised(core, [&] { toplevel->toAttributeName(refused); }).id,
                      kErrorUndefinedTermHasNoProperties);
    });
}

TEST_F(XMLValueNamesTest, ANamespaceOfAQNameTakesItsUri) {
    runWithEnvironment([](AvmCore& core, Toplevel* toplevel) {
        const struct {
            const char* uri;  // of the QName; null: any namespace
            const char* madeUri;
            const char* prefix;  // "(undefined)" for none
        } cases[] = {
            {"urn:x", "urn:x", "(undefined)"},
            {"", "", ""},
            // A QName of any namespace names one by its text.
            {nullptr, "*::n", "(undefined)"},
        };
        auto prefixOf = [](const Namespace* ns) {
            return ns->prefix() == kUndefinedValue ? std::string("(undefined)")
                                                   : xmlUtf8(stringOf(ns->prefix()));
        };
        for (const auto& c : cases) {
            const TaggedValue q = namesTestQName(core, toplevel, c.uri, "n");
            Namespace* ns = core.newNamespaceFromValue(q, Namespace::kPublic);
            EXPECT_EQ(ns->uri(), core.internCString(c.madeUri)) << c.madeUri;
            EXPECT_EQ(prefixOf(ns), c.prefix) << c.madeUri;
            Namespace* prefixed = core.makeNamespaceFromPrefixAndUri(stringValue(core.internCString("p")), q,
                                                                     Namespace::kPublic);
            if (*c.madeUri == '\0') {
                EXPECT_EQ(prefixed, nullptr) << "a prefix for the empty URI";
            } else {
                ASSERT_NE(prefixed, nullptr) << c.madeUri;
                EXPECT_EQ(prefixed->uri(), core.internCString(c.madeUri));
                EXPECT_EQ(prefixOf(prefixed), "p");
            }
        }
    });
}

TEST_F(XMLValueNamesTest, AQNameIsTheWholeRuntimeNameOfACompiledAccess) {
    runWithEnvironment([](AvmCore& core, Toplevel* toplevel) {
        CallFrameRecord rec(toplevel->objectClass()->dispatchTable()->initializer());
        const TaggedValue object = toplevel->objectClass()->constructNoArguments()->toValue();
        Multiname site(core.publicNamespace(), nullptr);
        site.setRtname(true);
        const TaggedValue publicName = namesTestQName(core, toplevel, "", "n");
        const TaggedValue otherName = namesTestQName(core, toplevel, "urn:x", "n");
        aotSetPropertyRuntimeName(&rec, &site, publicName, object, integerValue(5));
        EXPECT_EQ(toplevel->getPublicProperty(object, core.internCString("n")), integerValue(5));
        EXPECT_EQ(aotGetPropertyRuntimeName(&rec, &site, publicName, object), integerValue(5));
        // Not the text "urn:x::n", nor "n" in the site's namespace: a name in
        // another namespace, which a plain object cannot hold.
        EXPECT_EQ(raised(core, [&] { aotGetPropertyRuntimeName(&rec, &site, otherName, object); }).id,
                  kErrorPropertyNotFound);
        EXPECT_EQ(
            raised(core, [&] { aotSetPropertyRuntimeName(&rec, &site, otherName, object, kTrueValue); }).id,
            kErrorCannotCreateProperty);
    });
}

TEST_F(XMLValueNamesTest, AQNameNamesAChildOrAnAttributeOfXML) {
    runWithEnvironment([](AvmCore& core, Toplevel* toplevel) {
        CallFrameRecord rec(toplevel->objectClass()->dispatchTable()->initializer());
        ClassClosure* xmlClass = toplevel->builtinClass(CoreLibraryAbc::XML::kClassId);
        TaggedValue argv[2] = {
            xmlClass->toValue(),
            stringValue(xmlText(core, "<r xmlns:p='urn:x' p:id='7' id='1'><p:id>c</p:id><id>d</id></r>"))};
        const TaggedValue tree = xmlClass->construct(1, argv);
        Multiname site(core.publicNamespace(), nullptr);
        site.setRtname(true);
        Multiname attributeSite = site;
        attributeSite.setAttr(true);
        const TaggedValue name = namesTestQName(core, toplevel, "urn:x", "id");
        const struct {
            const char* what;
            const Multiname* site;
            TaggedValue name;
            const char* text;
        } cases[] = {
            {"a child", &site, name, "c"},
            {"an attribute site", &attributeSite, name, "7"},
            {"an attribute QName", &site, toplevel->toAttributeName(name), "7"},
        };
        for (const auto& c : cases)
            EXPECT_EQ(xmlUtf8(core.valueToString(aotGetPropertyRuntimeName(&rec, c.site, c.name, tree))),
                      c.text)
                << c.what;
    });
}

}  // namespace
}  // namespace Nerith::testing
