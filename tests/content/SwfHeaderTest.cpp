// The header road of a content: the 8-byte header checked once it is whole,
// zlib and LZMA bodies inflated into one buffer of the declared length, the
// FileAttributes tag, the header tail and the count of loaded frames, and
// the error states of damaged or impossible files with the reason a failed
// load gives the user.
#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "content/ScriptPlayer.h"
#include "content/SwfTagCodes.h"
#include "content/parsing/RefCountedBuffer.h"
#include "memory/SystemMalloc.h"
#include "player/CorePlayer.h"
#include "tests/content/ContentTestSupport.h"
#include "tests/player/PlayerTestSupport.h"
#include "tools/swfgen/SwfBuffer.h"
#include "tools/swfgen/SwfFileWriter.h"
#include "tools/swfgen/SwfTimelineWriter.h"

namespace {

using namespace SwfGen;
using content_testing::feedSwf;

class SwfHeaderTest : public player_testing::PlayerTest {
protected:
    template <class Body>
    void withRoot(Body&& body) {
        ASSERT_TRUE(withPlayer([&](CorePlayer& player, TXgc::GC&) { body(player, player.rootPlayer()); }));
    }
};

std::vector<uint8_t> headerTestFile(SwfCompression compression, uint8_t version = 23, uint32_t attributes = 0,
                                    int frames = 2, size_t bytesPerFrame = 200) {
    SwfTimelineWriter timeline;
    timeline.fileAttributes(attributes);
    for (int i = 0; i < frames; i++) {
        timeline.defineBinaryData(uint16_t(i + 1), std::vector<uint8_t>(bytesPerFrame, uint8_t(i)));
        timeline.showFrame();
    }
    timeline.end();
    SwfHeader header;
    header.version = version;
    header.frameCount = uint16_t(frames);
    header.frameRate = 30 << 8;
    return writeSwfFile(header, timeline.tags(), compression);
}

TEST_F(SwfHeaderTest, EveryFormInAnyChunkingGivesTheSameUncompressedFile) {
    const std::vector<uint8_t> plain = headerTestFile(SwfCompression::None);
    for (SwfCompression compression : {SwfCompression::None, SwfCompression::Zlib, SwfCompression::Lzma}) {
        for (size_t chunk : {size_t(1), size_t(7), size_t(100), size_t(0)}) {
            withRoot([&](CorePlayer&, ScriptPlayer* root) {
                feedSwf(root, headerTestFile(compression), chunk);
                ASSERT_EQ(root->status(), 0) << int(compression) << " " << chunk;
                ASSERT_EQ(root->loadedLength(), int32_t(plain.size()));
                EXPECT_EQ(std::memcmp(root->parser().data(), plain.data(), plain.size()), 0);
                EXPECT_EQ(root->framesLoaded(), ScriptPlayer::kAllFramesLoaded);
                EXPECT_EQ(root->loadFailure(), "");
                EXPECT_EQ(root->frameRate(), 30.0);
                EXPECT_EQ(root->frameCount(), 2);
                int32_t width = 0;
                int32_t height = 0;
                EXPECT_TRUE(root->getStageSizePixels(&width, &height));
                EXPECT_EQ(width, 550);
                EXPECT_EQ(height, 400);
            });
        }
    }
}

TEST_F(SwfHeaderTest, AHeaderFedOneBytePerChunkIsCheckedAtItsEighthByte) {
    std::vector<uint8_t> file = headerTestFile(SwfCompression::None);
    file[1] = 'X';
    withRoot([&](CorePlayer&, ScriptPlayer* root) {
        for (int i = 0; i < 7; i++) {
            root->parseSwfHeader(&file[size_t(i)], 1, nullptr, true);
            EXPECT_EQ(root->status(), 0) << i;
            EXPECT_EQ(root->declaredLength(), -1);
        }
        root->parseSwfHeader(&file[7], 1, nullptr, true);
        EXPECT_EQ(root->status(), ScriptPlayer::kErrorBadHeader);
        // A content in error ignores what follows.
        root->parseSwfHeader(file.data() + 8, int32_t(file.size() - 8), nullptr, false);
        EXPECT_EQ(root->loadedLength(), 0);
    });
}

TEST_F(SwfHeaderTest, DamagedOrImpossibleHeadersGiveTheirErrorStates) {
    struct Case {
        const char* what;
        std::vector<uint8_t> header;
        int16_t status;
        // Words of the load failure's reason.
        const char* reason;
    };
    const Case cases[] = {
        {"signature", {'F', 'W', 'X', 10, 100, 0, 0, 0}, ScriptPlayer::kErrorBadHeader, "not a SWF file"},
        {"letter", {'A', 'W', 'S', 10, 100, 0, 0, 0}, ScriptPlayer::kErrorBadHeader, "not a SWF file"},
        {"version 0", {'F', 'W', 'S', 0, 100, 0, 0, 0}, ScriptPlayer::kErrorBadHeader, "version 0"},
        {"length 7", {'F', 'W', 'S', 10, 7, 0, 0, 0}, ScriptPlayer::kErrorBadHeader, "length of 7 bytes"},
        // A 100-byte file that claims 2 GiB: no buffer, and no abort.
        {"2 GiB", {'F', 'W', 'S', 10, 0, 0, 0, 0x80}, ScriptPlayer::kErrorNoBuffer, "more than memory gives"},
        {"4 GiB",
         {'C', 'W', 'S', 10, 0xFF, 0xFF, 0xFF, 0xFF},
         ScriptPlayer::kErrorNoBuffer,
         "more than memory gives"},
    };
    for (const Case& c : cases) {
        withRoot([&](CorePlayer& player, ScriptPlayer* root) {
            std::vector<uint8_t> file = c.header;
            file.resize(100, 0);
            feedSwf(root, file);
            EXPECT_EQ(root->status(), c.status) << c.what;
            EXPECT_NE(root->loadFailure().find(c.reason), std::string::npos) << root->loadFailure();
            EXPECT_FALSE(player.isQuitRequested()) << c.what;
        });
    }
}

void* refuseLargeBlocks(size_t size) {
    return size >= 4096 ? nullptr : std::malloc(size);
}

TEST_F(SwfHeaderTest, ADeclaredLengthTheHeapCannotGiveFailsTheLoadWithoutAbort) {
    std::vector<uint8_t> file = headerTestFile(SwfCompression::None);
    file[4] = 0;
    file[5] = 0x10;  // 4 KiB
    withRoot([&](CorePlayer&, ScriptPlayer* root) {
        TXgc::SystemAllocatorFn previous = TXgc::setSystemAllocatorForTesting(refuseLargeBlocks);
        feedSwf(root, file);
        TXgc::setSystemAllocatorForTesting(previous);
        EXPECT_EQ(root->status(), ScriptPlayer::kErrorNoBuffer);
    });
}

size_t g_largestRequest = 0;

void* recordLargestRequest(size_t size) {
    g_largestRequest = std::max(g_largestRequest, size);
    return std::malloc(size);
}

// A header may claim up to 2 GiB; the bytes of a damaged or hostile file
// never come. The buffer then takes address space, not a heap block of
// the claimed size, and the load reads what did come.
TEST_F(SwfHeaderTest, AClaimedLengthFarPastTheBytesTakesNoHeapBlockOfThatSize) {
    std::vector<uint8_t> file = headerTestFile(SwfCompression::None);
    const uint32_t claimed = 0x7FFFFF00;
    std::memcpy(&file[4], &claimed, 4);
    withRoot([&](CorePlayer&, ScriptPlayer* root) {
        g_largestRequest = 0;
        TXgc::SystemAllocatorFn previous = TXgc::setSystemAllocatorForTesting(recordLargestRequest);
        feedSwf(root, file);
        TXgc::setSystemAllocatorForTesting(previous);
        EXPECT_LT(g_largestRequest, size_t(64) << 20);
        EXPECT_EQ(root->status(), 0);
        EXPECT_EQ(root->declaredLength(), int32_t(claimed));
        EXPECT_EQ(root->loadedLength(), int32_t(file.size()));
        EXPECT_EQ(std::memcmp(root->parser().data() + 8, file.data() + 8, file.size() - 8), 0);
        EXPECT_EQ(root->frameCount(), 2);
    });
}

// The bytes of [begin, end) that the process may write, from its own map
// of mappings.
size_t writableBytesIn(const uint8_t* begin, const uint8_t* end) {
    std::ifstream maps("/proc/self/maps");
    size_t writable = 0;
    for (std::string line; std::getline(maps, line);) {
        uintptr_t from = 0, to = 0;
        char permissions[5] = {};
        if (std::sscanf(line.c_str(), "%" SCNxPTR "-%" SCNxPTR " %4s", &from, &to, permissions) != 3)
            continue;
        const uintptr_t low = std::max(from, uintptr_t(begin));
        const uintptr_t high = std::min(to, uintptr_t(end));
        if (low < high && permissions[1] == 'w')
            writable += high - low;
    }
    return writable;
}

// A file costs what it holds: a 30-byte file that claims 1.9 GB reserves
// the claimed room and commits only pages that bytes reached, in every
// form, and its bytes are all there.
TEST_F(SwfHeaderTest, AShortFileClaimingGigabytesCostsWhatItHolds) {
    constexpr uint32_t kClaimed = 1900000000;
    constexpr size_t kBudget = size_t(1) << 20;
    SwfBuffer tags;
    SwfBuffer background;
    background.rgb(0xFF336699);
    writeTag(tags, SwfTag::kSetBackgroundColor, background);
    writeTag(tags, SwfTag::kShowFrame, SwfBuffer{});
    writeTag(tags, SwfTag::kEnd, SwfBuffer{});
    const std::vector<uint8_t> plain = writeSwfFile(SwfHeader{}, tags, SwfCompression::None);
    ASSERT_EQ(plain.size(), 30u);
    for (SwfCompression compression : {SwfCompression::None, SwfCompression::Zlib, SwfCompression::Lzma}) {
        std::vector<uint8_t> file = writeSwfFile(SwfHeader{}, tags, compression);
        std::memcpy(&file[4], &kClaimed, 4);
        withRoot([&](CorePlayer&, ScriptPlayer* root) {
            g_largestRequest = 0;
            TXgc::SystemAllocatorFn previous = TXgc::setSystemAllocatorForTesting(recordLargestRequest);
            feedSwf(root, file, 7);
            TXgc::setSystemAllocatorForTesting(previous);
            EXPECT_LT(g_largestRequest, kBudget) << int(compression);
            ASSERT_EQ(root->status(), 0) << int(compression);
            EXPECT_EQ(root->declaredLength(), int32_t(kClaimed));
            const RefCountedBuffer* buffer = root->parser().buffer();
            ASSERT_NE(buffer, nullptr);
            EXPECT_LT(writableBytesIn(buffer->data, buffer->data + kClaimed), kBudget) << int(compression);
            ASSERT_EQ(buffer->length, 30);
            EXPECT_EQ(std::memcmp(buffer->data + 8, plain.data() + 8, 22), 0) << int(compression);
        });
    }
}

// A whole file of 20 bytes or less has its header read: one that holds it
// gives its stage, one too short for it is a content error.
TEST_F(SwfHeaderTest, AWholeFileOfTwentyBytesOrLessHasItsHeaderRead) {
    SwfBuffer tags;
    writeTag(tags, SwfTag::kEnd, SwfBuffer{});
    SwfHeader header;
    header.version = 10;
    header.frameSize = SRECT{0, 500, 0, 400};
    header.frameCount = 1;
    const std::vector<uint8_t> fits = writeSwfFile(header, tags, SwfCompression::None);
    ASSERT_EQ(fits.size(), 20u);
    withRoot([&](CorePlayer& player, ScriptPlayer* root) {
        feedSwf(root, fits);
        int32_t width = 0, height = 0;
        EXPECT_TRUE(root->getStageSizePixels(&width, &height));
        EXPECT_EQ(width, 25);
        EXPECT_EQ(height, 20);
        EXPECT_FALSE(player.contentError());
    });
    // Cut after the frame rate, with the length saying so.
    std::vector<uint8_t> cut(fits.begin(), fits.begin() + 16);
    cut[4] = 16;
    withRoot([&](CorePlayer& player, ScriptPlayer* root) {
        feedSwf(root, cut);
        EXPECT_TRUE(player.contentError());
        EXPECT_NE(player.contentErrorReason().find("too short to hold its SWF header"), std::string::npos)
            << player.contentErrorReason();
    });
}

// Files larger than a heap block's limit fill a mapped buffer: every form
// in any chunking still gives the same bytes.
TEST_F(SwfHeaderTest, FilesPastTheHeapBlockLimitGiveTheSameUncompressedFile) {
    const size_t perFrame = RefCountedBuffer::kMallocRoomLimit / 2 + 1000;
    const std::vector<uint8_t> plain = headerTestFile(SwfCompression::None, 23, 0, 3, perFrame);
    ASSERT_GT(plain.size(), RefCountedBuffer::kMallocRoomLimit);
    for (SwfCompression compression : {SwfCompression::None, SwfCompression::Zlib, SwfCompression::Lzma}) {
        for (size_t chunk : {size_t(4093), size_t(0)}) {
            withRoot([&](CorePlayer&, ScriptPlayer* root) {
                feedSwf(root, headerTestFile(compression, 23, 0, 3, perFrame), chunk);
                ASSERT_EQ(root->status(), 0) << int(compression) << " " << chunk;
                ASSERT_EQ(root->loadedLength(), int32_t(plain.size()));
                EXPECT_EQ(std::memcmp(root->parser().data(), plain.data(), plain.size()), 0);
                EXPECT_EQ(root->framesLoaded(), ScriptPlayer::kAllFramesLoaded);
            });
        }
    }
}

TEST_F(SwfHeaderTest, ZlibDataPastTheDeclaredLengthFailsWithMinusFour) {
    std::vector<uint8_t> file = headerTestFile(SwfCompression::Zlib);
    // Claim less than the body inflates to.
    file[4] = uint8_t(file[4] - 40);
    withRoot([&](CorePlayer&, ScriptPlayer* root) {
        feedSwf(root, file, 16);
        EXPECT_EQ(root->status(), ScriptPlayer::kErrorDecompression);
        EXPECT_NE(root->loadFailure().find("zlib-compressed body is corrupt"), std::string::npos)
            << root->loadFailure();
    });
}

// The body's check value is summed apart from zlib's inflate: a damaged
// check byte fails the load however the trailer falls across chunks, as
// zlib's own check refuses the same body, and a sound one loads.
TEST_F(SwfHeaderTest, AZlibBodyWithAWrongCheckValueFailsAsZlibRefusesIt) {
    const std::vector<uint8_t> sound = headerTestFile(SwfCompression::Zlib);
    const uLongf declared = sound[4] | sound[5] << 8 | sound[6] << 16 | uLongf(sound[7]) << 24;
    for (size_t damaged = 0; damaged <= 4; damaged++) {
        std::vector<uint8_t> file = sound;
        if (damaged != 0)
            file[file.size() - damaged] ^= 0x10;
        std::vector<uint8_t> inflated(declared);
        uLongf inflatedLength = declared - 8;
        const bool zlibTakesIt =
            uncompress(inflated.data(), &inflatedLength, file.data() + 8, uLong(file.size() - 8)) == Z_OK;
        EXPECT_EQ(zlibTakesIt, damaged == 0) << damaged;
        for (size_t chunk : {size_t(1), size_t(3), size_t(7), size_t(0)}) {
            withRoot([&](CorePlayer&, ScriptPlayer* root) {
                feedSwf(root, file, chunk);
                EXPECT_EQ(root->status(), zlibTakesIt ? 0 : ScriptPlayer::kErrorDecompression)
                    << damaged << " " << chunk;
            });
        }
    }
}

TEST_F(SwfHeaderTest, AFileCutShortSaysHowMuchOfItArrived) {
    const size_t whole = headerTestFile(SwfCompression::None).size();
    for (SwfCompression compression : {SwfCompression::None, SwfCompression::Zlib, SwfCompression::Lzma}) {
        std::vector<uint8_t> file = headerTestFile(compression);
        file.resize(file.size() - 20);
        withRoot([&](CorePlayer&, ScriptPlayer* root) {
            feedSwf(root, file);
            EXPECT_EQ(root->status(), 0);
            const std::string failure = root->loadFailure();
            EXPECT_EQ(failure.rfind("the file is cut short: ", 0), 0u) << failure;
            EXPECT_NE(failure.find(" of the " + std::to_string(whole) + " bytes"), std::string::npos)
                << failure;
        });
    }
    withRoot([&](CorePlayer&, ScriptPlayer* root) { EXPECT_EQ(root->loadFailure(), "the file is empty"); });
}

TEST_F(SwfHeaderTest, LzmaBodiesNeedVersionThirteen) {
    for (uint8_t version : {uint8_t(12), uint8_t(13)}) {
        withRoot([&](CorePlayer&, ScriptPlayer* root) {
            feedSwf(root, headerTestFile(SwfCompression::Lzma, version));
            EXPECT_EQ(root->status(), version == 12 ? ScriptPlayer::kErrorDecompression : 0) << int(version);
            EXPECT_EQ(root->loadFailure().find("LZMA compression needs SWF version 13") == 0, version == 12);
            EXPECT_EQ(root->isHeaderTailRead(), version == 13);
        });
    }
}

TEST_F(SwfHeaderTest, FileAttributesMarkScriptContentAndRefuseItBeforeVersionNine) {
    struct Case {
        uint8_t version;
        uint32_t attributes;
        bool script;
        bool contentError;
    };
    const Case cases[] = {{8, 0x08, true, true}, {9, 0x08, true, false}, {23, 0x00, false, false}};
    for (const Case& c : cases) {
        withRoot([&](CorePlayer& player, ScriptPlayer* root) {
            feedSwf(root, headerTestFile(SwfCompression::None, c.version, c.attributes));
            EXPECT_EQ(root->isScriptVersion3(), c.script) << int(c.version);
            EXPECT_EQ(player.isQuitRequested(), c.contentError) << int(c.version);
            EXPECT_EQ(root->fileAttributes(), c.attributes | ScriptPlayer::kAttributesApplied);
            // The root runs in the application's security context.
            EXPECT_NE(root->securityContext(), nullptr);
        });
    }
}

TEST_F(SwfHeaderTest, ACompleteThirtyByteFileIsProcessed) {
    SwfTimelineWriter timeline;
    timeline.fileAttributes(0);
    timeline.showFrame();
    timeline.end();
    SwfHeader header;
    header.frameSize = SRECT{0, 0, 0, 0};
    std::vector<uint8_t> file = writeSwfFile(header, timeline.tags(), SwfCompression::None);
    ASSERT_LT(file.size(), 35u);
    withRoot([&](CorePlayer&, ScriptPlayer* root) {
        feedSwf(root, file);
        EXPECT_EQ(root->status(), 0);
        EXPECT_TRUE(root->isHeaderTailRead());
        EXPECT_EQ(root->fileAttributes(), ScriptPlayer::kAttributesApplied);
        EXPECT_EQ(root->framesLoaded(), ScriptPlayer::kAllFramesLoaded);
    });
}

TEST_F(SwfHeaderTest, FramesCountAsTheirShowFrameTagsArrive) {
    const std::vector<uint8_t> file = headerTestFile(SwfCompression::None, 23, 0, 3);
    withRoot([&](CorePlayer&, ScriptPlayer* root) {
        std::vector<int32_t> counts;
        for (size_t at = 0; at < file.size(); at += 100) {
            const size_t n = std::min<size_t>(100, file.size() - at);
            root->parseSwfHeader(file.data() + at, int32_t(n), nullptr, true);
            counts.push_back(root->framesLoaded());
        }
        // Each frame holds a 200-byte tag and its ShowFrame.
        EXPECT_EQ(counts.front(), 0);
        EXPECT_EQ(counts.back(), ScriptPlayer::kAllFramesLoaded);
        EXPECT_TRUE(std::is_sorted(counts.begin(), counts.end()));
        EXPECT_NE(std::find(counts.begin(), counts.end(), 2), counts.end());
    });
}

}  // namespace
