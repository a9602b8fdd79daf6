// The XML block (tests/vm/blocks/xml), loaded over the core library as
// content is: compiled code parses, prints, changes and queries XML, and
// describeType describes one of its classes.
#if __has_include("XmlBlockGlue.h")

#include <string>
#include <vector>

#include "CoreLibraryConstants.h"
#include "CoreLibraryGlue.h"
#include "XmlBlockConstants.h"
#include "XmlBlockGlue.h"
#include "tests/vm/library/BlockTestSupport.h"
#include "tests/vm/library/CoreLibraryTestSupport.h"
#include "tests/vm/support/MethodEnvTestSupport.h"
#include "vm/errors/ErrorIds.h"
#include "vm/library/e4x/XMLClass.h"
#include "vm/names/ApiVersions.h"
#include "vm/names/Multiname.h"

namespace Nerith::testing {
namespace {

namespace Block = CompiledBlocks::Xml;
namespace Globals = Block::Script_Xml::Global;

const AotAbcDescriptor* const kXmlDescriptors[] = {&Block::aotAbcDescriptor};
const AotAbcDescriptorTable kXmlBlocks{kXmlDescriptors, 1};

class XmlBlockTest : public CoreLibraryTest {};

// name(args...) on `global`, the name one of `pool`'s.
TaggedValue callGlobalFunction(Toplevel* toplevel, PoolObject* pool, ScriptInstance* global, uint32_t name,
                               std::vector<TaggedValue> args = {}) {
    args.insert(args.begin(), global->toValue());
    return toplevel->callPropertyWithBinding(global->toValue(), &pool->buildNameTable()->at(name),
                                             uint32_t(args.size() - 1), args.data(),
                                             toplevel->dispatchTableOfValue(global->toValue()));
}

// The block's function `name` with `args`: its text, or the error it raised
// as "Error #id".
std::string outcome(TestCore& core, Toplevel* toplevel, const LoadedBlock& loaded, uint32_t name,
                    std::vector<TaggedValue> args) {
    TaggedValue result = kUndefinedValue;
    const Raised error = raised(core, [&] {
        result = callGlobalFunction(toplevel, Block::aotAbcDescriptor.pool, loaded.global, name, args);
    });
    if (!error.name.empty())
        return error.name + " " + error.message;
    return text(core.valueToString(result));
}

TEST_F(XmlBlockTest, DescribeTypeListsAClassInDeclarationOrder) {
    runWithEnvironment([](TestCore& core, Toplevel* toplevel) {
        withLoadedBlock(
            core, toplevel, kXmlBlocks, Block::aotAbcDescriptor, 10, [&](const LoadedBlock& loaded) {
                // Called from outside any script: the block's names are visible
                // at the newest API version.
                core.apiVersion = kApiVersionNewest;
                PoolObject* library = CoreLibraryAbc::aotAbcDescriptor.pool;
                ScriptInstance* builtin = globalOf(toplevel->builtinEnvironment());
                auto describe = [&](TaggedValue value) {
                    const TaggedValue flags = integerValue(1535);  // ZARVO10_FLAGS
                    const TaggedValue x = callGlobalFunction(
                        toplevel, library, builtin,
                        CoreLibraryAbc::Script_Builtin::Global::Name::describeType, {value, flags});
                    return text(static_cast<XMLObject*>(scriptObjectOf(x))->AS3_toXMLString());
                };
                // The members of the instance side, indented by `indent`.
                auto members = [](const std::string& indent) {
                    const char* const lines[] = {
                        "<extendsClass type=\"Object\"/>",
                        "<variable name=\"count\" type=\"int\"/>",
                        "<constant name=\"label\" type=\"String\"/>",
                        R"(<accessor name="size" access="readonly" type="Number" declaredBy="xmltest::Sample">)",
                        "  <metadata name=\"Inspectable\">",
                        "    <arg key=\"name\" value=\"size\"/>",
                        "  </metadata>",
                        "</accessor>",
                        "<method name=\"scale\" declaredBy=\"xmltest::Sample\" returnType=\"String\">",
                        "  <parameter index=\"1\" type=\"Number\" optional=\"false\"/>",
                        "  <parameter index=\"2\" type=\"Boolean\" optional=\"true\"/>",
                        "</method>",
                        "<metadata name=\"Described\">",
                        "  <arg key=\"kind\" value=\"sample\"/>",
                        "  <arg key=\"\" value=\"plain\"/>",
                        "</metadata>",
                    };
                    std::string text;
                    for (const char* line : lines)
                        text += indent + line + "\n";
                    return text;
                };
                const TaggedValue sample = callGlobalFunction(toplevel, Block::aotAbcDescriptor.pool,
                                                              loaded.global, Globals::Name::newSample);
                EXPECT_EQ(
                    describe(sample),
                    "<type name=\"xmltest::Sample\" base=\"Object\" isDynamic=\"false\" isFinal=\"false\" "
                    "isStatic=\"false\">\n" +
                        members("  ") + "</type>");
                // The class object: its static side, then the instance side as
                // its factory.
                const TaggedValue sampleClass = toplevel->getProperty(
                    loaded.global->toValue(),
                    &Block::aotAbcDescriptor.pool->buildNameTable()->at(Globals::Name::Sample),
                    toplevel->dispatchTableOfValue(loaded.global->toValue()));
                EXPECT_EQ(
                    describe(sampleClass),
                    "<type name=\"xmltest::Sample\" base=\"Class\" isDynamic=\"true\" isFinal=\"true\" "
                    "isStatic=\"true\">\n"
                    "  <extendsClass type=\"Class\"/>\n"
                    "  <extendsClass type=\"Object\"/>\n"
                    "  <accessor name=\"prototype\" access=\"readonly\" type=\"*\" declaredBy=\"Class\"/>\n"
                    "  <factory type=\"xmltest::Sample\">\n" +
                        members("    ") + "  </factory>\n</type>");
                // Object has no base, and with Object's members hidden
                // nothing to list.
                TaggedValue none[1] = {toplevel->objectClass()->toValue()};
                EXPECT_EQ(describe(toplevel->objectClass()->construct(0, none)),
                          "<type name=\"Object\" isDynamic=\"true\" isFinal=\"false\" isStatic=\"false\"/>");
                // Without the traits flag there is no record to read.
                const Raised bare = raised(core, [&] {
                    callGlobalFunction(toplevel, library, builtin,
                                       CoreLibraryAbc::Script_Builtin::Global::Name::describeType,
                                       {sample, integerValue(0)});
                });
                EXPECT_EQ(bare.id, kErrorNullObjectReference);
            });
    });
}

TEST_F(XmlBlockTest, CompiledCodeParsesPrintsAndQueriesXml) {
    runWithEnvironment([](TestCore& core, Toplevel* toplevel) {
        withLoadedBlock(
            core, toplevel, kXmlBlocks, Block::aotAbcDescriptor, 10, [&](const LoadedBlock& loaded) {
                auto str = [&](const char* text) { return stringValue(core.internCString(text)); };
                const char* mixed = "<a x='1' y=\"2\"><b>t</b><c/><!--k--><?p q?></a>";
                const struct {
                    const char* what;
                    uint32_t function;
                    std::vector<TaggedValue> args;
                    std::string result;
                } cases[] = {
                    {"pretty printed",
                     Globals::Name::printed,
                     {str(mixed), kFalseValue, kTrueValue},
                     "<a x=\"1\" y=\"2\">\n  <b>t</b>\n  <c/>\n</a>"},
                    {"comments and instructions kept",
                     Globals::Name::printed,
                     {str(mixed), kTrueValue, kTrueValue},
                     "<a x=\"1\" y=\"2\">\n  <b>t</b>\n  <c/>\n  <!--k-->\n  <?p q?>\n</a>"},
                    {"on one line",
                     Globals::Name::printed,
                     {str(mixed), kFalseValue, kFalseValue},
                     "<a x=\"1\" y=\"2\"><b>t</b><c/></a>"},
                    {"with its namespace declaration",
                     Globals::Name::printed,
                     {str("<r xmlns:p=\"urn:x\"><p:c/></r>"), kFalseValue, kTrueValue},
                     "<r xmlns:p=\"urn:x\">\n  <p:c/>\n</r>"},
                    {"an unclosed element",
                     Globals::Name::parsed,
                     {str("<a><b></a>")},
                     "TypeError Error #1085"},
                    {"two roots", Globals::Name::parsed, {str("<a/><b/>")}, "TypeError Error #1088"},
                    {"an unquoted attribute",
                     Globals::Name::parsed,
                     {str("<a x=1/>")},
                     "TypeError Error #1090"},
                    {"an unbound prefix", Globals::Name::parsed, {str("<p:a/>")}, "TypeError Error #1083"},
                    {"a repeated attribute",
                     Globals::Name::parsed,
                     {str("<a x='1' x='2'/>")},
                     "TypeError Error #1104"},
                    {"a QName of any namespace",
                     Globals::Name::qnameText,
                     {kNullObjectValue, str("n")},
                     "*::n"},
                    {"a namespaced child alone",
                     Globals::Name::childPrinted,
                     {str("<r xmlns:p=\"urn:x\"><p:c/></r>"), integerValue(0)},
                     "<p:c xmlns:p=\"urn:x\"/>"},
                    {"assigning a repeated child",
                     Globals::Name::assignedA,
                     {str("<r><a>1</a><a>2</a></r>"), str("z")},
                     "<r>\n  <a>z</a>\n</r>"},
                    {"descendants at every depth",
                     Globals::Name::descendantCount,
                     {str("<r><c/><a><c><c/></c></a><b>c</b></r>")},
                     "3"},
                    {"the name of a list of two",
                     Globals::Name::listName,
                     {str("<a/><b/>")},
                     "TypeError Error #1086"},
                };
                for (const auto& c : cases)
                    EXPECT_EQ(outcome(core, toplevel, loaded, c.function, c.args), c.result) << c.what;
            });
    });
}

}  // namespace
}  // namespace Nerith::testing

#endif
