// The core library block as the build generates it: class ids in the order
// the VM and the natives fetch builtin classes by, the package of each class,
// and a parse of the whole block by the VM's parser.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "CoreLibraryConstants.h"
#include "tests/vm/blocks/AbcParserTestSupport.h"
#include "vm/abc/MethodInfo.h"
#include "vm/names/Namespace.h"
#include "vm/abc/NativeBinding.h"
#include "vm/types/Traits.h"

namespace Nerith::testing {
namespace {

namespace Abc = CoreLibraryAbc;

struct ClassRow {
    uint32_t id;
    const char* package;
    const char* name;
    Namespace::Kind kind;
};

constexpr Namespace::Kind kPublic = Namespace::kPublic;
constexpr Namespace::Kind kInternal = Namespace::kPackageInternal;

// The builtin class table, in class-id order.
constexpr ClassRow kClassTable[] = {
    {Abc::Object::kClassId, "", "Object", kPublic},
    {Abc::Class::kClassId, "", "Class", kPublic},
    {Abc::Function::kClassId, "", "Function", kPublic},
    {Abc::Namespace::kClassId, "", "Namespace", kPublic},
    {Abc::Boolean::kClassId, "", "Boolean", kPublic},
    {Abc::Number::kClassId, "", "Number", kPublic},
    {Abc::int_::kClassId, "", "int", kPublic},
    {Abc::uint::kClassId, "", "uint", kPublic},
    {Abc::String::kClassId, "", "String", kPublic},
    {Abc::Array::kClassId, "", "Array", kPublic},
    {Abc::Vector::kClassId, "__AS3__.vec", "Vector", kPublic},
    {Abc::Vector_object::kClassId, "__AS3__.vec", "Vector$object", kInternal},
    {Abc::Vector_int::kClassId, "__AS3__.vec", "Vector$int", kInternal},
    {Abc::Vector_uint::kClassId, "__AS3__.vec", "Vector$uint", kInternal},
    {Abc::Vector_double::kClassId, "__AS3__.vec", "Vector$double", kInternal},
    // Private to the builtin script: the URI is that script's own.
    {Abc::MethodClosure::kClassId, nullptr, "MethodClosure", Namespace::kPrivate},
    {Abc::Math::kClassId, "", "Math", kPublic},
    {Abc::Error::kClassId, "", "Error", kPublic},
    {Abc::DefinitionError::kClassId, "", "DefinitionError", kPublic},
    {Abc::EvalError::kClassId, "", "EvalError", kPublic},
    {Abc::RangeError::kClassId, "", "RangeError", kPublic},
    {Abc::ReferenceError::kClassId, "", "ReferenceError", kPublic},
    {Abc::SecurityError::kClassId, "", "SecurityError", kPublic},
    {Abc::SyntaxError::kClassId, "", "SyntaxError", kPublic},
    {Abc::TypeError::kClassId, "", "TypeError", kPublic},
    {Abc::URIError::kClassId, "", "URIError", kPublic},
    {Abc::VerifyError::kClassId, "", "VerifyError", kPublic},
    {Abc::UninitializedError::kClassId, "", "UninitializedError", kPublic},
    {Abc::ArgumentError::kClassId, "", "ArgumentError", kPublic},
    {Abc::IOError::kClassId, "zarvo.errors", "IOError", kPublic},
    {Abc::MemoryError::kClassId, "zarvo.errors", "MemoryError", kPublic},
    {Abc::IllegalOperationError::kClassId, "zarvo.errors", "IllegalOperationError", kPublic},
    {Abc::EOFError::kClassId, "zarvo.errors", "EOFError", kPublic},
    {Abc::Date::kClassId, "", "Date", kPublic},
    {Abc::RegExp::kClassId, "", "RegExp", kPublic},
    {Abc::JSON::kClassId, "", "JSON", kPublic},
    {Abc::Walker::kClassId, "", "Walker", kInternal},
    {Abc::XML::kClassId, "", "XML", kPublic},
    {Abc::XMLList::kClassId, "", "XMLList", kPublic},
    {Abc::QName::kClassId, "", "QName", kPublic},
    {Abc::IDataInput::kClassId, "zarvo.utils", "IDataInput", kPublic},
    {Abc::IDataOutput::kClassId, "zarvo.utils", "IDataOutput", kPublic},
    {Abc::Proxy::kClassId, "zarvo.utils", "Proxy", kPublic},
    {Abc::Dictionary::kClassId, "zarvo.utils", "Dictionary", kPublic},
    {Abc::IDynamicPropertyOutput::kClassId, "zarvo.net", "IDynamicPropertyOutput", kPublic},
    {Abc::IDynamicPropertyWriter::kClassId, "zarvo.net", "IDynamicPropertyWriter", kPublic},
    {Abc::IExternalizable::kClassId, "zarvo.utils", "IExternalizable", kPublic},
    {Abc::ObjectEncoding::kClassId, "zarvo.net", "ObjectEncoding", kPublic},
    {Abc::Mutex::kClassId, "zarvo.concurrent", "Mutex", kPublic},
    {Abc::Condition::kClassId, "zarvo.concurrent", "Condition", kPublic},
    {Abc::ObjectInput::kClassId, "zarvo.utils", "ObjectInput", kInternal},
    {Abc::CompressionAlgorithm::kClassId, "zarvo.utils", "CompressionAlgorithm", kPublic},
    {Abc::IDataInput2::kClassId, "zarvo.utils", "IDataInput2", kInternal},
    {Abc::IDataOutput2::kClassId, "zarvo.utils", "IDataOutput2", kInternal},
    {Abc::ByteArray::kClassId, "zarvo.utils", "ByteArray", kPublic},
    {Abc::ObjectOutput::kClassId, "zarvo.utils", "ObjectOutput", kInternal},
    {Abc::DynamicPropertyOutput::kClassId, "zarvo.net", "DynamicPropertyOutput", kInternal},
};

// The packages whose public names the block versions, as the core passes
// them when it loads the block.
const char* const kPackageNames[] = {"__AS3__.vec",  "avm2.intrinsics.memory",
                                     "nerith",       "zarvo.concurrent",
                                     "zarvo.errors", "zarvo.net",
                                     "zarvo.utils",  nullptr};

std::u16string ascii(const char* text) {
    return std::u16string(text, text + std::char_traits<char>::length(text));
}

std::vector<uint8_t> blockBytes() {
    std::ifstream file(CORE_LIBRARY_ABC_FILE, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

TEST(CoreLibraryBlockTest, ClassIdsFollowTheBuiltinClassTable) {
    static_assert(Abc::kClassCount == 57);
    static_assert(std::size(kClassTable) == Abc::kClassCount);
    for (uint32_t i = 0; i < Abc::kClassCount; i++)
        EXPECT_EQ(kClassTable[i].id, i) << kClassTable[i].name;
}

class CoreLibraryParseTest : public ParserTest {};

// Every native method gets an entry, as the core's table will give it; the
// methods without one are the compiled ones and the interfaces'.
TEST_F(CoreLibraryParseTest, TheParserReadsTheWholeBlock) {
    const std::vector<uint8_t> bytes = blockBytes();
    ASSERT_FALSE(bytes.empty()) << CORE_LIBRARY_ABC_FILE;
    std::vector<NativeMethodEntry> entries;
    for (uint32_t m = 0; m < Abc::kMethodCount; m++)
        entries.push_back(NativeMethodEntry{{}, nativeThunkNotBuilt, int32_t(m)});
    entries.push_back(NativeMethodEntry{{}, nullptr, -1});

    run([&](AvmCore& core) {
        NativeBindingInstaller installer(&core, kPackageNames, nullptr, Abc::kMethodCount, Abc::kClassCount);
        installer.fillInMethods(entries.data());
        const ExactBytes& block = exact(bytes);
        PoolObject* pool = AbcParser::decode(testEnvironment(core), block.wrap(core), &installer);
        ASSERT_NE(pool, nullptr);
        EXPECT_EQ(pool->classCount(), Abc::kClassCount);
        EXPECT_EQ(pool->scriptCount(), Abc::kScriptCount);
        ASSERT_EQ(pool->methodCount(), Abc::kMethodCount);

        uint32_t natives = 0;
        for (uint32_t m = 0; m < pool->methodCount(); m++)
            natives += pool->getMethodInfo(m)->isNative() ? 1 : 0;
        EXPECT_EQ(natives, 419u);

        for (const ClassRow& row : kClassTable) {
            Traits* type = pool->classTraits(row.id)->instanceTraits();
            EXPECT_EQ(textOf(type->name()), ascii(row.name)) << row.id;
            EXPECT_EQ(type->ns()->kind(), row.kind) << row.name;
            if (row.package != nullptr) {
                EXPECT_EQ(textOf(type->ns()->uri()), ascii(row.package)) << row.name;
            }
        }
    });
}

}  // namespace
}  // namespace Nerith::testing
