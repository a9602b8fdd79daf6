// XMLList objects: construction and conversion by the class, the items and
// their objects, the target a list takes from what is appended, and index
// reads and enumeration.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/vm/library/e4x/XMLTestSupport.h"
#include "vm/library/e4x/XMLClass.h"
#include "vm/library/e4x/XMLListClass.h"

namespace Nerith::testing {
namespace {

class XMLListObjectTest : public CoreLibraryTest {};

XMLListClass* listClassFor(Toplevel* toplevel) {
    return static_cast<XMLListClass*>(toplevel->builtinClass(CoreLibraryAbc::XMLList::kClassId));
}

XMLClass* xmlClassFor(Toplevel* toplevel) {
    return static_cast<XMLClass*>(toplevel->builtinClass(CoreLibraryAbc::XML::kClassId));
}

// new XMLList(value), or XMLList(value) when `called`.
XMLListObject* newList(Toplevel* toplevel, TaggedValue value, bool called = false) {
    XMLListClass* cls = listClassFor(toplevel);
    TaggedValue argv[2] = {cls->toValue(), value};
    const TaggedValue made = called ? cls->call(1, argv) : cls->construct(1, argv);
    EXPECT_TRUE(XMLListObject::isXMLList(made));
    return static_cast<XMLListObject*>(scriptObjectOf(made));
}

XMLListObject* newListFromText(AvmCore& core, Toplevel* toplevel, const char* source) {
    return newList(toplevel, stringValue(xmlText(core, source)));
}

// "kind:name" of every item, the name left out for unnamed nodes.
std::vector<std::string> itemSummary(const XMLListObject* list) {
    std::vector<std::string> out;
    for (uint32_t i = 0; i < list->length(); i++) {
        const XMLTreeNode* node = list->nodeAt(i);
        std::string text = node->isElement() ? "element" : node->kind() == XMLNodeKind::Text ? "text" : "other";
        if (String* local = XMLTree::localName(node))
            text += ":" + xmlUtf8(local);
        else if (node->value() != nullptr)
            text += ":" + xmlUtf8(node->value());
        out.push_back(text);
    }
    return out;
}

TEST_F(XMLListObjectTest, TextBecomesOneItemPerTopLevelNode) {
    runWithEnvironment([](AvmCore& core, Toplevel* toplevel) {
        const struct {
            const char* source;
            std::vector<std::string> items;
        } cases[] = {
            {"<a/><b>t</b>", {"element:a", "element:b"}},
            {"<>x<c/></>", {"text:x", "element:c"}},
            {"<></>", {}},
            {"", {}},
            {"plain", {"text:plain"}},
        };
        for (const auto& c : cases) {
            XMLListObject* list = newListFromText(core, toplevel, c.source);
            EXPECT_EQ(itemSummary(list), c.items) << c.source;
            for (uint32_t i = 0; i < list->length(); i++)
                EXPECT_EQ(list->nodeAt(i)->parent(), nullptr) << c.source;
            EXPECT_EQ(list->targetObject(), nullptr);
            EXPECT_EQ(list->targetProperty(), nullptr);
        }
        TaggedValue none[1] = {listClassFor(toplevel)->toValue()};
        EXPECT_EQ(static_cast<XMLListObject*>(scriptObjectOf(listClassFor(toplevel)->construct(0, none)))->length(),
                  0u);
        EXPECT_EQ(newList(toplevel, kNullObjectValue, true)->length(), 0u);
        EXPECT_EQ(raised(core, [&] { newListFromText(core, toplevel, "<a><b></a>"); }).id, kErrorXmlUnmatchedEndTag);
        EXPECT_EQ(raised(core, [&] { listClassFor(toplevel)->convertToXMLList(kNullObjectValue); }).id,
                  kErrorNullObjectReference);
        EXPECT_EQ(raised(core, [&] { listClassFor(toplevel)->convertToXMLList(kUndefinedValue); }).id,
                  kErrorUndefinedTermHasNoProperties);
    });
}

TEST_F(XMLListObjectTest, AnXMLValueIsAListTargetingItsParentAndName) {
    runWithEnvironment([](AvmCore& core, Toplevel* toplevel) {
        TaggedValue argv[2] = {0, stringValue(xmlText(core, "<r><a>1</a></r>"))};
        auto* root = static_cast<XMLObject*>(scriptObjectOf(xmlClassFor(toplevel)->construct(1, argv)));
        XMLObject* child = xmlClassFor(toplevel)->wrap(root->node()->childAt(0));
        XMLListObject* list = newList(toplevel, child->toValue());
        ASSERT_EQ(list->length(), 1u);
        EXPECT_EQ(list->itemAt(0), child);
        auto* target = static_cast<XMLObject*>(list->targetObject());
        ASSERT_NE(target, nullptr);
        EXPECT_EQ(target->node(), root->node());
        ASSERT_NE(list->targetProperty(), nullptr);
        EXPECT_EQ(xmlUtf8(list->targetProperty()->name()), "a");
        // A parentless value has no target object.
        EXPECT_EQ(newList(toplevel, root->toValue(), true)->targetObject(), nullptr);
        // Calling the class with a list gives the list; constructing gives
        // a new list with the same items and target.
        EXPECT_EQ(newList(toplevel, list->toValue(), true), list);
        XMLListObject* made = newList(toplevel, list->toValue());
        EXPECT_NE(made, list);
        EXPECT_EQ(made->itemAt(0), child);
        EXPECT_EQ(made->targetObject(), list->targetObject());
        // XML of a list of one item is that item; of two, TypeError 1088.
        TaggedValue one[2] = {0, list->toValue()};
        EXPECT_EQ(xmlClassFor(toplevel)->call(1, one), child->toValue());
        XMLListObject* two = newListFromText(core, toplevel, "<a/><b/>");
        EXPECT_EQ(raised(core, [&] { xmlClassFor(toplevel)->convertToXML(two->toValue()); }).id,
                  kErrorXmlMarkupAfterRootElement);
    });
}

TEST_F(XMLListObjectTest, ItemsReadAsTheSameObjectAndAppendingTakesTheTarget) {
    runWithEnvironment([](AvmCore& core, Toplevel* toplevel) {
        XMLListObject* list = newListFromText(core, toplevel, "<a/><b/><c/>");
        XMLObject* second = list->itemAt(1);
        EXPECT_EQ(list->itemAt(1), second);
        EXPECT_EQ(list->getIndexedProperty(1), second->toValue());
        EXPECT_EQ(second->node(), list->nodeAt(1));
        EXPECT_EQ(list->itemAt(3), nullptr);
        EXPECT_EQ(list->nodeAt(3), nullptr);
        EXPECT_EQ(list->getIndexedProperty(3), kUndefinedValue);
        EXPECT_TRUE(list->hasIndexedProperty(2));
        EXPECT_FALSE(list->hasIndexedProperty(3));

        Multiname name(core.publicNamespace(), core.internString(xmlText(core, "p")));
        XMLListObject* source = listClassFor(toplevel)->createList(list, &name);
        source->appendValue(second->toValue());
        XMLListObject* gathered = listClassFor(toplevel)->createList(nullptr, nullptr);
        gathered->appendValue(list->toValue());
        gathered->appendValue(source->toValue());
        gathered->appendValue(integerValue(4));  // not XML: ignored
        gathered->appendValue(gathered->toValue());
        EXPECT_EQ(itemSummary(gathered),
                  (std::vector<std::string>{"element:a", "element:b", "element:c", "element:b", "element:a",
                                            "element:b", "element:c", "element:b"}));
        EXPECT_EQ(gathered->itemAt(1), second);
        EXPECT_EQ(gathered->itemAt(3), second);
        EXPECT_EQ(gathered->itemAt(7), second);
        // The last list appended from outside gave its target.
        EXPECT_EQ(gathered->targetObject(), list);
        ASSERT_NE(gathered->targetProperty(), nullptr);
        EXPECT_EQ(xmlUtf8(gathered->targetProperty()->name()), "p");
    });
}

TEST_F(XMLListObjectTest, EnumerationSeesIndexesAndItems) {
    runWithEnvironment([](AvmCore& core, Toplevel* toplevel) {
        XMLListObject* list = newListFromText(core, toplevel, "<a/><b/><c/>");
        std::vector<std::string> names;
        std::vector<TaggedValue> values;
        for (uint32_t i = list->nextNameIndex(0); i != 0; i = list->nextNameIndex(i)) {
            names.push_back(xmlUtf8(core.valueToString(list->nextName(i))));
            values.push_back(list->nextValue(i));
        }
        EXPECT_EQ(names, (std::vector<std::string>{"0", "1", "2"}));
        ASSERT_EQ(values.size(), 3u);
        for (uint32_t i = 0; i < 3; i++)
            EXPECT_EQ(values[i], list->itemAt(i)->toValue());
        EXPECT_EQ(list->nextName(4), kNullObjectValue);
        EXPECT_EQ(list->nextValue(4), kUndefinedValue);
        XMLListObject* empty = newListFromText(core, toplevel, "");
        EXPECT_EQ(empty->nextNameIndex(0), 0u);
    });
}

TEST_F(XMLListObjectTest, ItsSizeCountsTheItemBlocks) {
    runWithEnvironment([](AvmCore& core, Toplevel* toplevel) {
        std::string source;
        for (int i = 0; i < 100; i++)
            source += "<a/>";
        XMLListObject* empty = newListFromText(core, toplevel, "");
        XMLListObject* full = newListFromText(core, toplevel, source.c_str());
        const size_t nodesOnly = full->memorySize();
        EXPECT_GE(nodesOnly, empty->memorySize() + 100 * sizeof(void*));
        // Reading an item makes the block of objects.
        full->itemAt(99);
        EXPECT_GE(full->memorySize(), nodesOnly + 100 * sizeof(void*));
    });
}

}  // namespace
}  // namespace Nerith::testing
