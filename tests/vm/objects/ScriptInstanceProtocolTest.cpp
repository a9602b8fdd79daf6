// The protocol beyond properties: conversion to a primitive and its order,
// the conversions and operators that go through it, calls, and the text
// forms of objects.
#include <cstdio>
#include <functional>
#include <string>

#include "tests/vm/support/ObjectTestSupport.h"
#include "vm/errors/ErrorIds.h"
#include "vm/names/Multiname.h"
#include "vm/strings/StringBuffer.h"
#include "vm/strings/TextWriter.h"
#include "vm/values/ValueOperators.h"

namespace Nerith::testing {
namespace {

class ScriptInstanceProtocolTest : public ObjectTest {};

bool isText(TaggedValue value, const char16_t* text) {
    return isStringValue(value) && textOf(stringOf(value)) == text;
}

TEST_F(ScriptInstanceProtocolTest, DefaultValueTriesValueOfThenToString) {
    runWithObjects([](ObjectWorld& w) {
        AvmCore& core = *w.core;
        ScriptInstance* someObject = w.newDynamic();
        ScriptInstance* object = w.newSealed(w.newConversions(someObject->toValue(), w.str("text")));

        EXPECT_EQ(object->defaultValue(), w.str("text"));
        EXPECT_EQ(w.calls, (std::vector<std::string>{"valueOf", "toString"}));

        // toString asks toString first, and converts what it gets.
        w.calls.clear();
        ScriptInstance* numeric = w.newSealed(w.newConversions(integerValue(5), integerValue(6)));
        EXPECT_EQ(textOf(numeric->toString()), u"6");
        EXPECT_EQ(w.calls, (std::vector<std::string>{"toString"}));
        EXPECT_EQ(core.valueToNumber(numeric->toValue()), 5.0);
        EXPECT_EQ(core.valueToInt32(numeric->toValue()), 5);
        EXPECT_EQ(core.toNumberValue(numeric->toValue()), integerValue(5));
        EXPECT_EQ(textOf(core.valueToString(numeric->toValue())), u"6");

        // Both give objects: no primitive.
        ScriptInstance* stubborn =
            w.newSealed(w.newConversions(someObject->toValue(), someObject->toValue()));
        EXPECT_EQ(raisedErrorId(core, [&] { stubborn->defaultValue(); }), kErrorCannotConvertToPrimitive);
        EXPECT_EQ(raisedErrorId(core, [&] { stubborn->toString(); }), kErrorCannotConvertToPrimitive);
        // A valueOf that is no function.
        ScriptInstance* broken = w.newDynamic();
        broken->setNamedProperty(w.str("valueOf"), integerValue(1));
        EXPECT_EQ(raisedErrorId(core, [&] { broken->defaultValue(); }), kErrorCallOfNonFunction);
    });
}

TEST_F(ScriptInstanceProtocolTest, OperatorsConvertObjectsThroughTheirPrimitives) {
    runWithObjects([](ObjectWorld& w) {
        AvmCore& core = *w.core;
        // valueOf 5, toString "x".
        ScriptInstance* object = w.newSealed(w.newConversions(integerValue(5), w.str("x")));
        const TaggedValue v = object->toValue();
        const TaggedValue y = w.str("y");

        EXPECT_TRUE(isText(addValues(&core, v, y), u"5y"));
        EXPECT_TRUE(isText(addValues(&core, y, v), u"yx"));
        EXPECT_TRUE(isText(addValuesInterpreted(&core, v, y), u"xy"));
        EXPECT_TRUE(isText(addValuesInterpreted(&core, y, v), u"yx"));
        EXPECT_EQ(addValues(&core, v, integerValue(1)), integerValue(6));
        EXPECT_EQ(addValuesInterpreted(&core, v, integerValue(1)), integerValue(6));

        EXPECT_EQ(equalsValues(&core, v, integerValue(5)), kTrueValue);
        EXPECT_EQ(equalsValues(&core, w.str("5"), v), kTrueValue);
        EXPECT_EQ(equalsValues(&core, v, kTrueValue), kFalseValue);  // 5 against 1
        EXPECT_EQ(equalsValues(&core, v, kNullObjectValue), kFalseValue);
        EXPECT_EQ(equalsValues(&core, v, v), kTrueValue);
        EXPECT_EQ(equalsValues(&core, v, w.newSealed()->toValue()), kFalseValue);
        EXPECT_EQ(strictEqualsValues(&core, v, v), kTrueValue);
        EXPECT_EQ(strictEqualsValues(&core, v, integerValue(5)), kFalseValue);
        EXPECT_EQ(compareValues(&core, v, integerValue(6)), kTrueValue);

        // A Date joins as its string on either side of +.
        ScriptInstance* date = w.make(w.dateTable, w.newConversions(integerValue(0), w.str("D")));
        EXPECT_TRUE(isText(addValues(&core, date->toValue(), integerValue(1)), u"D1"));
        EXPECT_TRUE(isText(addValuesInterpreted(&core, integerValue(1), date->toValue()), u"1D"));
    });
}

TEST_F(ScriptInstanceProtocolTest, CallsAndTheOperationsOnlySubclassesSupport) {
    runWithObjects([](ObjectWorld& w) {
        AvmCore& core = *w.core;
        ScriptInstance* object = w.newDynamic();
        object->setNamedProperty(w.str("run"), w.newFunction("run", integerValue(7))->toValue());
        object->setNamedProperty(w.str("notFunction"), integerValue(1));
        Multiname run(w.publicNs, core.internCString("run"));
        Multiname notFunction(w.publicNs, core.internCString("notFunction"));

        TaggedValue argv[1] = {kUndefinedValue};
        EXPECT_EQ(object->callProperty(&run, 0, argv), integerValue(7));
        EXPECT_EQ(argv[0], object->toValue());
        EXPECT_EQ(raisedErrorId(core, [&] { object->callProperty(&notFunction, 0, argv); }),
                  kErrorCallOfNonFunction);

        struct Case {
            const char* what;
            int32_t id;
            std::function<void()> body;
        };
        const Case cases[] = {
            {"call", kErrorCallOfNonFunction, [&] { object->call(0, argv); }},
            {"construct", kErrorConstructOfNonConstructor, [&] { object->construct(0, argv); }},
            {"constructNoArguments", kErrorConstructOfNonConstructor,
             [&] { object->constructNoArguments(); }},
            {"applyTypeArguments", kErrorTypeApplicationOnNonParameterizedType,
             [&] { object->applyTypeArguments(0, argv); }},
            {"getDescendants", kErrorDescendantsNotSupported, [&] { object->getDescendants(&run); }},
            {"raiseNotInstantiable", kErrorClassCannotBeInstantiated,
             [&] { object->raiseNotInstantiable(); }},
        };
        for (const Case& c : cases)
            EXPECT_EQ(raisedErrorId(core, c.body), c.id) << c.what;

        EXPECT_EQ(object->asMethodClosure(), nullptr);
        EXPECT_EQ(object->asArrayObject(), nullptr);
        EXPECT_EQ(object->asClassClosure(), nullptr);
        EXPECT_EQ(object->methodEnvOfFunction(), nullptr);
        EXPECT_EQ(object->codeContextOfFunction(), nullptr);
    });
}

TEST_F(ScriptInstanceProtocolTest, TextFormsAndTypeof) {
    runWithObjects([](ObjectWorld& w) {
        AvmCore& core = *w.core;
        ScriptInstance* object = w.newSealed();
        EXPECT_EQ(textOf(object->formatObjectText()), u"[object Sealed]");
        EXPECT_EQ(core.typeofString(object->toValue()), core.constant(kStrObject));

        StringBuffer buffer(core.gc());
        TextWriter writer(&buffer);
        writer.writeValue(object->toValue());
        char expected[64];
        std::snprintf(expected, sizeof expected, "Sealed@%lx", static_cast<unsigned long>(object->toValue()));
        EXPECT_EQ(std::string(buffer.data(), buffer.length()), expected);
    });
}

TEST_F(ScriptInstanceProtocolTest, LengthGoesThroughThePublicProperty) {
    runWithObjects([](ObjectWorld& w) {
        ScriptInstance* object = w.newDynamic();
        object->setLengthValue(0x90000000u);
        EXPECT_EQ(object->getLengthValue(), 0x90000000u);
        EXPECT_EQ(w.core->valueToNumber(object->getNamedProperty(w.str("length"))), 2415919104.0);
    });
}

// The operators on XML values are tested with the XML classes; the type
// alone decides typeof.
TEST_F(ScriptInstanceProtocolTest, AnObjectOfTheXMLTypeIsOfTypeXml) {
    runWithObjects([](ObjectWorld& w) {
        const TaggedValue xml = w.make(w.xmlTable)->toValue();
        EXPECT_EQ(w.core->typeofString(xml), w.core->constant(kStrXml));
    });
}

}  // namespace
}  // namespace Nerith::testing
