#include <sys/stat.h>
#include <unistd.h>

#include "storage/sharedobject/SharedObjectPaths.h"
#include "tests/storage/sharedobject/SharedObjectTestSupport.h"

using legacy_testing::memberValue;
using legacy_testing::numberOf;
using legacy_testing::stringOf;
using shared_object_testing::fileBytes;
using shared_object_testing::writeFileBytes;

namespace {

bool localFileExists(const std::string& path) {
    struct stat status;
    return lstat(path.c_str(), &status) == 0;
}

}  // namespace

class LocalSharedObjectTest : public shared_object_testing::SharedObjectTest {};

TEST_F(LocalSharedObjectTest, TheApplicationsObjectsLiveInItsLocalStore) {
    withStore("app:/Game.swf", [this](CorePlayer& player) {
        PlayerSharedObject* object = getLocal(player, "score");
        ASSERT_NE(object, nullptr);
        EXPECT_STREQ(object->key.c_str(), "/#appid/com.example.game/score/Game.swf");
        EXPECT_EQ(std::string(object->filePath.c_str()), localStore + "/#SharedObjects/Game.swf/score.sol");
        EXPECT_EQ(getLocal(player, "score"), object);

        setData(player, object, "maxscore", numberOf(player, 1234));
        EXPECT_TRUE(flushObject(player, object));
        EXPECT_TRUE(localFileExists(localStore + "/#SharedObjects/Game.swf/score.sol"));
        EXPECT_FALSE(localFileExists(localStore + "/#SharedObjects/Game.swf/score.sxx"));
        EXPECT_FALSE(object->modified);
    });
    // A new player reads what the first one wrote.
    withStore("app:/Game.swf", [](CorePlayer& player) {
        PlayerSharedObject* object = getLocal(player, "score");
        ASSERT_NE(object, nullptr);
        EXPECT_EQ(memberValue(object->dataObject(), player, "maxscore").getNumber(), 1234);
    });
}

TEST_F(LocalSharedObjectTest, TeardownFlushesWhatChanged) {
    withStore("app:/Game.swf", [](CorePlayer& player) {
        PlayerSharedObject* object = getLocal(player, "gam204");
        ASSERT_NE(object, nullptr);
        setData(player, object, "maxscore", numberOf(player, 1234));
        setData(player, object, "name", stringOf(player, "tiles"));
    });
    withStore("app:/Game.swf", [](CorePlayer& player) {
        PlayerSharedObject* object = getLocal(player, "gam204");
        ASSERT_NE(object, nullptr);
        EXPECT_EQ(memberValue(object->dataObject(), player, "maxscore").getNumber(), 1234);
        EXPECT_EQ(
            legacy_testing::takeText(player.atomToCString(memberValue(object->dataObject(), player, "name"))),
            "tiles");
    });
}

TEST_F(LocalSharedObjectTest, NamesAreCheckedAndSubFoldersMarked) {
    withStore("app:/Game.swf", [this](CorePlayer& player) {
        EXPECT_EQ(getLocal(player, "a b"), nullptr);
        EXPECT_EQ(getLocal(player, "a#b"), nullptr);
        EXPECT_EQ(getLocal(player, "a:b"), nullptr);
        PlayerSharedObject* nested = getLocal(player, "a/b");
        ASSERT_NE(nested, nullptr);
        EXPECT_EQ(std::string(nested->filePath.c_str()), localStore + "/#SharedObjects/Game.swf/#a/b.sol");
    });
}

TEST_F(LocalSharedObjectTest, FlushingEmptyDataDeletesTheFile) {
    withStore("app:/Game.swf", [this](CorePlayer& player) {
        PlayerSharedObject* object = getLocal(player, "score");
        setData(player, object, "n", numberOf(player, 1));
        ASSERT_TRUE(flushObject(player, object));
        const std::string path = localStore + "/#SharedObjects/Game.swf/score.sol";
        ASSERT_TRUE(localFileExists(path));
        ScriptAtom result;
        sharedObjectNative(&player, kSharedObjectClear, ScriptAtom::ofObject(object->legacyObject()), 0,
                           nullptr, &result);
        EXPECT_FALSE(localFileExists(path));
        sharedObjectNative(&player, kSharedObjectSize, ScriptAtom::ofObject(object->legacyObject()), 0,
                           nullptr, &result);
        EXPECT_EQ(result.getNumber(), 0);
    });
}

TEST_F(LocalSharedObjectTest, ALongPathIsShortenedAndFoundAgain) {
    const std::string longName = std::string(120, 'n') + "/" + std::string(120, 'm');
    std::string firstPath;
    withStore("app:/Game.swf", [&](CorePlayer& player) {
        PlayerSharedObject* object = getLocal(player, longName.c_str());
        ASSERT_NE(object, nullptr);
        firstPath = object->filePath.c_str();
        EXPECT_NE(firstPath.find("/##"), std::string::npos);
        EXPECT_EQ(firstPath.substr(firstPath.size() - 13), "/00000001.sol");
        EXPECT_STREQ(object->fullPath.c_str(), ("/#SharedObjects/Game.swf/#" + longName + ".sol").c_str());
        setData(player, object, "x", numberOf(player, 5));
        ASSERT_TRUE(flushObject(player, object));
    });
    withStore("app:/Game.swf", [&](CorePlayer& player) {
        PlayerSharedObject* object = getLocal(player, longName.c_str());
        ASSERT_NE(object, nullptr);
        EXPECT_EQ(std::string(object->existingFile.c_str()), firstPath);
        EXPECT_EQ(std::string(object->filePath.c_str()), firstPath);
        EXPECT_EQ(memberValue(object->dataObject(), player, "x").getNumber(), 5);
    });
}

TEST_F(LocalSharedObjectTest, AnInterruptedWriteLeavesThePreviousFileReadable) {
    const std::string folder = localStore + "/#SharedObjects/Game.swf";
    withStore("app:/Game.swf", [](CorePlayer& player) {
        PlayerSharedObject* object = getLocal(player, "score");
        setData(player, object, "best", numberOf(player, 64));
        ASSERT_TRUE(flushObject(player, object));
    });
    // A process killed between the temporary write and the rename leaves a
    // part of the new image beside the previous file.
    const std::vector<uint8_t> previous = fileBytes(folder + "/score.sol");
    writeFileBytes(folder + "/score.sxx", std::vector<uint8_t>(previous.begin(), previous.begin() + 9));
    withStore("app:/Game.swf", [&](CorePlayer& player) {
        PlayerSharedObject* object = getLocal(player, "score");
        EXPECT_EQ(memberValue(object->dataObject(), player, "best").getNumber(), 64);
        setData(player, object, "best", numberOf(player, 128));
        EXPECT_TRUE(flushObject(player, object));
    });
    EXPECT_FALSE(localFileExists(folder + "/score.sxx"));
    EXPECT_NE(fileBytes(folder + "/score.sol"), previous);
}

TEST_F(LocalSharedObjectTest, AFailedWriteKeepsTheStoredFile) {
    const std::string folder = localStore + "/#SharedObjects/Game.swf";
    withStore("app:/Game.swf", [&](CorePlayer& player) {
        PlayerSharedObject* object = getLocal(player, "score");
        setData(player, object, "best", numberOf(player, 1));
        ASSERT_TRUE(flushObject(player, object));
        const std::vector<uint8_t> stored = fileBytes(folder + "/score.sol");
        // A folder where the temporary file would go makes the write fail.
        ASSERT_EQ(mkdir((folder + "/score.sxx").c_str(), 0755), 0);
        setData(player, object, "best", numberOf(player, 2));
        EXPECT_FALSE(flushObject(player, object));
        EXPECT_TRUE(object->modified);
        EXPECT_EQ(fileBytes(folder + "/score.sol"), stored);
        rmdir((folder + "/score.sxx").c_str());
    });
}

TEST_F(LocalSharedObjectTest, DomainsOfRemoteContent) {
    withStore("app:/Game.swf", [this](CorePlayer& player) {
        // The default store: documents/#SharedObjects/<8 letters>/<host>.
        SharedObjectList& list = *player.sharedObjects();
        ZarvoString newRoot;
        list.getStoreRoot(SharedObjectList::kNewRoot, newRoot);
        const std::string rootText = newRoot.c_str();
        ASSERT_EQ(rootText.rfind(root + "/Documents/#SharedObjects/", 0), 0u);
        const std::string device = rootText.substr(rootText.rfind('/') + 1);
        EXPECT_EQ(device.size(), 8u);
        EXPECT_EQ(device.find_first_of("IO01"), std::string::npos);
        ZarvoString again;
        list.getStoreRoot(SharedObjectList::kNewRoot, again);
        EXPECT_STREQ(again.c_str(), newRoot.c_str());

        // A 10-byte file counts 1024 bytes.
        const std::string domain = rootText + "/example.com";
        ASSERT_EQ(std::system(("mkdir -p '" + domain + "/x.swf'").c_str()), 0);
        writeFileBytes(domain + "/x.swf/a.sol", std::vector<uint8_t>(10, 1));
        writeFileBytes(domain + "/x.swf/b.sol", std::vector<uint8_t>(2000, 1));
        ScriptAtom url = stringOf(player, "http://example.com/x.swf");
        ScriptAtom usage;
        sharedObjectNative(&player, kSharedObjectDiskUsage, ScriptAtom::undefined(), 1, &url, &usage);
        EXPECT_EQ(usage.getNumber(), 3024);

        // Deleting the domain never follows a link out of it.
        const std::string outside = root + "/outside";
        ASSERT_EQ(std::system(("mkdir -p '" + outside + "'").c_str()), 0);
        writeFileBytes(outside + "/keep.sol", std::vector<uint8_t>(3, 1));
        ASSERT_EQ(symlink(outside.c_str(), (domain + "/x.swf/link").c_str()), 0);
        sharedObjectNative(&player, kSharedObjectDeleteAll, ScriptAtom::undefined(), 1, &url, &usage);
        EXPECT_EQ(usage.getNumber(), 0);
        EXPECT_FALSE(localFileExists(domain));
        EXPECT_TRUE(localFileExists(outside + "/keep.sol"));
    });
}

TEST_F(LocalSharedObjectTest, SecureObjectsNeedHttpsContent) {
    withStore("app:/Game.swf", [](CorePlayer& player) {
        ScriptObject* legacy = legacy_testing::newKeptObject(player);
        ScriptAtom arguments[4] = {ScriptAtom::ofObject(legacy), stringOf(player, "score"),
                                   ScriptAtom::undefined(), ScriptAtom::boolean(true)};
        ScriptAtom created;
        sharedObjectNative(&player, kSharedObjectCreateLocalLegacy, ScriptAtom::undefined(), 4, arguments,
                           &created);
        EXPECT_FALSE(created.booleanValue());
        // A plain object is found, but not when secure is asked for.
        PlayerSharedObject* plain = getLocal(player, "score");
        ASSERT_NE(plain, nullptr);
        ScriptAtom found;
        sharedObjectNative(&player, kSharedObjectFindLocal, ScriptAtom::undefined(), 3, arguments + 1,
                           &found);
        EXPECT_TRUE(found.isNull());
    });
}

TEST_F(LocalSharedObjectTest, ACloseInsideAHandlerWaitsForTheNextFrame) {
    withStore("app:/Game.swf", [this](CorePlayer& player) {
        PlayerSharedObject* object = getLocal(player, "gam204");
        ASSERT_NE(object, nullptr);
        setData(player, object, "maxscore", numberOf(player, 1234));
        object->inHandler = 1;
        object->close();
        object->inHandler = 0;
        EXPECT_EQ(player.sharedObjects()->head(), object);
        player.advanceFrame();
        EXPECT_EQ(player.sharedObjects()->head(), nullptr);
        EXPECT_TRUE(localFileExists(localStore + "/#SharedObjects/Game.swf/gam204.sol"));
    });
}

TEST_F(LocalSharedObjectTest, ThePlayersOwnFileManagersKeepObjectsUnderTheStorageRoot) {
    globals.storageRoot = root;
    withContent(10, [](CorePlayer& player) {
        ASSERT_NE(player.getFileManager(), nullptr);
        runAs(player, "app:/Game.swf");
        PlayerSharedObject* object = getLocal(player, "gam204");
        ASSERT_NE(object, nullptr);
        setData(player, object, "maxscore", numberOf(player, 1234));
        EXPECT_TRUE(flushObject(player, object));
    });
    EXPECT_TRUE(localFileExists(localStore + "/#SharedObjects/Game.swf/gam204.sol"));
    withContent(10, [](CorePlayer& player) {
        runAs(player, "app:/Game.swf");
        PlayerSharedObject* object = getLocal(player, "gam204");
        ASSERT_NE(object, nullptr);
        EXPECT_EQ(memberValue(object->dataObject(), player, "maxscore").getNumber(), 1234);
    });
}

TEST_F(LocalSharedObjectTest, WithoutAStorageRootNoObjectIsMade) {
    withContent(10, [](CorePlayer& player) {
        EXPECT_EQ(player.getFileManager(), nullptr);
        runAs(player, "app:/Game.swf");
        EXPECT_EQ(getLocal(player, "gam204"), nullptr);
    });
}
