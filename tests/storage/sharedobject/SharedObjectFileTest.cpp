#include "storage/sharedobject/SharedObjectFile.h"

#include <sys/stat.h>

#include "storage/amf/Amf0Serializer.h"
#include "tests/storage/sharedobject/SharedObjectTestSupport.h"

using legacy_testing::memberValue;
using legacy_testing::numberOf;
using shared_object_testing::fileBytes;
using shared_object_testing::writeFileBytes;

class SharedObjectFileTest : public shared_object_testing::SharedObjectTest {};

TEST_F(SharedObjectFileTest, TheImageOfAnEmptyObject) {
    withStore("app:/Game.swf", [](CorePlayer& player) {
        PlayerSharedObject* object = getLocal(player, "game");
        ASSERT_NE(object, nullptr);
        object->version = 3;
        Amf0Serializer serializer(&player, false);
        bool empty = false;
        const int32_t length = writeSharedObjectFile(*object, serializer, &empty);
        EXPECT_TRUE(empty);
        const std::vector<uint8_t> expected = {0x00, 0xBF, 0, 0, 0, 0x14, 'T', 'C', 'S', 'O', 0, 4, 0,
                                               0,    0,    0, 0, 4, 'g',  'a', 'm', 'e', 0,   0, 0, 3};
        EXPECT_EQ(std::vector<uint8_t>(serializer.buffer().data(), serializer.buffer().data() + length),
                  expected);
        EXPECT_EQ(object->getSize(), 0);
    });
}

TEST_F(SharedObjectFileTest, FilesOfOlderVersionsAndOtherCasesAreRead) {
    withStore("app:/Game.swf", [](CorePlayer& player) {
        PlayerSharedObject* object = getLocal(player, "score");
        ASSERT_NE(object, nullptr);
        object->reservedWord = 77;
        // Version 3 has no reserved word; the name's case differs.
        const std::vector<uint8_t> image = {0x00, 0xBF, 0,   0,    0,    27,  'T', 'C', 'S', 'O', 0, 3,
                                            0,    5,    'S', 'c',  'o',  'r', 'e', 0,   0,   0,   0, 0,
                                            1,    'n',  0,   0x3F, 0xF0, 0,   0,   0,   0,   0,   0, 0};
        EXPECT_TRUE(readSharedObjectImage(*object, image.data(), int32_t(image.size())));
        EXPECT_EQ(object->reservedWord, 77u);
        EXPECT_EQ(memberValue(object->dataObject(), player, "n").getNumber(), 1);
    });
}

TEST_F(SharedObjectFileTest, ABadFileLeavesTheObjectEmptyAndTheFileInPlace) {
    const std::string folder = localStore + "/#SharedObjects/Game.swf";
    ASSERT_EQ(std::system(("mkdir -p '" + folder + "'").c_str()), 0);
    const std::vector<uint8_t> bad = {0x00, 0xBF, 0, 0, 0,   20,  'T', 'C', 'S', 'X', 0, 4, 0, 0,
                                      0,    0,    0, 5, 's', 'c', 'o', 'r', 'e', 0,   0, 0, 0};
    writeFileBytes(folder + "/score.sol", bad);
    withStore("app:/Game.swf", [](CorePlayer& player) {
        PlayerSharedObject* object = getLocal(player, "score");
        ASSERT_NE(object, nullptr);
        EXPECT_EQ(object->dataObject()->memberCount(), 0u);
        EXPECT_FALSE(object->modified);
    });
    EXPECT_EQ(fileBytes(folder + "/score.sol"), bad);
}

TEST_F(SharedObjectFileTest, CutAndOversizedImagesAreRefused) {
    withStore("app:/Game.swf", [](CorePlayer& player) {
        PlayerSharedObject* object = getLocal(player, "score");
        const std::vector<std::vector<uint8_t>> images = {
            {0x00, 0xBF, 0, 0, 0, 99, 'T', 'C', 'S', 'O', 0, 4},  // runs past the end
            {0x00, 0xFF, 0, 0, 0, 6, 'T', 'C', 'S', 'O', 0, 4},   // another record first
            {0x00, 0xBF, 0, 0, 0, 6, 'T', 'C', 'S', 'O', 0, 5},   // version 5
            {0x00, 0xBF, 0, 0, 0, 3},                             // under 10 bytes
        };
        for (const std::vector<uint8_t>& image : images)
            EXPECT_FALSE(readSharedObjectImage(*object, image.data(), int32_t(image.size())));
        // A data section cut short keeps what was read before the cut.
        const std::vector<uint8_t> cut = {0x00, 0xBF, 0, 0,   0, 32,  'T', 'C', 'S', 'O', 0, 4,   0,
                                          0,    0,    0, 0,   5, 's', 'c', 'o', 'r', 'e', 0, 0,   0,
                                          0,    0,    1, 'a', 1, 1,   0,   0,   1,   'b', 0, 0x3F};
        EXPECT_TRUE(readSharedObjectImage(*object, cut.data(), int32_t(cut.size())));
        EXPECT_TRUE(memberValue(object->dataObject(), player, "a").booleanValue());
        EXPECT_TRUE(memberValue(object->dataObject(), player, "b").isUndefined());
    });
}
