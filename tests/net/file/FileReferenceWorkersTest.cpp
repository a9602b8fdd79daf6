// A file reference's load and save workers against the main thread's side:
// a file of two chunks and a byte loads through the offers whole and in
// order, the first offer empty; a save waits at its gate until the dialog's
// outcome, then writes what the main thread hands over; a refused save ends
// without writing; a stop ends a worker waiting for its buffer.
#include "net/PlatformFileReference.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

namespace {

std::string temporaryPath() {
    const char* tmp = getenv("TMPDIR");
    std::string made = std::string(tmp != nullptr ? tmp : "/tmp") + "/file-reference-workers-XXXXXX";
    const int descriptor = mkstemp(made.data());
    if (descriptor >= 0)
        ::close(descriptor);
    return made;
}

std::vector<uint8_t> pattern(size_t size) {
    std::vector<uint8_t> bytes(size);
    for (size_t i = 0; i < size; i++)
        bytes[i] = uint8_t(i * 7 + i / 4096);
    return bytes;
}

// Polls `step` every millisecond until it answers true or five seconds pass.
template <class Step>
bool pollUntil(Step&& step) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!step()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

TEST(FileReferenceWorkersTest, AFileLoadsWholeThroughTheOffersFirstOneEmpty) {
    const std::string path = temporaryPath();
    const std::vector<uint8_t> written = pattern(2 * PlatformFileReference::kChunkBytes + 1);
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(written.data()), std::streamsize(written.size()));
    PlatformFileReference record;
    ASSERT_TRUE(record.startLoad(path, nullptr));
    std::vector<uint8_t> loaded;
    std::vector<uint32_t> delivered;
    bool sawFirst = false;
    ASSERT_TRUE(pollUntil([&] {
        const PlatformFileReference::LoadOffer offer = record.peekLoadOffer();
        if (offer.kind != PlatformFileReference::LoadOffer::kChunk)
            return false;
        if (offer.first) {
            EXPECT_FALSE(sawFirst);
            EXPECT_EQ(offer.length, 0u);
            EXPECT_EQ(offer.fileSize, written.size());
            sawFirst = true;
        }
        loaded.insert(loaded.end(), offer.bytes, offer.bytes + offer.length);
        delivered.push_back(record.takenLoadOffer(offer.length));
        if (loaded.size() < written.size())
            return false;
        record.finishLoad();
        return true;
    }));
    EXPECT_TRUE(loaded == written);
    EXPECT_EQ(delivered, (std::vector<uint32_t>{0, 524288, 1048576, 1048577}));
    EXPECT_EQ(record.loadState(), PlatformFileReference::kLoaded);
    record.stopLoad();
    std::remove(path.c_str());
}

TEST(FileReferenceWorkersTest, ASaveWaitsForTheDialogThenWritesWhatIsHandedOver) {
    const std::string path = temporaryPath();
    const std::vector<uint8_t> data = pattern(PlatformFileReference::kChunkBytes + 100);
    PlatformFileReference record;
    record.startSave(uint32_t(data.size()), nullptr);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    uint32_t capacity = 0;
    EXPECT_EQ(record.peekSaveBuffer(&capacity), nullptr) << "nothing is asked for before the dialog answers";
    record.confirmSave(path);
    uint32_t handed = 0;
    ASSERT_TRUE(pollUntil([&] {
        if (record.saveState() == PlatformFileReference::kSaved)
            return true;
        uint8_t* buffer = record.peekSaveBuffer(&capacity);
        if (buffer != nullptr && handed < data.size()) {
            const uint32_t length = std::min<uint32_t>(capacity, uint32_t(data.size()) - handed);
            std::copy(data.begin() + handed, data.begin() + handed + length, buffer);
            handed = record.filledSaveBuffer(length);
        }
        return false;
    }));
    std::ifstream in(path, std::ios::binary);
    const std::vector<uint8_t> saved((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_TRUE(saved == data) << saved.size();
    record.clearSaveState();
    std::remove(path.c_str());

    // A refused dialog: the worker ends without writing.
    record.startSave(10, nullptr);
    record.confirmSave("");
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(record.peekSaveBuffer(&capacity), nullptr);
    record.stopSave();
    EXPECT_EQ(record.saveState(), PlatformFileReference::kSaveIdle);
}

TEST(FileReferenceWorkersTest, AStopEndsWorkersThatWaitForTheMainThread) {
    const std::string path = temporaryPath();
    const std::vector<uint8_t> written = pattern(3 * PlatformFileReference::kChunkBytes);
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(written.data()), std::streamsize(written.size()));
    PlatformFileReference record;
    ASSERT_TRUE(record.startLoad(path, nullptr));
    ASSERT_TRUE(pollUntil([&] { return record.peekLoadOffer().kind == PlatformFileReference::LoadOffer::kChunk; }));
    record.startSave(100, nullptr);
    record.confirmSave(path + ".saved");
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    const auto before = std::chrono::steady_clock::now();
    record.stopLoad();
    record.stopSave();
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(1));
    EXPECT_EQ(record.loadState(), PlatformFileReference::kLoadIdle);
    std::remove(path.c_str());
    std::remove((path + ".saved").c_str());
}

}  // namespace
