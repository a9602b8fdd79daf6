// QName objects: construction and conversion by the class object, the
// readable parts, enumeration and the text form.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/vm/library/e4x/XMLTestSupport.h"
#include "vm/library/e4x/QNameClass.h"
#include "vm/names/Namespace.h"

namespace Nerith::testing {
namespace {

class QNameClassTest : public CoreLibraryTest {};

struct QNameParts {
    std::string localName;
    std::string uri;  // "(null)" for any namespace
    std::string text;
    bool operator==(const QNameParts&) const = default;
};

QNameParts qnamePartsOf(AvmCore& core, TaggedValue value) {
    auto* q = static_cast<QNameObject*>(scriptObjectOf(value));
    const TaggedValue uri = q->get_uri();
    return {xmlUtf8(q->get_localName()), isNull(uri) ? "(null)" : xmlUtf8(stringOf(uri)),
            xmlUtf8(core.valueToString(value))};
}

TEST_F(QNameClassTest, ConstructionTakesANamespaceAndALocalName) {
    runWithEnvironment([](AvmCore& core, Toplevel* toplevel) {
        auto* cls = static_cast<QNameClass*>(toplevel->builtinClass(CoreLibraryAbc::QName::kClassId));
        auto make = [&](std::vector<TaggedValue> args) {
            args.insert(args.begin(), cls->toValue());
            return cls->construct(uint32_t(args.size() - 1), args.data());
        };
        auto str = [&](const char* text) { return stringValue(core.internCString(text)); };
        Namespace* ns = Namespace::create(core.gc(), kUndefinedValue, core.internCString("urn:n"),
                                          Namespace::kPublic, 0);
        // A URI ending in a private-use character prints without it.
        const TaggedValue marked = stringValue(xmlText(core, "urn:v\xEE\x80\x80"));
        const struct {
            std::vector<TaggedValue> args;
            QNameParts parts;
        } cases[] = {
            {{kNullObjectValue, str("n")}, {"n", "(null)", "*::n"}},
            {{str("*")}, {"*", "(null)", "*::*"}},
            {{str("a")}, {"a", "", "a"}},
            {{}, {"", "", ""}},
            {{str("urn:x"), str("b")}, {"b", "urn:x", "urn:x::b"}},
            {{kUndefinedValue, str("c")}, {"c", "", "c"}},
            {{ns->toValue(), str("*")}, {"*", "urn:n", "urn:n::*"}},
            {{marked, str("d")}, {"d", "urn:v\xEE\x80\x80", "urn:v::d"}},
            {{kUndefinedValue}, {"", "", ""}},
        };
        for (const auto& c : cases)
            EXPECT_EQ(qnamePartsOf(core, make(c.args)), c.parts) << c.parts.text;
        // A QName of a QName is that very object, constructed or called.
        const TaggedValue q = make({str("urn:x"), str("b")});
        EXPECT_EQ(make({q}), q);
        TaggedValue callArgs[2] = {cls->toValue(), q};
        EXPECT_EQ(cls->call(1, callArgs), q);
        // As a namespace, a QName gives its URI.
        EXPECT_EQ(qnamePartsOf(core, make({q, str("e")})).uri, "urn:x");
    });
}

TEST_F(QNameClassTest, EnumerationGivesTheUriFirstAndTheLocalNameFirstAsValues) {
    runWithEnvironment([](AvmCore& core, Toplevel* toplevel) {
        auto* cls = static_cast<QNameClass*>(toplevel->builtinClass(CoreLibraryAbc::QName::kClassId));
        TaggedValue args[3] = {cls->toValue(), stringValue(core.internCString("urn:x")),
                               stringValue(core.internCString("n"))};
        auto* q = static_cast<QNameObject*>(scriptObjectOf(cls->construct(2, args)));
        std::vector<std::string> names;
        std::vector<std::string> values;
        for (uint32_t i = q->nextNameIndex(0); i != 0; i = q->nextNameIndex(i)) {
            names.push_back(xmlUtf8(core.valueToString(q->nextName(i))));
            values.push_back(xmlUtf8(core.valueToString(q->nextValue(i))));
        }
        EXPECT_EQ(names, (std::vector<std::string>{"uri", "localName"}));
        EXPECT_EQ(values, (std::vector<std::string>{"n", "urn:x"}));
    });
}

TEST_F(QNameClassTest, AQNameCopiesAMultinameWithItsAttributeFlag) {
    runWithEnvironment([](AvmCore& core, Toplevel* toplevel) {
        auto* cls = static_cast<QNameClass*>(toplevel->builtinClass(CoreLibraryAbc::QName::kClassId));
        Multiname name(core.publicNamespace(), core.internCString("x"));
        name.setAttr(true);
        QNameObject* q = cls->fromMultiname(name);
        EXPECT_TRUE(q->name().isAttr());
        EXPECT_EQ(xmlUtf8(core.valueToString(q->toValue())), "x");
        EXPECT_TRUE(QNameObject::isQName(&core, q->toValue()));
        EXPECT_FALSE(QNameObject::isQName(&core, stringValue(core.internCString("x"))));
        EXPECT_FALSE(QNameObject::isQName(&core, kNullObjectValue));
    });
}

TEST_F(QNameClassTest, ThePrototypesToStringAnswersOnlyForQNames) {
    runWithEnvironment([](AvmCore& core, Toplevel* toplevel) {
        ClassClosure* cls = toplevel->builtinClass(CoreLibraryAbc::QName::kClassId);
        const TaggedValue prototype = cls->prototype()->toValue();
        const TaggedValue function = toplevel->getPublicProperty(prototype, core.internCString("toString"));
        TaggedValue onPrototype[1] = {prototype};
        EXPECT_EQ(xmlUtf8(core.valueToString(toplevel->callValue(function, 0, onPrototype))), "");
        TaggedValue onString[1] = {stringValue(core.internCString("q"))};
        EXPECT_EQ(raised(core, [&] { toplevel->callValue(function, 0, onString); }).id,
                  kErrorInvokeOnIncompatibleObject);
    });
}

}  // namespace
}  // namespace Nerith::testing
