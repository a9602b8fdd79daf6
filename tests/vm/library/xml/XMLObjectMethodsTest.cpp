// The script methods of XML objects: changes to the children (appending,
// inserting, replacing, normalizing), names and namespaces, and the
// queries that return lists.
#include <gtest/gtest.h>

#include <string>

#include "tests/vm/library/xml/XMLTestSupport.h"
#include "vm/library/ArrayObject.h"
#include "vm/library/XMLClass.h"

namespace Nerith::testing {
namespace {

class XMLObjectMethodsTest : public CoreLibraryTest {};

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

TaggedValue methodsString(AvmCore& core, const char* text) {
    return stringValue(core.internString(xmlText(core, text)));
}

std::string methodsPrinted(ScriptInstance* xml) {
    return xmlUtf8(static_cast<XMLObject*>(xml)->AS3_toXMLString());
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
            methodsXml(core, toplevel, "<r xmlns:p='urn:p' xmlns:s='urn:s'><p:c xmlns:p='urn:p' xmlns:q='urn:q' "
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
            {methodsXml(core, toplevel, "<e/>")->AS3_inScopeNamespaces(), "=", },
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
        Namespace* x = Namespace::create(core.gc(), methodsString(core, "x"), stringOf(methodsString(core, "urn:x")),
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
            EXPECT_EQ(raised(core, [&] { a->AS3_setLocalName(methodsString(core, name)); }).id, kErrorXmlInvalidName)
                << name;
            EXPECT_EQ(raised(core, [&] { a->AS3_setName(methodsString(core, name)); }).id, kErrorXmlInvalidName)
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

}  // namespace
}  // namespace Nerith::testing
