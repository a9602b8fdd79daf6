// Writing a block's files: the five outputs, the dependency file, and their
// removal after a failed run.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "GeneratorTestSupport.h"

namespace {

namespace fs = std::filesystem;

std::string readText(const fs::path& path) {
    std::ifstream stream(path, std::ios::binary);
    std::ostringstream text;
    text << stream.rdbuf();
    return text.str();
}

class GeneratorOutputTest : public testing::Test {
protected:
    void SetUp() override {
        folder_ = fs::temp_directory_path() /
                  ("abcgen-output-" + std::to_string(reinterpret_cast<uintptr_t>(this)) + "-" +
                   testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder_);
    }
    void TearDown() override { fs::remove_all(folder_); }

    fs::path folder_;
};

TEST_F(GeneratorOutputTest, WritesTheBlockItsStubItsHeaderAndItsInputs) {
    AbcTest::TestRun run = AbcTest::runDeclarations("package {\n  public class A {}\n}\n");
    ASSERT_TRUE(run.block.has_value()) << run.errors;
    std::string error;
    fs::path depfile = folder_ / "Test.d";
    ASSERT_TRUE(AbcGen::writeOutputs(*run.block, folder_.string(), depfile.string(), error)) << error;

    std::string abc = readText(folder_ / "Test.abc");
    EXPECT_EQ(std::vector<uint8_t>(abc.begin(), abc.end()), run.block->abc);
    EXPECT_EQ(readText(folder_ / "Test.stub").size(), AbcGen::kBlockStubSize);
    EXPECT_EQ(readText(folder_ / "TestConstants.h"), run.block->constantsHeader);
    EXPECT_EQ(readText(folder_ / "TestGlue.h"), run.block->glueHeader);
    EXPECT_EQ(readText(folder_ / "TestGlue.cpp"), run.block->glueSource);

    std::string dependencies = readText(depfile);
    EXPECT_EQ(dependencies.find((folder_ / "Test.abc").generic_string() + ":"), 0u) << dependencies;
    for (const char* input : {"Block.manifest", "Test.as", "core/MiniCore.manifest", "core/Core.as"}) {
        EXPECT_NE(dependencies.find(fs::absolute(input).generic_string()), std::string::npos) << input;
    }
}

TEST_F(GeneratorOutputTest, RemovingOutputsLeavesNoStaleBlock) {
    AbcTest::TestRun run = AbcTest::runDeclarations("package {\n  public class A {}\n}\n");
    ASSERT_TRUE(run.block.has_value());
    std::string error;
    ASSERT_TRUE(AbcGen::writeOutputs(*run.block, folder_.string(), "", error));
    AbcGen::removeOutputs("Test", folder_.string());
    EXPECT_FALSE(fs::exists(folder_ / "Test.abc"));
    EXPECT_FALSE(fs::exists(folder_ / "Test.stub"));
    EXPECT_FALSE(fs::exists(folder_ / "TestConstants.h"));
    EXPECT_FALSE(fs::exists(folder_ / "TestGlue.h"));
    EXPECT_FALSE(fs::exists(folder_ / "TestGlue.cpp"));
}

}  // namespace
