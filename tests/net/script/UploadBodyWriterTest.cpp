// The upload body: the multipart form byte for byte around the file's
// bytes, the post data's fields as they decode, and the file read in chunks
// of at most 32 KiB.
#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "net/file/UploadBodyWriter.h"
#include "storage/files/ios/PosixFileManager.h"

namespace {

class UploadBodyWriterTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_folder = std::filesystem::temp_directory_path() /
                   ("upload-body-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                    ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(m_folder);
    }
    void TearDown() override { std::filesystem::remove_all(m_folder); }

    std::string file(const std::string& bytes) {
        const std::string path = (m_folder / "upload.bin").string();
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    // The whole body as the job sends it: head, every chunk, tail.
    static std::string body(UploadBodyWriter& writer, uint64_t fileSize) {
        std::string out(writer.head().text(), size_t(writer.head().length()));
        for (uint64_t remaining = fileSize; remaining > 0;) {
            const uint32_t count = writer.readChunk(remaining);
            if (count == 0)
                break;
            out.append(reinterpret_cast<const char*>(writer.chunk()), count);
            writer.advance(count);
            remaining -= count;
        }
        return out + std::string(writer.tail().text(), size_t(writer.tail().length()));
    }
    static std::string formHead(UploadBodyWriter& writer, const char* postData) {
        writer.makeBoundary();
        UploadForm form;
        form.fileName = "photo.jpg";
        form.postData = postData;
        form.swfVersion = 10;
        writer.buildHead(form);
        return writer.head().text();
    }

    PosixFileManager m_files{"/"};
    std::filesystem::path m_folder;
};

TEST_F(UploadBodyWriterTest, TheFormArrivesByteForByte) {
    UploadBodyWriter writer(&m_files);
    ASSERT_TRUE(writer.openFile(file("abc").c_str()));
    writer.setChunkSize(3);
    formHead(writer, "user=ann&id=7");
    writer.setMultipartContentType();
    writer.buildTail();
    const std::string b = writer.boundary().text();
    ASSERT_EQ(b.size(), 40u);
    EXPECT_EQ(b.substr(0, 10), "----------");
    for (size_t i = 10; i < 40; i += 3) {
        EXPECT_NE(std::string("aceg"
                              "EGIK")
                      .find(b[i]),
                  std::string::npos)
            << b;
        EXPECT_NE(std::string("efij"
                              "HILM")
                      .find(b[i + 1]),
                  std::string::npos)
            << b;
        EXPECT_TRUE(b[i + 2] >= '0' && b[i + 2] <= '7') << b;
    }
    EXPECT_EQ(std::string(writer.contentType().text()), "multipart/form-data; boundary=" + b);
    const std::string expected =
        "--" + b +
        "\r\nContent-Disposition: form-data; name=\"Filename\"\r\n\r\nphoto.jpg\r\n"
        "--" +
        b +
        "\r\nContent-Disposition: form-data; name=\"user\"\r\n\r\nann\r\n"
        "--" +
        b +
        "\r\nContent-Disposition: form-data; name=\"id\"\r\n\r\n7\r\n"
        "--" +
        b +
        "\r\nContent-Disposition: form-data; name=\"Filedata\"; filename=\"photo.jpg\"\r\n"
        "Content-Type: application/octet-stream\r\n\r\nabc\r\n"
        "--" +
        b + "\r\nContent-Disposition: form-data; name=\"Upload\"\r\n\r\nSubmit Query\r\n--" + b + "--";
    EXPECT_EQ(body(writer, 3), expected);
    writer.makeBoundary();
    EXPECT_EQ(std::string(writer.boundary().text()), b) << "made once";
}

TEST_F(UploadBodyWriterTest, PostDataFieldsNeedANameAndAValue) {
    const struct {
        const char* postData;
        std::vector<std::string> fields;  // name, value, name, value…
    } cases[] = {
        {"a=&b=2", {"b", "2"}},
        {"a&b=2", {"b", "2"}},
        {"a=1=2", {"a", "1=2"}},
        {"x+y=%41", {"x y", "A"}},
        {"", {}},
        {nullptr, {}},
    };
    for (const auto& c : cases) {
        UploadBodyWriter writer(&m_files);
        const std::string head = formHead(writer, c.postData);
        const std::string b = writer.boundary().text();
        std::string fields;
        for (size_t i = 0; i < c.fields.size(); i += 2)
            fields += b + "\r\nContent-Disposition: form-data; name=\"" + c.fields[i] + "\"\r\n\r\n" +
                      c.fields[i + 1] + "\r\n--";
        EXPECT_EQ(head,
                  "--" + b + "\r\nContent-Disposition: form-data; name=\"Filename\"\r\n\r\nphoto.jpg\r\n--" +
                      fields + b +
                      "\r\nContent-Disposition: form-data; name=\"Filedata\"; filename=\"photo.jpg\"\r\n"
                      "Content-Type: application/octet-stream\r\n\r\n")
            << (c.postData != nullptr ? c.postData : "(none)");
    }
}

TEST_F(UploadBodyWriterTest, AnEmptyFileGivesTheHeadThenTheTail) {
    UploadBodyWriter writer(&m_files);
    ASSERT_TRUE(writer.openFile(file("").c_str()));
    writer.setChunkSize(0);
    formHead(writer, nullptr);
    writer.buildTail();
    EXPECT_EQ(writer.readChunk(0), 0u);
    EXPECT_EQ(body(writer, 0), std::string(writer.head().text()) + writer.tail().text());
    EXPECT_EQ(std::string(writer.tail().text()).substr(0, 4), "\r\n--");
}

TEST_F(UploadBodyWriterTest, ABodyPastTheRequestsLengthIsRefused) {
    UploadBodyWriter writer(&m_files);
    formHead(writer, "a=1");
    writer.buildTail();
    const int32_t around = writer.head().length() + writer.tail().length();
    EXPECT_EQ(writer.bodyLength(3), around + 3);
    EXPECT_EQ(writer.bodyLength(uint64_t(INT32_MAX) - uint64_t(around)), INT32_MAX);
    EXPECT_EQ(writer.bodyLength(uint64_t(INT32_MAX) - uint64_t(around) + 1), -1);
    EXPECT_EQ(writer.bodyLength(uint64_t(1) << 32), -1) << "no wrap of a 4 GiB file";
}

TEST_F(UploadBodyWriterTest, AnUnencodedUploadIsTheFileAloneInChunks) {
    std::string bytes(70000, '\0');
    for (size_t i = 0; i < bytes.size(); i++)
        bytes[i] = char(i * 7);
    UploadBodyWriter writer(&m_files);
    ASSERT_TRUE(writer.openFile(file(bytes).c_str()));
    writer.setChunkSize(bytes.size());
    writer.setContentType("application/octet-stream");
    std::vector<uint32_t> chunks;
    std::string sent;
    for (uint64_t remaining = bytes.size(); remaining > 0;) {
        const uint32_t count = writer.readChunk(remaining);
        ASSERT_GT(count, 0u);
        chunks.push_back(count);
        sent.append(reinterpret_cast<const char*>(writer.chunk()), count);
        writer.advance(count);
        remaining -= count;
    }
    EXPECT_EQ(chunks, (std::vector<uint32_t>{32768, 32768, 4464}));
    EXPECT_EQ(sent, bytes);
    EXPECT_EQ(writer.head().length() + writer.tail().length(), 0);
    EXPECT_EQ(writer.readChunk(10), 0u) << "a file that ends early gives nothing";
    UploadBodyWriter missing(&m_files);
    EXPECT_FALSE(missing.openFile((m_folder / "none").string().c_str()));
}

}  // namespace
