// XML and XMLList objects: change notifications, method calls that fall
// back on children and on String's methods, equality, copies and the
// enumeration of query results.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/vm/library/e4x/XMLTestSupport.h"
#include "vm/library/e4x/XMLClass.h"
#include "vm/library/e4x/XMLListClass.h"
#include "vm/names/Multiname.h"
#include "vm/types/Traits.h"

namespace Nerith::testing {
namespace {

class XMLNotificationAndCallTest : public CoreLibraryTest {};

XMLObject* xmlFromSource(AvmCore& core, Toplevel* toplevel, const char* source) {
    auto* cls = static_cast<XMLClass*>(toplevel->builtinClass(CoreLibraryAbc::XML::kClassId));
    TaggedValue argv[2] = {cls->toValue(), stringValue(xmlText(core, source))};
    return static_cast<XMLObject*>(scriptObjectOf(cls->construct(1, argv)));
}

Multiname publicNameOf(AvmCore& core, const char* local, bool attribute = false) {
    Multiname name(core.publicNamespace(), core.internString(xmlText(core, local)));
    name.setAttr(attribute);
    return name;
}

std::string describeXMLValue(AvmCore& core, TaggedValue value) {
    if (value == kUndefinedValue)
        return "undefined";
    if (XMLObject::isXML(&core, value)) {
        const XMLTreeNode* node = static_cast<XMLObject*>(scriptObjectOf(value))->node();
        if (String* local = XMLTree::localName(node))
            return xmlUtf8(local);
    }
    return xmlUtf8(core.valueToString(value));
}

// Where the notification function writes its calls, and whether it throws
// afterwards. The function keeps no fields of its own: it is laid out as a
// plain object, whose dynamic table follows the base.
struct NotificationLog {
    std::vector<std::string> calls;
    bool throws = false;
};
NotificationLog* notificationLogInUse = nullptr;

// Writes down each call as "current kind target value detail".
class NotificationRecorder : public ScriptInstance {
public:
    using ScriptInstance::ScriptInstance;

    TaggedValue call(uint32_t argc, TaggedValue* argv) override {
        std::string seen;
        for (uint32_t i = 1; i <= argc; i++)
            seen += (i > 1 ? " " : "") + describeXMLValue(*core(), argv[i]);
        notificationLogInUse->calls.push_back(seen);
        if (notificationLogInUse->throws)
            toplevel()->throwTypeError(kErrorCallOfNonFunction);
        return kUndefinedValue;
    }
};

void listenOn(AvmCore& core, Toplevel* toplevel, XMLObject* xml) {
    DispatchTable* table = toplevel->objectClass()->instanceTable();
    auto* recorder = new (core.gc(), table->traits()->totalSize()) NotificationRecorder(table, nullptr);
    XMLTree::setNotification(xml->node()->asElement(), recorder, core.publicNamespace());
}

TEST_F(XMLNotificationAndCallTest, ChangesBelowAListenerAreReported) {
    runWithEnvironment([](AvmCore& core, Toplevel* toplevel) {
        XMLObject* root = xmlFromSource(core, toplevel, "<root><child><grand x='1'/></child></root>");
        NotificationLog log;
        notificationLogInUse = &log;
        listenOn(core, toplevel, root);
        auto* cls = static_cast<XMLClass*>(toplevel->builtinClass(CoreLibraryAbc::XML::kClassId));
        XMLObject* grand = cls->wrap(root->node()->childAt(0)->childAt(0));
        const Multiname y = publicNameOf(core, "y", true);
        const Multiname x = publicNameOf(core, "x", true);
        grand->putXMLProperty(y, stringValue(xmlText(core, "2")));
        grand->putXMLProperty(x, stringValue(xmlText(core, "3")));
        grand->deleteXMLProperty(x);
        XMLObject* child = cls->wrap(root->node()->childAt(0));
        child->putXMLProperty(publicNameOf(core, "n"), xmlFromSource(core, toplevel, "<n/>")->toValue());
        child->deleteXMLProperty(publicNameOf(core, "n"));
        EXPECT_EQ(log.calls, (std::vector<std::string>{
                             "root attributeAdded grand y 2",
                             "root attributeChanged grand x 1",
                             "root attributeRemoved grand x 3",
                             "root nodeAdded child n undefined",
                             "root nodeRemoved child n undefined",
                         }));
        // A function that throws makes the change throw after it was made.
        XMLObject* other = xmlFromSource(core, toplevel, "<o/>");
        log = NotificationLog{{}, true};
        listenOn(core, toplevel, other);
        EXPECT_EQ(raised(core, [&] { other->putXMLProperty(y, stringValue(xmlText(core, "v"))); }).id,
                  kErrorCallOfNonFunction);
        EXPECT_EQ(xmlUtf8(other->AS3_toXMLString()), "<o y=\"v\"/>");
        EXPECT_EQ(log.calls.size(), 1u);
        notificationLogInUse = nullptr;
    });
}

TEST_F(XMLNotificationAndCallTest, MethodCallsFallBackOnStringForSimpleContent) {
    runWithEnvironment([](AvmCore& core, Toplevel* toplevel) {
        XMLObject* simple = xmlFromSource(core, toplevel, "<a>hi</a>");
        Multiname upper = publicNameOf(core, "toUpperCase");
        TaggedValue argv[1] = {simple->toValue()};
        EXPECT_EQ(xmlUtf8(core.valueToString(simple->callProperty(&upper, 0, argv))), "HI");
        // A list of one item calls through the item.
        auto* listClass = static_cast<XMLListClass*>(toplevel->builtinClass(CoreLibraryAbc::XMLList::kClassId));
        XMLListObject* one = listClass->convertToXMLList(simple->toValue());
        argv[0] = one->toValue();
        EXPECT_EQ(xmlUtf8(core.valueToString(one->callProperty(&upper, 0, argv))), "HI");
        // Complex content: no such method, TypeError 1006.
        XMLObject* complex = xmlFromSource(core, toplevel, "<a><b/></a>");
        argv[0] = complex->toValue();
        EXPECT_EQ(raised(core, [&] { complex->callProperty(&upper, 0, argv); }).id, kErrorCallOfNonFunction);
    });
}

TEST_F(XMLNotificationAndCallTest, ListsEqualItemByItemAndCopiesKeepTheTarget) {
    runWithEnvironment([](AvmCore& core, Toplevel* toplevel) {
        XMLObject* r = xmlFromSource(core, toplevel, "<r><a>1</a><a>2</a><b>1</b></r>");
        const Multiname a = publicNameOf(core, "a");
        const Multiname b = publicNameOf(core, "b");
        auto* as = static_cast<XMLListObject*>(scriptObjectOf(r->getXMLProperty(a)));
        auto* again = static_cast<XMLListObject*>(scriptObjectOf(r->getXMLProperty(a)));
        auto* bs = static_cast<XMLListObject*>(scriptObjectOf(r->getXMLProperty(b)));
        EXPECT_TRUE(as->equals(again->toValue()));
        EXPECT_FALSE(as->equals(bs->toValue()));
        // One item equals what the item equals: an equal element, or the
        // text of simple content.
        EXPECT_TRUE(bs->equals(xmlFromSource(core, toplevel, "<b>1</b>")->toValue()));
        EXPECT_TRUE(bs->equals(stringValue(xmlText(core, "1"))));
        EXPECT_FALSE(bs->equals(stringValue(xmlText(core, "2"))));
        EXPECT_TRUE(bs->itemAt(0)->equals(bs->toValue()));
        auto* none = static_cast<XMLListObject*>(scriptObjectOf(r->getXMLProperty(publicNameOf(core, "z"))));
        EXPECT_TRUE(none->equals(kUndefinedValue));
        EXPECT_FALSE(as->equals(kUndefinedValue));
        // A copy holds new nodes and keeps the target.
        XMLListObject* copied = as->copy();
        ASSERT_EQ(copied->length(), 2u);
        EXPECT_NE(copied->nodeAt(0), as->nodeAt(0));
        EXPECT_EQ(copied->nodeAt(0)->parent(), nullptr);
        EXPECT_TRUE(copied->equals(as->toValue()));
        EXPECT_EQ(static_cast<XMLObject*>(copied->targetObject())->node(), r->node());
        // Enumerating a query result visits its items in order.
        std::vector<std::string> seen;
        for (uint32_t i = as->nextNameIndex(0); i != 0; i = as->nextNameIndex(i))
            seen.push_back(xmlUtf8(core.valueToString(as->nextName(i))) + "=" +
                           xmlUtf8(core.valueToString(as->nextValue(i))));
        EXPECT_EQ(seen, (std::vector<std::string>{"0=1", "1=2"}));
    });
}

}  // namespace
}  // namespace Nerith::testing
