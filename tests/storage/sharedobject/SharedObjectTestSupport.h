// Scaffolding for shared-object tests: a player whose shared objects live
// under a temporary storage root, with the application's context loaded
// from app:/Game.swf.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "legacy/AuxiliaryData.h"
#include "net/SecurityContext.h"
#include "storage/files/ios/PosixFileManager.h"
#include "storage/sharedobject/PlayerSharedObject.h"
#include "storage/sharedobject/SharedObjectList.h"
#include "storage/sharedobject/SharedObjectNative.h"
#include "tests/legacy/LegacyTestSupport.h"

namespace shared_object_testing {

inline std::vector<uint8_t> fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void writeFileBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

class SharedObjectTest : public legacy_testing::LegacyTest {
protected:
    void SetUp() override {
        LegacyTest::SetUp();
        char pattern[] = "/tmp/shared-object-test-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root = pattern;
        localStore = root + "/Library/Application Support/Local Store";
    }
    void TearDown() override {
        std::system(("rm -rf '" + root + "'").c_str());
        LegacyTest::TearDown();
    }

    // Runs body(player) with shared objects stored under the root, as the
    // application's content at `contentUrl`.
    template <class Body>
    void withStore(const char* contentUrl, Body&& body) {
        PosixFileManager files(root.c_str());
        PosixFileManager appFiles(root.c_str());
        withContent(10, [&](CorePlayer& player) {
            SharedObjectList& list = *player.sharedObjects();
            list.setFileManagers(&files, &appFiles);
            list.setApplicationId("com.example.game");
            runAs(player, contentUrl);
            body(player);
        });
    }

    // Makes the application's context, loaded from `contentUrl`, the
    // current one.
    static void runAs(CorePlayer& player, const char* contentUrl) {
        SecurityContext* context = player.securityContexts().getApplicationContext(player.gc());
        context->setUrl(contentUrl);
        player.setCurrentSecurityContext(context);
    }

    // getLocal: the object of that name, found or created; null when refused.
    static PlayerSharedObject* getLocal(CorePlayer& player, const char* name,
                                        const char* localPath = nullptr) {
        ScriptAtom arguments[4] = {
            ScriptAtom::undefined(), legacy_testing::stringOf(player, name),
            localPath != nullptr ? legacy_testing::stringOf(player, localPath) : ScriptAtom::undefined(),
            ScriptAtom::boolean(false)};
        ScriptAtom found;
        sharedObjectNative(&player, kSharedObjectFindLocal, ScriptAtom::undefined(), 3, arguments + 1,
                           &found);
        if (ScriptObject* existing = found.objectValue())
            return static_cast<PlayerSharedObject*>(existing->auxiliaryData()->nativeData());
        ScriptObject* legacy = legacy_testing::newKeptObject(player);
        arguments[0] = ScriptAtom::ofObject(legacy);
        ScriptAtom created;
        sharedObjectNative(&player, kSharedObjectCreateLocalLegacy, ScriptAtom::undefined(), 4, arguments,
                           &created);
        if (!created.isBoolean() || !created.booleanValue())
            return nullptr;
        return static_cast<PlayerSharedObject*>(legacy->auxiliaryData()->nativeData());
    }

    static void setData(CorePlayer& player, PlayerSharedObject* object, const char* name, ScriptAtom value) {
        ScriptObject* data = object->dataObject();
        ScriptMember* member = data->setMember(legacy_testing::nameOf(player, name), value, 0);
        object->markChanged(data, member);
    }

    static bool flushObject(CorePlayer& player, PlayerSharedObject* object) {
        ScriptAtom result;
        sharedObjectNative(&player, kSharedObjectFlush, ScriptAtom::ofObject(object->legacyObject()), 0,
                           nullptr, &result);
        return result.isBoolean() && result.booleanValue();
    }

    std::string root;
    std::string localStore;
};

}  // namespace shared_object_testing
