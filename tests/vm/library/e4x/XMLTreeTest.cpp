// The node tree: name words and their records, in-scope namespaces, copy
// and equality, the placement of children (one parent, no cycles), the
// content tests and the walks over a whole tree.
#include <gtest/gtest.h>

#include <string>

#include "memory/GCBase.h"
#include "tests/vm/library/e4x/XMLTestSupport.h"
#include "vm/library/e4x/XMLClass.h"
#include "vm/library/e4x/xml/XMLNodeNameRecord.h"
#include "vm/library/objects/ObjectClass.h"
#include "vm/names/Multiname.h"
#include "vm/names/Namespace.h"
#include "vm/objects/ScriptInstance.h"

namespace Nerith::testing {
namespace {

class XMLTreeTest : public CoreLibraryTest {};

Namespace* xmlTreeNamespace(AvmCore& core, const char* prefix, const char* uri) {
    const TaggedValue prefixValue = prefix != nullptr ? stringValue(core.internCString(prefix)) : kUndefinedValue;
    return Namespace::create(core.gc(), prefixValue, core.internCString(uri), Namespace::kPublic, 0);
}

std::string xmlTreeNameOf(AvmCore& core, const XMLTreeNode* node) {
    Multiname name;
    if (!XMLTree::getQName(node, name, core.publicNamespace()))
        return "(none)";
    return xmlUtf8(name.firstNamespace()->uri()) + "::" + xmlUtf8(name.name());
}

TEST_F(XMLTreeTest, ANameRecordReportsItsBlockAndWhatItHolds) {
    runWithEnvironment([](AvmCore& core, Toplevel* toplevel) {
        XMLNodeNameRecord* empty = XMLNodeNameRecord::create(core.gc(), nullptr, nullptr, nullptr);
        EXPECT_EQ(empty->memorySize(), TXgc::GCBase::itemSize(empty));
        String* name = core.internCString("n");
        Namespace* ns = xmlTreeNamespace(core, "p", "urn:p");
        ScriptInstance* function = static_cast<ObjectClass*>(toplevel->objectClass())->createEmptyObject();
        XMLNodeNameRecord* full = XMLNodeNameRecord::create(core.gc(), name, ns, function);
        const uint64_t parts = memorySizeOf(name) + ns->sizeInBytes() + function->memorySize();
        EXPECT_EQ(full->memorySize(), TXgc::GCBase::itemSize(full) + parts);
        full->setNotification(nullptr);
        EXPECT_EQ(full->memorySize(), TXgc::GCBase::itemSize(full) + parts - function->memorySize());
    });
}

TEST_F(XMLTreeTest, NamesInAnImpliedNamespaceAreKeptBare) {
    runWithEnvironment([](AvmCore& core, Toplevel*) {
        XMLElementNode* element = XMLElementNode::create(core.gc(), nullptr);
        XMLTree::setQName(element, &core, core.internCString("a"), xmlTreeNamespace(core, "q", ""));
        EXPECT_FALSE(element->hasNameRecord());
        Namespace* reader = xmlTreeNamespace(core, nullptr, "urn:reader");
        Multiname name;
        ASSERT_TRUE(XMLTree::getQName(element, name, reader));
        EXPECT_EQ(name.firstNamespace(), reader);

        XMLTree::setQName(element, &core, core.internCString("b"), xmlTreeNamespace(core, "p", "urn:p"));
        EXPECT_TRUE(element->hasNameRecord());
        EXPECT_EQ(xmlTreeNameOf(core, element), "urn:p::b");
        // Once there, the record takes every later name.
        XMLTree::setQName(element, &core, core.internCString("c"), nullptr);
        EXPECT_TRUE(element->hasNameRecord());
        EXPECT_EQ(XMLTree::nameNamespace(element), nullptr);

    });
}

TEST_F(XMLTreeTest, ANotificationOnAnUnnamedElementKeepsItUnnamed) {
    runWithEnvironment([](AvmCore& core, Toplevel* toplevel) {
        XMLElementNode* parent = XMLElementNode::create(core.gc(), nullptr);
        XMLElementNode* child = XMLElementNode::create(core.gc(), nullptr);
        parent->appendChild(child);
        ScriptInstance* function = static_cast<ObjectClass*>(toplevel->objectClass())->createEmptyObject();
        EXPECT_FALSE(XMLTree::hasNotificationListener(child));
        XMLTree::setNotification(parent, function, core.publicNamespace());
        EXPECT_EQ(XMLTree::notification(parent), function);
        EXPECT_TRUE(XMLTree::hasNotificationListener(child));
        Multiname name;
        EXPECT_FALSE(XMLTree::getQName(parent, name, core.publicNamespace()));
        XMLTree::setQName(parent, &core, core.internCString("p"), nullptr);
        EXPECT_EQ(XMLTree::notification(parent), function);
        EXPECT_EQ(xmlTreeNameOf(core, parent), "::p");
    });
}

TEST_F(XMLTreeTest, InScopeNamespacesFollowTheNearestDeclaration) {
    runWithEnvironment([](AvmCore& core, Toplevel* toplevel) {
        XMLTreeNode* a =
            parseElement(core, toplevel, "<a xmlns:p='urn:1' xmlns:q='urn:q'><b xmlns:p='urn:2'><c/></b></a>");
        TXgc::RCList<Namespace> list(core.gc(), 4);
        XMLTree::collectInScopeNamespaces(a->childAt(0)->childAt(0), list);
        ASSERT_EQ(list.length(), 2u);
        EXPECT_EQ(xmlUtf8(list.get(0)->uri()), "urn:2");
        EXPECT_EQ(xmlUtf8(list.get(1)->uri()), "urn:q");

        // "" on an element in no namespace changes nothing; a prefix
        // declared for another URI is replaced, and names using it lose
        // the prefix but keep the URI.
        XMLElementNode* plain = parseElement(core, toplevel, "<d/>")->asElement();
        XMLTree::addInScopeNamespace(plain, &core, xmlTreeNamespace(core, "", "urn:d"), core.publicNamespace());
        EXPECT_EQ(plain->namespaceCount(), 0u);
        XMLElementNode* e = parseElement(core, toplevel, "<p:e xmlns:p='urn:1'/>")->asElement();
        XMLTree::addInScopeNamespace(e, &core, xmlTreeNamespace(core, "p", "urn:3"), core.publicNamespace());
        ASSERT_EQ(e->namespaceCount(), 1u);
        EXPECT_EQ(xmlUtf8(e->namespaceAt(0)->uri()), "urn:3");
        EXPECT_EQ(xmlTreeNameOf(core, e), "urn:1::e");
        EXPECT_EQ(XMLTree::nameNamespace(e)->prefix(), kUndefinedValue);
        // An undefined prefix declares nothing.
        XMLTree::addInScopeNamespace(e, &core, xmlTreeNamespace(core, nullptr, "urn:4"), core.publicNamespace());
        EXPECT_EQ(e->namespaceCount(), 1u);
        EXPECT_EQ(XMLTree::namespaceIndexFor(e, xmlTreeNamespace(core, nullptr, "urn:3")), 0);
        EXPECT_EQ(XMLTree::namespaceIndexFor(e, xmlTreeNamespace(core, "r", "urn:3")), -1);
    });
}

TEST_F(XMLTreeTest, CopiesLeaveOutWhatTheSettingsIgnore) {
    runWithEnvironment([](AvmCore& core, Toplevel* toplevel) {
        XMLParseSettings keep;
        keep.ignoreComments = false;
        keep.ignoreProcessingInstructions = false;
        XMLTreeNode* a = parseElement(core, toplevel, "<a x='1' xmlns:p='u'><!--c--><?p v?><p:b>t</p:b></a>", keep);
        XMLTreeNode* defaults = XMLTree::deepCopy(a, toplevel, XMLCopySettings());
        EXPECT_EQ(defaults->parent(), nullptr);
        ASSERT_EQ(defaults->childCount(), 1u);
        EXPECT_EQ(defaults->childAt(0)->parent(), defaults);
        EXPECT_EQ(defaults->asElement()->attributeAt(0)->parent(), defaults);
        EXPECT_EQ(defaults->asElement()->namespaceCount(), 1u);
        EXPECT_EQ(xmlTreeNameOf(core, defaults->childAt(0)), "u::b");
        XMLCopySettings all;
        all.ignoreComments = false;
        all.ignoreProcessingInstructions = false;
        XMLTreeNode* full = XMLTree::deepCopy(a, toplevel, all);
        EXPECT_EQ(full->childCount(), 3u);
        EXPECT_TRUE(XMLTree::deepEquals(a, full, toplevel, core.publicNamespace()));
        EXPECT_FALSE(XMLTree::deepEquals(a, defaults, toplevel, core.publicNamespace()));
    });
}

TEST_F(XMLTreeTest, EqualityIgnoresAttributeOrderButNotChildOrder) {
    runWithEnvironment([](AvmCore& core, Toplevel* toplevel) {
        auto equal = [&](const char* left, const char* right) {
            return XMLTree::deepEquals(parseElement(core, toplevel, left), parseElement(core, toplevel, right),
                                       toplevel, core.publicNamespace());
        };
        EXPECT_TRUE(equal("<a x='1' y='2'/>", "<a y='2' x='1'/>"));
        EXPECT_FALSE(equal("<a><b/><c/></a>", "<a><c/><b/></a>"));
        EXPECT_FALSE(equal("<a x='1'/>", "<a x='2'/>"));
        EXPECT_FALSE(equal("<a>t</a>", "<a>u</a>"));
        EXPECT_FALSE(equal("<p:a xmlns:p='u'/>", "<a/>"));
        EXPECT_TRUE(equal("<p:a xmlns:p='u'/>", "<q:a xmlns:q='u'/>"));
    });
}

TEST_F(XMLTreeTest, ANodeHasOneParentAndCyclesAreRefusedBeforeAnyChange) {
    runWithEnvironment([](AvmCore& core, Toplevel* toplevel) {
        XMLElementNode* a = parseElement(core, toplevel, "<a><b><c/></b><d/></a>")->asElement();
        XMLElementNode* b = a->childAt(0)->asElement();
        XMLTreeNode* c = b->childAt(0);
        XMLTreeNode* d = a->childAt(1);

        // Moving d under b takes it out of a.
        XMLTree::insertChild(b, toplevel, 0, d);
        EXPECT_EQ(a->childCount(), 1u);
        EXPECT_EQ(d->parent(), b);
        EXPECT_EQ(b->childAt(0), d);
        EXPECT_EQ(b->childAt(1), c);

        // Placing a where b's child is: a is b's ancestor.
        EXPECT_EQ(raised(core, [&] { XMLTree::placeChild(b, toplevel, 0, a); }).id, kErrorXmlCyclicalLoop);
        EXPECT_EQ(raised(core, [&] { XMLTree::insertChild(b, toplevel, 0, b); }).id, kErrorXmlCyclicalLoop);
        EXPECT_EQ(b->childCount(), 2u);
        EXPECT_EQ(b->childAt(0), d);
        EXPECT_EQ(a->parent(), nullptr);

        // Replacing: the former child loses its parent; past the end appends.
        XMLTreeNode* old = XMLTree::placeChild(a, toplevel, 0, c);
        EXPECT_EQ(old, b);
        EXPECT_EQ(b->parent(), nullptr);
        EXPECT_EQ(b->childCount(), 1u);
        EXPECT_EQ(c->parent(), a);
        EXPECT_EQ(XMLTree::placeChild(a, toplevel, 7, d), nullptr);
        EXPECT_EQ(a->childCount(), 2u);
        EXPECT_EQ(b->childCount(), 0u);
        EXPECT_EQ(XMLTree::childIndex(d), 1);
        // Within one element a node moves rather than appearing twice.
        XMLTree::insertChild(a, toplevel, 0, d);
        EXPECT_EQ(a->childCount(), 2u);
        EXPECT_EQ(a->childAt(0), d);
        EXPECT_EQ(a->childAt(1), c);

        XMLTreeNode* text = XMLTree::placeText(a, &core, 5, core.internCString("42"));
        EXPECT_EQ(text, nullptr);
        EXPECT_EQ(a->childAt(2)->kind(), XMLNodeKind::Text);
        EXPECT_EQ(xmlUtf8(a->childAt(2)->value()), "42");
    });
}

TEST_F(XMLTreeTest, ContentTestsAndKindNames) {
    runWithEnvironment([](AvmCore& core, Toplevel* toplevel) {
        XMLParseSettings keep;
        keep.ignoreComments = false;
        XMLTreeNode* a = parseElement(core, toplevel, "<a x='1'><!--c-->t</a>", keep);
        EXPECT_TRUE(XMLTree::hasSimpleContent(a));
        EXPECT_FALSE(XMLTree::hasComplexContent(a));
        EXPECT_FALSE(XMLTree::hasSimpleContent(a->childAt(0)));
        XMLTreeNode* b = parseElement(core, toplevel, "<b><c/></b>");
        EXPECT_FALSE(XMLTree::hasSimpleContent(b));
        EXPECT_TRUE(XMLTree::hasComplexContent(b));
        XMLTreeNode* attribute = a->asElement()->attributeAt(0);
        EXPECT_EQ(XMLTree::childIndex(attribute), -1);
        EXPECT_EQ(XMLTree::childIndex(a), -1);
        EXPECT_EQ(XMLTree::childIndex(a->childAt(1)), 1);
        EXPECT_EQ(xmlUtf8(XMLTree::kindName(&core, attribute)), "attribute");
        EXPECT_EQ(xmlUtf8(XMLTree::kindName(&core, a->childAt(0))), "comment");
        EXPECT_EQ(xmlUtf8(XMLTree::kindName(&core, a->childAt(1))), "text");
        EXPECT_EQ(xmlUtf8(XMLTree::kindName(&core, a)), "element");
    });
}

TEST_F(XMLTreeTest, SizesCountEveryNodeOnceFromTheRoot) {
    runWithEnvironment([](AvmCore& core, Toplevel* toplevel) {
        XMLTreeNode* a = parseElement(core, toplevel, "<a x='1'><b>t</b><c/></a>");
        const uint64_t whole = XMLTree::bytesUsed(a);
        EXPECT_EQ(XMLTree::treeBytesUsed(a->childAt(1)), whole);
        EXPECT_GT(whole, XMLTree::bytesUsed(a->childAt(0)) + XMLTree::bytesUsed(a->childAt(1)));
        XMLTree::dispose(a);
        EXPECT_EQ(a->childCount(), 2u);
        EXPECT_EQ(a->childAt(0)->parent(), nullptr);
        EXPECT_EQ(a->childAt(0)->childCount(), 0u);
    });
}

}  // namespace
}  // namespace Nerith::testing

namespace Nerith::testing {
namespace {

TEST_F(XMLTreeTest, TheClassKeepsTheSettingsThatTreeOperationsRead) {
    runWithEnvironment([](AvmCore&, Toplevel* toplevel) {
        auto* xmlClass = static_cast<XMLClass*>(toplevel->builtinClass(CoreLibraryAbc::XML::kClassId));
        EXPECT_TRUE(xmlClass->get_ignoreComments());
        EXPECT_TRUE(xmlClass->get_ignoreProcessingInstructions());
        EXPECT_TRUE(xmlClass->get_ignoreWhitespace());
        EXPECT_TRUE(xmlClass->get_prettyPrinting());
        EXPECT_EQ(xmlClass->get_prettyIndent(), 2);
        xmlClass->set_ignoreComments(false);
        xmlClass->set_ignoreWhitespace(false);
        xmlClass->set_prettyIndent(-7);
        const XMLParseSettings parse = xmlClass->parseSettings();
        EXPECT_FALSE(parse.ignoreComments);
        EXPECT_TRUE(parse.ignoreProcessingInstructions);
        EXPECT_FALSE(parse.ignoreWhitespace);
        EXPECT_FALSE(xmlClass->copySettings().ignoreComments);
        EXPECT_EQ(xmlClass->printSettings().prettyIndent, -7);
        EXPECT_FALSE(xmlClass->printSettings().prettyMode());
        xmlClass->set_prettyPrinting(false);
        EXPECT_FALSE(xmlClass->get_prettyPrinting());
        EXPECT_TRUE(xmlClass->get_ignoreProcessingInstructions());
    });
}

}  // namespace
}  // namespace Nerith::testing
