// The script methods of XML objects: changes to the children (appending,
// inserting, replacing, normalizing), names and namespaces, and the
// queries that return lists.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "tests/vm/library/e4x/XMLTestSupport.h"
#include "vm/library/collections/ArrayObject.h"
#include "vm/library/e4x/XMLClass.h"
#include "vm/library/e4x/XMLListClass.h"
#include "vm/library/e4x/xml/XMLCompatibilityFlags.h"
#include "vm/types/DispatchTable.h"
#include "vm/types/Traits.h"

namespace Nerith::testing {
namespace {

class XMLObjectMethodsTest : public CoreLibraryTest {};

// A Function that notes the kind of every notification it hears.
class MethodsNotificationLog final : public ScriptInstance {
public:
    MethodsNotificationLog(DispatchTable* vtable, ScriptInstance* delegate, std::string* log)
        : ScriptInstance(vtable, delegate), m_log(log) {}

    static MethodsNotificationLog* create(Toplevel* toplevel, std::string* log) {
        ClassClosure* functionClass = toplevel->builtinClass(CoreLibraryAbc::Function::kClassId);
        DispatchTable* vtable = functionClass->instanceTable();
        const size_t size = std::max<size_t>(vtable->traits()->totalSize(), sizeof(MethodsNotificationLog));
        return new (TXgc::GCBase::gcOf(vtable), size)
            MethodsNotificationLog(vtable, functionClass->prototype(), log);
    }

    TaggedValue call(uint32_t argc, TaggedValue* argv) override {
        if (argc >= 2)
            *m_log += (m_log->empty() ? "" : " ") + xmlUtf8(core()->valueToString(argv[2]));
        return kUndefinedValue;
    }

private:
    std::string* m_log;
};

XMLClass* methodsXmlClass(Toplevel* toplevel) {
    return static_cast<XMLClass*>(toplevel->builtinClass(CoreLibraryAbc::XML::kClassId));
}

XMLObject* methodsXml(AvmCore& core, Toplevel* toplevel, const char* source) {
    XMLClass* cls = methodsXmlClass(toplevel);
    TaggedValue argv[2] = {cls->toValue(), stringValue(xmlText(core, source))};
    return static_cast<XMLObject*>(scriptObjectOf(cls->construct(1, argv)));
}

// Child i of the object's node, as a new object.
XMLObject* methodsChild(Toplevel* toplevel, XMLObject* xml, uint32_t i) {
    return methodsXmlClass(toplevel)->wrap(xml->node()->childAt(i));
}

XMLListObject* methodsList(AvmCore& core, Toplevel* toplevel, const char* source) {
    auto* cls = static_cast<XMLListClass*>(toplevel->builtinClass(CoreLibraryAbc::XMLList::kClassId));
    return cls->convertToXMLList(stringValue(xmlText(core, source)));
}

TaggedValue methodsString(AvmCore& core, const char* text) {
    return stringValue(core.internString(xmlText(core, text)));
}

// The first attribute of the object's node, as a new object.
XMLObject* methodsAttribute(Toplevel* toplevel, XMLObject* xml) {
    return methodsXmlClass(toplevel)->wrap(xml->node()->asElement()->attributeAt(0));
}

std::string methodsPrinted(ScriptInstance* xml) {
    return xmlUtf8(static_cast<XMLObject*>(xml)->AS3_toXMLString());
}

// "kind:name-or-value" for each item of a list, space-separated.
std::string methodsItems(ScriptInstance* result) {
    auto* list = static_cast<XMLListObject*>(result);
    std::string text;
    for (uint32_t i = 0; i < list->length(); i++) {
        const XMLTreeNode* node = list->nodeAt(i);
        text += (i > 0 ? " " : "");
        text += std::to_string(uint32_t(node->kind())) + ":";
        text += xmlUtf8(node->isElement() || node->kind() == XMLNodeKind::ProcessingInstruction
                            ? XMLTree::localName(node)
                            : node->value());
    }
    return text;
}

// "prefix=uri" for each namespace of an array, space-separated; an
// undefined prefix prints as "?".
std::string methodsNamespaces(AvmCore& core, ScriptInstance* array) {
    std::string text;
    for (uint32_t i = 0; i < array->getLengthValue(); i++) {
        const Namespace* ns = namespaceOf(array->getIndexedProperty(i));
        text += (i > 0 ? " " : "");
        text += ns->prefix() == kUndefinedValue ? "?" : xmlUtf8(core.valueToString(ns->prefix()));
        text += "=" + xmlUtf8(ns->uri());
    }
    return text;
}

TEST_F(XMLObjectMethodsTest, NamespacesInScopeAndDeclared) {
    runWithEnvironment([](AvmCore& core, Toplevel* toplevel) {
        XMLObject* root =
            methodsXml(core, toplevel,
                       "<r xmlns:p='urn:p' xmlns:s='urn:s'><p:c xmlns:p='urn:p' xmlns:q='urn:q' "
                       "xmlns:s='urn:t'/></r>");
        XMLObject* child = methodsChild(toplevel, root, 0);
        const struct {
            ScriptInstance* array;
            const char* expected;
        } cases[] = {
            {root->AS3_inScopeNamespaces(), "p=urn:p s=urn:s"},
            {child->AS3_inScopeNamespaces(), "p=urn:p q=urn:q s=urn:t"},
            // The repeated p is the parent's; s is given a new URI.
            {child->AS3_namespaceDeclarations(), "q=urn:q s=urn:t"},
            {root->AS3_namespaceDeclarations(), "p=urn:p s=urn:s"},
            {methodsXml(core, toplevel, "<e xmlns=''/>")->AS3_namespaceDeclarations(), ""},
            {
                methodsXml(core, toplevel, "<e/>")->AS3_inScopeNamespaces(),
                "=",
            },
            {methodsXml(core, toplevel, "t")->AS3_namespaceDeclarations(), ""},
        };
        for (const auto& c : cases)
            EXPECT_EQ(methodsNamespaces(core, c.array), c.expected);

        // namespace(): by prefix, or the namespace of the node's name.
        EXPECT_EQ(xmlUtf8(core.valueToString(child->_namespace(methodsString(core, "q"), 1))), "urn:q");
        EXPECT_EQ(child->_namespace(methodsString(core, "zz"), 1), kUndefinedValue);
        const TaggedValue own = child->_namespace(kNullObjectValue, 0);
        EXPECT_EQ(xmlUtf8(core.valueToString(own)), "urn:p");
        EXPECT_EQ(methodsXml(core, toplevel, "t")->_namespace(kNullObjectValue, 0), kNullObjectValue);
        EXPECT_EQ(xmlUtf8(core.valueToString(root->_namespace(kNullObjectValue, 0))), "");
    });
}

TEST_F(XMLObjectMethodsTest, AddingAndRemovingDeclarations) {
    runWithEnvironment([](AvmCore& core, Toplevel* toplevel) {
        XMLObject* a = methodsXml(core, toplevel, "<a/>");
        Namespace* x =
            Namespace::create(core.gc(), methodsString(core, "x"), stringOf(methodsString(core, "urn:x")),
                              Namespace::kPublic, core.currentApiVersion());
        EXPECT_EQ(a->AS3_addNamespace(x->toValue()), a);
        EXPECT_EQ(methodsPrinted(a), "<a xmlns:x=\"urn:x\"/>");
        // A string names the URI: its declaration goes, in children too.
        XMLObject* b = methodsXml(core, toplevel, "<b xmlns:x='urn:x'><c xmlns:x='urn:x'/><x:d/></b>");
        b->AS3_removeNamespace(methodsString(core, "urn:y"));
        EXPECT_EQ(methodsNamespaces(core, methodsChild(toplevel, b, 0)->AS3_namespaceDeclarations()), "");
        EXPECT_EQ(methodsChild(toplevel, b, 0)->node()->asElement()->namespaceCount(), 1u);
        XMLObject* unused = methodsXml(core, toplevel, "<b xmlns:x='urn:x'><c xmlns:x='urn:x'/><d/></b>");
        unused->AS3_removeNamespace(methodsString(core, "urn:x"));
        EXPECT_EQ(methodsPrinted(unused), "<b>\n  <c/>\n  <d/>\n</b>");
        // The namespace object the element's own name prints with stays.
        XMLObject* named = methodsXml(core, toplevel, "<x:e xmlns:x='urn:x'/>");
        named->AS3_removeNamespace(named->_namespace(kNullObjectValue, 0));
        EXPECT_EQ(methodsPrinted(named), "<x:e xmlns:x=\"urn:x\"/>");
        named->AS3_removeNamespace(methodsString(core, "urn:x"));
        EXPECT_EQ(methodsNamespaces(core, named->AS3_namespaceDeclarations()), "");
        // Non-elements are left alone.
        XMLObject* text = methodsXml(core, toplevel, "t");
        EXPECT_EQ(text->AS3_removeNamespace(methodsString(core, "urn:x")), text);
    });
}

TEST_F(XMLObjectMethodsTest, RenamingNodes) {
    runWithEnvironment([](AvmCore& core, Toplevel* toplevel) {
        XMLObject* a = methodsXml(core, toplevel, "<p:a xmlns:p='urn:p' k='v'><b/></p:a>");
        a->AS3_setLocalName(methodsString(core, "z"));
        EXPECT_EQ(methodsPrinted(a), "<p:z k=\"v\" xmlns:p=\"urn:p\">\n  <b/>\n</p:z>");
        const char* invalid[] = {"a:b", "1x", "", "*"};
        for (const char* name : invalid) {
            EXPECT_EQ(raised(core, [&] { a->AS3_setLocalName(methodsString(core, name)); }).id,
                      kErrorXmlInvalidName)
                << name;
            EXPECT_EQ(raised(core, [&] { a->AS3_setName(methodsString(core, name)); }).id,
                      kErrorXmlInvalidName)
                << name;
        }
        EXPECT_EQ(methodsPrinted(a), "<p:z k=\"v\" xmlns:p=\"urn:p\">\n  <b/>\n</p:z>");
        // A plain name is in the default namespace, the public one here.
        a->AS3_setName(methodsString(core, "plain"));
        EXPECT_EQ(methodsPrinted(a), "<plain k=\"v\" xmlns:p=\"urn:p\">\n  <b/>\n</plain>");
        XMLObject* b = methodsChild(toplevel, a, 0);
        b->AS3_setNamespace(a->_namespace(methodsString(core, "p"), 1));
        EXPECT_EQ(methodsPrinted(a), "<plain k=\"v\" xmlns:p=\"urn:p\">\n  <p:b/>\n</plain>");
        // Text and comments have no name to change.
        XMLObject* text = methodsXml(core, toplevel, "t");
        text->AS3_setLocalName(methodsString(core, "x"));
        text->AS3_setName(methodsString(core, "x"));
        text->AS3_setNamespace(methodsString(core, "urn:q"));
        EXPECT_EQ(text->AS3_name(), kNullObjectValue);
    });
}

TEST_F(XMLObjectMethodsTest, NotificationFunctionsAreFunctionsOrNull) {
    runWithEnvironment([](AvmCore& core, Toplevel* toplevel) {
        XMLObject* a = methodsXml(core, toplevel, "<a/>");
        EXPECT_EQ(a->AS3_notification(), nullptr);
        EXPECT_EQ(raised(core, [&] { a->AS3_setNotification(a); }).id, kErrorInvalidArgumentValue);
        EXPECT_EQ(a->AS3_setNotification(nullptr), kUndefinedValue);
        EXPECT_EQ(a->AS3_name() != kNullObjectValue, true);
    });
}

TEST_F(XMLObjectMethodsTest, PropertyQuestions) {
    runWithEnvironment([](AvmCore& core, Toplevel* toplevel) {
        XMLObject* a = methodsXml(core, toplevel, "<a/>");
        EXPECT_TRUE(a->AS3_propertyIsEnumerable(integerValue(0)));
        EXPECT_TRUE(a->AS3_propertyIsEnumerable(methodsString(core, "0")));
        EXPECT_FALSE(a->AS3_propertyIsEnumerable(integerValue(1)));
        EXPECT_FALSE(a->AS3_propertyIsEnumerable(methodsString(core, "00")));
    });
}

TEST_F(XMLObjectMethodsTest, AppendingAndPrependingChildren) {
    runWithEnvironment([](AvmCore& core, Toplevel* toplevel) {
        XMLObject* r = methodsXml(core, toplevel, "<r><a/></r>");
        EXPECT_EQ(r->AS3_appendChild(methodsXml(core, toplevel, "<b>t</b>")->toValue()), r);
        r->AS3_appendChild(methodsString(core, "<text/>"));
        r->AS3_prependChild(methodsXml(core, toplevel, "<z/>")->toValue());
        r->AS3_appendChild(methodsList(core, toplevel, "<m/><n/>")->toValue());
        EXPECT_EQ(methodsPrinted(r),
                  "<r>\n  <z/>\n  <a/>\n  <b>t</b>\n  &lt;text/&gt;\n  <m/>\n  <n/>\n</r>");
        // A child that sits in another element leaves it.
        XMLObject* p = methodsXml(core, toplevel, "<p><c/><d/></p>");
        XMLObject* c = methodsChild(toplevel, p, 0);
        r->AS3_prependChild(c->toValue());
        EXPECT_EQ(methodsPrinted(p), "<p>\n  <d/>\n</p>");
        EXPECT_EQ(c->AS3_childIndex(), 0);
        EXPECT_EQ(c->node()->parent(), r->node());
        // An attribute is placed as the text of its value.
        XMLObject* q = methodsXml(core, toplevel, "<q k='v'/>");
        XMLObject* k = methodsXml(core, toplevel, "<e/>");
        k->AS3_appendChild(methodsAttribute(toplevel, q)->toValue());
        EXPECT_EQ(methodsPrinted(k), "<e>v</e>");
        EXPECT_EQ(methodsPrinted(q), "<q k=\"v\"/>");
        // Nothing happens to text nodes.
        XMLObject* text = methodsXml(core, toplevel, "t");
        EXPECT_EQ(text->AS3_appendChild(methodsString(core, "u")), text);
        EXPECT_EQ(methodsPrinted(text), "t");
    });
}

TEST_F(XMLObjectMethodsTest, ACycleIsRefusedBeforeAnythingChanges) {
    runWithEnvironment([](AvmCore& core, Toplevel* toplevel) {
        XMLObject* r = methodsXml(core, toplevel, "<r><a><b/></a></r>");
        XMLObject* a = methodsChild(toplevel, r, 0);
        XMLObject* b = methodsChild(toplevel, a, 0);
        const std::string before = methodsPrinted(r);
        XMLListObject* mixed = methodsList(core, toplevel, "<ok/>");
        mixed->appendValue(r->toValue());
        const std::function<void()> attempts[] = {
            [&] { r->AS3_appendChild(r->toValue()); },
            [&] { b->AS3_appendChild(r->toValue()); },
            [&] { b->AS3_prependChild(a->toValue()); },
            [&] { a->AS3_insertChildBefore(b->toValue(), a->toValue()); },
            [&] { b->AS3_appendChild(mixed->toValue()); },
        };
        for (const auto& attempt : attempts) {
            EXPECT_EQ(raised(core, attempt).id, kErrorXmlCyclicalLoop);
            EXPECT_EQ(methodsPrinted(r), before);
        }
        EXPECT_EQ(mixed->nodeAt(0)->parent(), nullptr);
    });
}

TEST_F(XMLObjectMethodsTest, InsertingBesideAChild) {
    runWithEnvironment([](AvmCore& core, Toplevel* toplevel) {
        XMLObject* r = methodsXml(core, toplevel, "<r><a/><b/></r>");
        XMLObject* a = methodsChild(toplevel, r, 0);
        XMLObject* b = methodsChild(toplevel, r, 1);
        auto element = [&](const char* source) { return methodsXml(core, toplevel, source)->toValue(); };
        EXPECT_EQ(r->AS3_insertChildAfter(kNullObjectValue, element("<first/>")), r->toValue());
        EXPECT_EQ(r->AS3_insertChildBefore(kNullObjectValue, element("<last/>")), r->toValue());
        r->AS3_insertChildAfter(a->toValue(), element("<afterA/>"));
        r->AS3_insertChildBefore(b->toValue(), element("<beforeB/>"));
        XMLListObject* justB = methodsList(core, toplevel, "");
        justB->appendValue(b->toValue());
        r->AS3_insertChildAfter(justB->toValue(), element("<afterB/>"));
        const std::string expected =
            "<r>\n  <first/>\n  <a/>\n  <afterA/>\n  <beforeB/>\n  <b/>\n  <afterB/>\n  <last/>\n</r>";
        EXPECT_EQ(methodsPrinted(r), expected);
        // Moving a child within the element: its old place closes.
        r->AS3_insertChildAfter(b->toValue(), a->toValue());
        EXPECT_EQ(methodsPrinted(r),
                  "<r>\n  <first/>\n  <afterA/>\n  <beforeB/>\n  <b/>\n  <a/>\n  <afterB/>\n  <last/>\n</r>");
        // No reference child here: undefined, and nothing changes.
        XMLObject* stranger = methodsChild(toplevel, methodsXml(core, toplevel, "<s><t/></s>"), 0);
        const std::string now = methodsPrinted(r);
        const TaggedValue references[] = {kUndefinedValue, stranger->toValue(), methodsString(core, "a"),
                                          methodsList(core, toplevel, "<a/><b/>")->toValue()};
        for (TaggedValue reference : references) {
            EXPECT_EQ(r->AS3_insertChildAfter(reference, element("<no/>")), kUndefinedValue);
            EXPECT_EQ(r->AS3_insertChildBefore(reference, element("<no/>")), kUndefinedValue);
        }
        EXPECT_EQ(methodsPrinted(r), now);
        EXPECT_EQ(methodsXml(core, toplevel, "t")->AS3_insertChildAfter(kNullObjectValue, element("<no/>")),
                  kUndefinedValue);
    });
}

TEST_F(XMLObjectMethodsTest, ReplacingChildren) {
    runWithEnvironment([](AvmCore& core, Toplevel* toplevel) {
        const char* source = "<r><a>1</a><b/><a>2</a><c/></r>";
        XMLObject* value = methodsXml(core, toplevel, "<v/>");
        const struct {
            TaggedValue name;
            TaggedValue value;
            const char* expected;
        } cases[] = {
            {methodsString(core, "a"), value->toValue(), "<r>\n  <v/>\n  <b/>\n  <c/>\n</r>"},
            {methodsString(core, "*"), value->toValue(), "<r>\n  <v/>\n</r>"},
            {integerValue(1), methodsString(core, "t"), "<r>\n  <a>1</a>\n  t\n  <a>2</a>\n  <c/>\n</r>"},
            {integerValue(9), value->toValue(), "<r>\n  <a>1</a>\n  <b/>\n  <a>2</a>\n  <c/>\n  <v/>\n</r>"},
            {methodsString(core, "absent"), value->toValue(),
             "<r>\n  <a>1</a>\n  <b/>\n  <a>2</a>\n  <c/>\n</r>"},
            {methodsString(core, "c"), methodsList(core, toplevel, "<x/><y/>")->toValue(),
             "<r>\n  <a>1</a>\n  <b/>\n  <a>2</a>\n  <x/>\n  <y/>\n</r>"},
        };
        for (const auto& c : cases) {
            XMLObject* r = methodsXml(core, toplevel, source);
            EXPECT_EQ(r->AS3_replace(c.name, c.value), r);
            EXPECT_EQ(methodsPrinted(r), c.expected) << xmlUtf8(core.valueToString(c.name));
        }
        // The value placed is a copy.
        EXPECT_EQ(value->node()->parent(), nullptr);
        XMLObject* text = methodsXml(core, toplevel, "t");
        EXPECT_EQ(text->AS3_replace(integerValue(0), value->toValue()), text);
        EXPECT_EQ(methodsPrinted(text), "t");
    });
}

TEST_F(XMLObjectMethodsTest, NormalizeMergesNeighbouringText) {
    runWithEnvironment([](AvmCore& core, Toplevel* toplevel) {
        XMLObject* r = methodsXml(core, toplevel, "<r><![CDATA[x]]><e/></r>");
        XMLObject* e = methodsChild(toplevel, r, 1);
        r->AS3_insertChildAfter(methodsChild(toplevel, r, 0)->toValue(), methodsString(core, "y"));
        r->AS3_insertChildBefore(e->toValue(), methodsString(core, "z"));
        r->AS3_appendChild(methodsString(core, " \n"));
        e->AS3_appendChild(methodsString(core, ""));
        e->AS3_appendChild(methodsString(core, "  "));
        e->AS3_appendChild(methodsXml(core, toplevel, "<f/>")->toValue());
        e->AS3_appendChild(methodsString(core, "w"));
        ASSERT_EQ(r->node()->childCount(), 5u);
        EXPECT_EQ(r->AS3_normalize(), r);
        ASSERT_EQ(r->node()->childCount(), 2u);
        const XMLTreeNode* merged = r->node()->childAt(0);
        EXPECT_EQ(merged->kind(), XMLNodeKind::CData);
        EXPECT_EQ(xmlUtf8(merged->value()), "xyz");
        EXPECT_EQ(methodsPrinted(e), "<e>\n  <f/>\n  w\n</e>");
    });
}

TEST_F(XMLObjectMethodsTest, ContainsComparesNodes) {
    runWithEnvironment([](AvmCore& core, Toplevel* toplevel) {
        XMLObject* a = methodsXml(core, toplevel, "<a x='1' y='2'><b/></a>");
        EXPECT_TRUE(a->AS3_contains(a->toValue()));
        EXPECT_TRUE(a->AS3_contains(methodsXml(core, toplevel, "<a y='2' x='1'><b/></a>")->toValue()));
        EXPECT_FALSE(a->AS3_contains(methodsXml(core, toplevel, "<a x='1' y='2'><c/></a>")->toValue()));
        EXPECT_FALSE(a->AS3_contains(methodsString(core, "<a x='1' y='2'><b/></a>")));
    });
}

TEST_F(XMLObjectMethodsTest, DeepTreesEndInAnError) {
    if (collectorStressed())
        GTEST_SKIP() << "a deep tree under stress takes too long";
    runWithEnvironment([](AvmCore& core, Toplevel* toplevel) {
        XMLObject* root = methodsXml(core, toplevel, "<r/>");
        XMLElementNode* at = root->node()->asElement();
        for (int i = 0; i < 400000; i++) {
            XMLElementNode* next = XMLElementNode::create(core.gc(), nullptr);
            XMLTree::setQName(next, &core, core.internString(xmlText(core, "d")), nullptr);
            at->appendChild(next);
            at = next;
        }
        EXPECT_EQ(raised(core, [&] { root->AS3_normalize(); }).id, kErrorStackOverflow);
        EXPECT_EQ(raised(core, [&] { root->AS3_removeNamespace(methodsString(core, "urn:x")); }).id,
                  kErrorStackOverflow);
        XMLTree::dispose(root->node());
    });
}

TEST_F(XMLObjectMethodsTest, ChildrenOfOneKind) {
    runWithEnvironment([](AvmCore& core, Toplevel* toplevel) {
        XMLClass* cls = methodsXmlClass(toplevel);
        cls->set_ignoreComments(false);
        cls->set_ignoreProcessingInstructions(false);
        XMLObject* r = methodsXml(core, toplevel,
                                  "<r><!--c1--><a>1</a>t<?p1 v?><b/><![CDATA[d]]><?p2 w?><!--c2-->"
                                  "<p:a xmlns:p='urn:p'/><?p2?></r>");
        // Kinds: 64 element, 4 text, 8 CDATA, 16 comment, 32 instruction.
        const struct {
            ScriptInstance* list;
            const char* expected;
        } cases[] = {
            {r->AS3_comments(), "16:c1 16:c2"},
            {r->AS3_text(), "4:t 8:d"},
            {r->AS3_elements(methodsString(core, "*")), "64:a 64:b 64:a"},
            {r->AS3_elements(methodsString(core, "a")), "64:a"},
            {r->AS3_elements(methodsString(core, "@a")), ""},
            {r->AS3_processingInstructions(methodsString(core, "*")), "32:p1 32:p2 32:p2"},
            {r->AS3_processingInstructions(methodsString(core, "p2")), "32:p2 32:p2"},
            {r->AS3_processingInstructions(methodsString(core, "@p2")), ""},
            {r->AS3_child(integerValue(1)), "64:a"},
            {r->AS3_child(methodsString(core, "2")), "4:t"},
            {r->AS3_child(integerValue(99)), ""},
            {methodsXml(core, toplevel, "t")->AS3_comments(), ""},
        };
        for (const auto& c : cases)
            EXPECT_EQ(methodsItems(c.list), c.expected);
        // Queries target the receiver, so assignments through them reach it.
        auto* elements = static_cast<XMLListObject*>(r->AS3_elements(methodsString(core, "b")));
        EXPECT_EQ(elements->targetObject(), r);
    });
}

TEST_F(XMLObjectMethodsTest, ChangesAreToldToTheNotificationFunction) {
    runWithEnvironment([](AvmCore& core, Toplevel* toplevel) {
        std::string log;
        XMLObject* r = methodsXml(core, toplevel, "<r><a/></r>");
        MethodsNotificationLog* listener = MethodsNotificationLog::create(toplevel, &log);
        r->AS3_setNotification(listener);
        EXPECT_EQ(r->AS3_notification(), listener);
        XMLObject* a = methodsChild(toplevel, r, 0);
        const struct {
            std::function<void()> change;
            const char* heard;
        } cases[] = {
            {[&] { r->AS3_appendChild(methodsXml(core, toplevel, "<b/>")->toValue()); }, "nodeAdded"},
            {[&] { a->AS3_setLocalName(methodsString(core, "z")); }, "nameSet"},
            {[&] { a->AS3_setName(methodsString(core, "a")); }, "nameSet"},
            {[&] { a->AS3_setNamespace(methodsString(core, "urn:n")); }, "namespaceSet"},
            {[&] { r->AS3_addNamespace(methodsString(core, "urn:q")); }, "namespaceAdded"},
            {[&] { r->AS3_removeNamespace(methodsString(core, "urn:q")); },
             "namespaceRemoved namespaceRemoved "
             "namespaceRemoved"},
            {[&] { r->AS3_replace(methodsString(core, "b"), methodsXml(core, toplevel, "<c/>")->toValue()); },
             "nodeChanged"},
            {[&] { r->AS3_replace(integerValue(5), methodsXml(core, toplevel, "<d/>")->toValue()); },
             "nodeChanged"},
            {[&] { r->AS3_appendChild(methodsString(core, "x")); }, "textSet"},
            {[&] { r->AS3_appendChild(methodsString(core, "y")); }, "textSet"},
            {[&] { r->AS3_normalize(); }, "nodeRemoved textSet"},
            {[&] {
                 r->AS3_insertChildBefore(kNullObjectValue, methodsXml(core, toplevel, "<e/>")->toValue());
             },
             "nodeAdded"},
        };
        for (const auto& c : cases) {
            log.clear();
            c.change();
            EXPECT_EQ(log, c.heard);
        }
        EXPECT_EQ(methodsPrinted(r), "<r>\n  <a xmlns=\"urn:n\"/>\n  <c/>\n  <d/>\n  xy\n  <e/>\n</r>");
    });
}

TEST_F(XMLObjectMethodsTest, QueriesByNameAndSetChildren) {
    runWithEnvironment([](AvmCore& core, Toplevel* toplevel) {
        XMLObject* r = methodsXml(core, toplevel, "<r k='1' l='2'><a><c/></a><b><c><c/></c></b><a/></r>");
        XMLObject* namespaced = methodsXml(core, toplevel, "<r xmlns:p='urn:p'><p:a/><b/></r>");
        const struct {
            ScriptInstance* list;
            const char* expected;
        } cases[] = {
            {r->AS3_children(), "64:a 64:b 64:a"},
            {r->AS3_child(methodsString(core, "a")), "64:a 64:a"},
            {r->AS3_child(methodsString(core, "zz")), ""},
            {r->AS3_attributes(), "2:1 2:2"},
            {r->AS3_descendants(methodsString(core, "c")), "64:c 64:c 64:c"},
            {r->AS3_descendants(methodsString(core, "*")), "64:a 64:c 64:b 64:c 64:c 64:a"},
            // The any-name covers every namespace.
            {namespaced->AS3_children(), "64:a 64:b"},
            {namespaced->AS3_descendants(methodsString(core, "*")), "64:a 64:b"},
            {namespaced->AS3_child(methodsString(core, "a")), ""},
        };
        for (const auto& c : cases)
            EXPECT_EQ(methodsItems(c.list), c.expected);
        EXPECT_EQ(r->AS3_setChildren(methodsXml(core, toplevel, "<x/>")->toValue()), r);
        EXPECT_EQ(methodsPrinted(r), "<r k=\"1\" l=\"2\">\n  <x/>\n</r>");
        r->AS3_setChildren(methodsString(core, "text"));
        EXPECT_EQ(methodsPrinted(r), "<r k=\"1\" l=\"2\">text</r>");
    });
}

TEST_F(XMLObjectMethodsTest, DeclarationsAgainstAWideScope) {
    runWithEnvironment([](AvmCore& core, Toplevel* toplevel) {
        // Enough namespaces in the parent's scope to be searched by hashing.
        std::string parent = "<r";
        std::string child = "<c xmlns='urn:d' xmlns:q='urn:q' xmlns:p5='urn:other'";
        for (int i = 0; i < 40; i++) {
            parent += " xmlns:p" + std::to_string(i) + "='urn:" + std::to_string(i) + "'";
            if (i != 5)
                child += " xmlns:p" + std::to_string(i) + "='urn:" + std::to_string(i) + "'";
        }
        parent += " xmlns:d='urn:d'>" + child + "/></r>";
        XMLObject* c = methodsChild(toplevel, methodsXml(core, toplevel, parent.c_str()), 0);
        EXPECT_EQ(methodsNamespaces(core, c->AS3_namespaceDeclarations()), "q=urn:q p5=urn:other");
    });
}

TEST_F(XMLObjectMethodsTest, OlderContentParsesChildValues) {
    runWithEnvironment([](AvmCore& core, Toplevel* toplevel) {
        const uint32_t flags = core.builtinCompatibilityFlags();
        core.setBuiltinCompatibilityFlags(flags & ~kCompatXmlConvertChildValues);
        XMLObject* r = methodsXml(core, toplevel, "<r><a/></r>");
        r->AS3_appendChild(methodsString(core, "<b>t</b>"));
        r->AS3_insertChildAfter(kNullObjectValue, methodsString(core, "<c/>"));
        r->AS3_replace(methodsString(core, "a"), methodsString(core, "<d/>"));
        EXPECT_EQ(methodsPrinted(r), "<r>\n  <c/>\n  <d/>\n  <b>t</b>\n</r>");
        EXPECT_EQ(raised(core, [&] { r->AS3_appendChild(methodsString(core, "<x>")); }).id,
                  kErrorXmlUnmatchedEndTag);
        core.setBuiltinCompatibilityFlags(flags);
        r->AS3_appendChild(methodsString(core, "<e/>"));
        EXPECT_EQ(methodsPrinted(r), "<r>\n  <c/>\n  <d/>\n  <b>t</b>\n  &lt;e/&gt;\n</r>");
    });
}

}  // namespace
}  // namespace Nerith::testing
