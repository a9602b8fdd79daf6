// The E4X property protocol of XML and XMLList objects: reading, assigning
// and deleting children and attributes by name and by index, assignment
// through empty query results, descendants, method calls, equality and the
// text forms of lists.
#include <gtest/gtest.h>

#include <string>

#include "tests/vm/library/e4x/XMLTestSupport.h"
#include "vm/library/e4x/XMLClass.h"
#include "vm/library/e4x/XMLListClass.h"
#include "vm/names/Multiname.h"
#include "vm/names/NamespaceSet.h"

namespace Nerith::testing {
namespace {

class XMLPropertyProtocolTest : public CoreLibraryTest {};

XMLObject* parseXMLValue(AvmCore& core, Toplevel* toplevel, const char* source) {
    auto* cls = static_cast<XMLClass*>(toplevel->builtinClass(CoreLibraryAbc::XML::kClassId));
    TaggedValue argv[2] = {cls->toValue(), stringValue(xmlText(core, source))};
    return static_cast<XMLObject*>(scriptObjectOf(cls->construct(1, argv)));
}

// The public name `local` as compiled code gives it ("@x" an attribute,
// "*" any name).
Multiname propertyName(AvmCore& core, std::string local) {
    const bool attribute = !local.empty() && local[0] == '@';
    if (attribute)
        local.erase(0, 1);
    Multiname name(core.publicNamespace(), local == "*" ? nullptr : core.internString(xmlText(core, local)));
    name.setAttr(attribute);
    return name;
}

TaggedValue getPath(AvmCore& core, TaggedValue value, const char* local) {
    const Multiname name = propertyName(core, local);
    return scriptObjectOf(value)->getPropertyByMultiname(&name);
}

void putPath(AvmCore& core, TaggedValue target, const char* local, TaggedValue value) {
    const Multiname name = propertyName(core, local);
    scriptObjectOf(target)->setPropertyByMultiname(&name, value);
}

XMLListObject* listOf(TaggedValue value) {
    EXPECT_TRUE(XMLListObject::isXMLList(value));
    return static_cast<XMLListObject*>(scriptObjectOf(value));
}

std::string xmlFormOf(TaggedValue value) {
    if (XMLListObject::isXMLList(value))
        return xmlUtf8(listOf(value)->toXMLString());
    return xmlUtf8(static_cast<XMLObject*>(scriptObjectOf(value))->AS3_toXMLString());
}

TaggedValue textValue(AvmCore& core, const char* text) {
    return stringValue(xmlText(core, text));
}

TEST_F(XMLPropertyProtocolTest, AssigningByNameChangesTheTree) {
    runWithEnvironment([](AvmCore& core, Toplevel* toplevel) {
        const struct {
            const char* source;
            const char* name;
            const char* value;
            const char* expected;
        } cases[] = {
            // A string keeps only the first match, with the string as its
            // only text.
            {"<r><a>1</a><a>2</a></r>", "a", "z", "<r>\n  <a>z</a>\n</r>"},
            {"<r><a>1</a><b/><a><c/></a><a/></r>", "a", "", "<r>\n  <a/>\n  <b/>\n</r>"},
            // No match: a new element at the end.
            {"<r><b/></r>", "a", "t", "<r>\n  <b/>\n  <a>t</a>\n</r>"},
            // Attributes: set, added, and the later matches of "@*" go.
            {"<r x='1'/>", "@x", "2", "<r x=\"2\"/>"},
            {"<r/>", "@y", "v", "<r y=\"v\"/>"},
            {"<r x='1' y='2'/>", "@*", "3", "<r x=\"3\"/>"},
            // Names that are not XML names change nothing.
            {"<r/>", "1a", "t", "<r/>"},
        };
        for (const auto& c : cases) {
            XMLObject* r = parseXMLValue(core, toplevel, c.source);
            putPath(core, r->toValue(), c.name, textValue(core, c.value));
            EXPECT_EQ(xmlFormOf(r->toValue()), c.expected) << c.source << " ." << c.name;
        }
        // An XML value replaces the match by a copy, and is appended when
        // nothing matches.
        XMLObject* r = parseXMLValue(core, toplevel, "<r><a/><b/></r>");
        XMLObject* value = parseXMLValue(core, toplevel, "<n>v</n>");
        putPath(core, r->toValue(), "a", value->toValue());
        putPath(core, r->toValue(), "c", value->toValue());
        EXPECT_EQ(xmlFormOf(r->toValue()), "<r>\n  <n>v</n>\n  <b/>\n  <n>v</n>\n</r>");
        EXPECT_EQ(value->node()->parent(), nullptr);
        // A list of two items assigned to an attribute: their texts joined.
        XMLObject* pair = parseXMLValue(core, toplevel, "<p><i>a</i><i>b</i></p>");
        putPath(core, r->toValue(), "@k", getPath(core, pair->toValue(), "i"));
        EXPECT_EQ(xmlUtf8(core.valueToString(getPath(core, r->toValue(), "@k"))), "a b");
        // Index names: index 0 is the object, assignment raises 1087.
        EXPECT_EQ(getPath(core, r->toValue(), "0"), r->toValue());
        EXPECT_EQ(getPath(core, r->toValue(), "1"), kUndefinedValue);
        EXPECT_EQ(raised(core, [&] { putPath(core, r->toValue(), "0", textValue(core, "x")); }).id,
                  kErrorXmlAssignmentToIndexedXml);
    });
}

TEST_F(XMLPropertyProtocolTest, AssigningThroughAnEmptyQueryCreatesTheElement) {
    runWithEnvironment([](AvmCore& core, Toplevel* toplevel) {
        XMLObject* r = parseXMLValue(core, toplevel, "<r/>");
        const TaggedValue missing = getPath(core, r->toValue(), "a");
        EXPECT_EQ(listOf(missing)->length(), 0u);
        putPath(core, missing, "b", textValue(core, "t"));
        EXPECT_EQ(xmlFormOf(r->toValue()), "<r>\n  <a>\n    <b>t</b>\n  </a>\n</r>");
        // Two levels deep, through a query of a query.
        const TaggedValue deeper = getPath(core, getPath(core, r->toValue(), "x"), "y");
        putPath(core, deeper, "z", textValue(core, "1"));
        EXPECT_EQ(xmlUtf8(core.valueToString(getPath(core, getPath(core, getPath(core, r->toValue(), "x"), "y"), "z"))),
                  "1");
        // A list of several items takes no assignment by name, and neither
        // does a resolved target of several items.
        XMLObject* two = parseXMLValue(core, toplevel, "<r><a/><a/></r>");
        const TaggedValue both = getPath(core, two->toValue(), "a");
        EXPECT_EQ(raised(core, [&] { putPath(core, both, "b", textValue(core, "t")); }).id,
                  kErrorXmlAssignmentToManyItemList);
        EXPECT_EQ(raised(core, [&] { putPath(core, getPath(core, both, "c"), "d", textValue(core, "t")); }).id,
                  kErrorXmlAssignmentToManyItemList);
        // Below a text node nothing can be made: a long chain of empty
        // queries ends silently, each level resolved once.
        XMLObject* text = parseXMLValue(core, toplevel, "t");
        TaggedValue chain = text->toValue();
        for (int i = 0; i < 40; i++)
            chain = getPath(core, chain, "a");
        putPath(core, chain, "z", textValue(core, "v"));
        EXPECT_EQ(listOf(chain)->length(), 0u);
        EXPECT_EQ(xmlUtf8(text->toString()), "t");
        // A list with no target: the assignment ends silently.
        auto* listClass = static_cast<XMLListClass*>(toplevel->builtinClass(CoreLibraryAbc::XMLList::kClassId));
        XMLListObject* loose = listClass->createList(nullptr, nullptr);
        putPath(core, loose->toValue(), "b", textValue(core, "t"));
        EXPECT_EQ(loose->length(), 0u);
    });
}

TEST_F(XMLPropertyProtocolTest, ListsAssignAndDeleteByIndex) {
    runWithEnvironment([](AvmCore& core, Toplevel* toplevel) {
        // An index equal to the length appends an element named by the
        // query, after the last item's node.
        XMLObject* r = parseXMLValue(core, toplevel, "<r><a>1</a><b/></r>");
        XMLListObject* as = listOf(getPath(core, r->toValue(), "a"));
        as->setIndexedProperty(1, textValue(core, "2"));
        EXPECT_EQ(xmlFormOf(r->toValue()), "<r>\n  <a>1</a>\n  <a>2</a>\n  <b/>\n</r>");
        EXPECT_EQ(as->length(), 2u);
        // An existing element item takes a string as its text, an XML value
        // in its place.
        as->setIndexedProperty(0, textValue(core, "one"));
        as->setIndexedProperty(1, parseXMLValue(core, toplevel, "<c/>")->toValue());
        EXPECT_EQ(xmlFormOf(r->toValue()), "<r>\n  <a>one</a>\n  <c/>\n  <b/>\n</r>");
        EXPECT_EQ(xmlUtf8(XMLTree::localName(as->nodeAt(1))), "c");
        // A list value takes the item's place in the list and the tree.
        XMLListObject* pair = listOf(getPath(core, parseXMLValue(core, toplevel, "<p><i/><j/></p>")->toValue(), "*"));
        as->setIndexedProperty(0, pair->toValue());
        EXPECT_EQ(xmlFormOf(r->toValue()), "<r>\n  <i/>\n  <j/>\n  <c/>\n  <b/>\n</r>");
        EXPECT_EQ(as->length(), 3u);
        EXPECT_EQ(as->nodeAt(0)->parent(), r->node());
        // Deleting an item removes its node from the parent too.
        EXPECT_TRUE(as->deleteIndexedProperty(0));
        EXPECT_EQ(xmlFormOf(r->toValue()), "<r>\n  <j/>\n  <c/>\n  <b/>\n</r>");
        EXPECT_EQ(as->length(), 2u);
        EXPECT_TRUE(as->deleteIndexedProperty(9));
        // An attribute item is assigned through its element.
        XMLListObject* attributes = listOf(getPath(core, r->toValue(), "@*"));
        EXPECT_EQ(attributes->length(), 0u);
        putPath(core, r->toValue(), "@x", textValue(core, "1"));
        attributes = listOf(getPath(core, r->toValue(), "@x"));
        attributes->setIndexedProperty(0, textValue(core, "2"));
        EXPECT_EQ(xmlFormOf(r->toValue()), "<r x=\"2\">\n  <j/>\n  <c/>\n  <b/>\n</r>");
        // Past the end of an empty attribute query the attribute is made.
        XMLObject* bare = parseXMLValue(core, toplevel, "<e>t</e>");
        listOf(getPath(core, bare->toValue(), "@n"))->setIndexedProperty(0, textValue(core, "v"));
        // A text item is replaced in its parent.
        XMLListObject* texts = listOf(getPath(core, bare->toValue(), "*"));
        texts->setIndexedProperty(0, textValue(core, "u"));
        EXPECT_EQ(xmlFormOf(bare->toValue()), "<e n=\"v\">u</e>");
        EXPECT_EQ(texts->nodeAt(0)->parent(), bare->node());
        // Deleting by name reaches every element item.
        XMLObject* t = parseXMLValue(core, toplevel, "<t><a><b/></a><a><b/><c/></a></t>");
        const Multiname b = propertyName(core, "b");
        EXPECT_TRUE(scriptObjectOf(getPath(core, t->toValue(), "a"))->deletePropertyByMultiname(&b));
        EXPECT_EQ(xmlFormOf(t->toValue()), "<t>\n  <a/>\n  <a>\n    <c/>\n  </a>\n</t>");
    });
}

TEST_F(XMLPropertyProtocolTest, QueriesOfListsGatherEveryItemsMatches) {
    runWithEnvironment([](AvmCore& core, Toplevel* toplevel) {
        XMLObject* r = parseXMLValue(core, toplevel, "<r><a><b>1</b></a><a/><a><b>2</b><b>3</b></a></r>");
        const TaggedValue bs = getPath(core, getPath(core, r->toValue(), "a"), "b");
        EXPECT_EQ(listOf(bs)->length(), 3u);
        EXPECT_EQ(xmlUtf8(core.valueToString(bs)), "<b>1</b>\n<b>2</b>\n<b>3</b>");
        // The target ends as the last non-empty result's.
        auto* target = static_cast<XMLObject*>(listOf(bs)->targetObject());
        EXPECT_EQ(target->node(), r->node()->childAt(2));
        const Multiname b = propertyName(core, "b");
        const Multiname c = propertyName(core, "c");
        EXPECT_TRUE(scriptObjectOf(getPath(core, r->toValue(), "a"))->hasPropertyByMultiname(&b));
        EXPECT_FALSE(scriptObjectOf(getPath(core, r->toValue(), "a"))->hasPropertyByMultiname(&c));
        // Compiled code names a property in its open namespaces: the
        // default XML namespace joins them.
        NamespaceSet* open = NamespaceSet::create(core.gc(), 1);
        open->initNamespaceAt(0, core.publicNamespace());
        const Multiname openA(open, core.internString(xmlText(core, "a")));
        EXPECT_EQ(listOf(r->getPropertyByMultiname(&openA))->length(), 3u);
        // Names as values: "@" makes an attribute name.
        putPath(core, r->toValue(), "@k", textValue(core, "v"));
        EXPECT_EQ(xmlUtf8(core.valueToString(r->getNamedProperty(textValue(core, "@k")))), "v");
        EXPECT_TRUE(r->hasNamedProperty(textValue(core, "a")));
        EXPECT_TRUE(r->deleteNamedProperty(textValue(core, "a")));
        EXPECT_FALSE(r->hasNamedProperty(textValue(core, "a")));
        // Text forms: simple content concatenates, complex content prints.
        XMLObject* mixed = parseXMLValue(core, toplevel, "<m><t>x</t><t>y</t></m>");
        EXPECT_EQ(xmlUtf8(core.valueToString(getPath(core, getPath(core, mixed->toValue(), "t"), "*"))), "xy");
        EXPECT_EQ(xmlUtf8(core.valueToString(getPath(core, mixed->toValue(), "t"))), "<t>x</t>\n<t>y</t>");
    });
}

TEST_F(XMLPropertyProtocolTest, DescendantsCountEveryLevelAndDeepTreesRaise) {
    runWithEnvironment([](AvmCore& core, Toplevel* toplevel) {
        XMLObject* r = parseXMLValue(core, toplevel, "<r c='0'><c/><a><c><c/></c><d c='1'/></a></r>");
        auto* listClass = static_cast<XMLListClass*>(toplevel->builtinClass(CoreLibraryAbc::XMLList::kClassId));
        const struct {
            const char* name;
            uint32_t count;
        } cases[] = {{"c", 3}, {"@c", 2}, {"*", 5}, {"d", 1}, {"x", 0}};
        for (const auto& c : cases) {
            const Multiname name = propertyName(core, c.name);
            EXPECT_EQ(listOf(r->getDescendants(&name))->length(), c.count) << c.name;
            // A list's descendants are those of its element items.
            EXPECT_EQ(listOf(listClass->convertToXMLList(r->toValue())->getDescendants(&name))->length(), c.count)
                << c.name;
        }
        if (collectorStressed())
            return;
        constexpr int kDepth = 100000;
        std::string deep;
        for (int i = 0; i < kDepth; i++)
            deep += "<e>";
        for (int i = 0; i < kDepth; i++)
            deep += "</e>";
        XMLObject* tall = parseXMLValue(core, toplevel, deep.c_str());
        const Multiname name = propertyName(core, "e");
        // Within an embedder's stack of half a megabyte the walk ends with
        // the catchable error, for the XML object and for a list of it.
        const uintptr_t here = reinterpret_cast<uintptr_t>(__builtin_frame_address(0));
        core.setStackBoundary(here - 512 * 1024);
        EXPECT_EQ(raised(core, [&] { tall->getDescendants(&name); }).id, kErrorStackOverflow);
        EXPECT_EQ(raised(core, [&] { listClass->convertToXMLList(tall->toValue())->getDescendants(&name); }).id,
                  kErrorStackOverflow);
        core.setStackBoundary(0);
    });
}

}  // namespace
}  // namespace Nerith::testing
