// A fresh application folder under /tmp for one test, removed with all it
// holds when the test ends, and files written into it by their relative path.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>

class ScratchBundleTest : public ::testing::Test {
protected:
    explicit ScratchBundleTest(std::string bundleName) : m_bundleName(std::move(bundleName)) {}

    void SetUp() override {
        char pattern[] = "/tmp/scratch-bundle-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_root = pattern;
        bundlePath = m_root + "/" + m_bundleName + ".app";
        std::filesystem::create_directories(bundlePath);
    }
    void TearDown() override { std::filesystem::remove_all(m_root); }

    // Writes the bytes at this path below the bundle, making its folders.
    void writeBundleFile(const std::string& relativePath, const std::string& bytes) const {
        const std::filesystem::path path = bundlePath + "/" + relativePath;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << bytes;
    }

    std::string bundlePath;

private:
    std::string m_bundleName;
    std::string m_root;
};
