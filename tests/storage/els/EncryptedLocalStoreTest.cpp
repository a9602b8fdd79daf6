// zarvo.data.EncryptedLocalStore as application code uses it: items kept in
// the sealed keychain under the storage root, the argument checks, the
// errors of the result codes, and nothing of an item on disk in the clear.
#include <dirent.h>
#include <stdlib.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "CoreLibraryConstants.h"
#include "platform/ioskit/Keychain.h"
#include "tests/net/script/NetScriptTestSupport.h"
#include "vm/errors/Exception.h"
#include "vm/exec/CompiledCodeSupport.h"
#include "vm/exec/TryFrame.h"
#include "vm/library/data/ByteArrayClass.h"
#include "vm/objects/BuiltinClassTable.h"

namespace net_script_testing {
namespace {

class EncryptedLocalStoreTest : public NetScriptTest {
protected:
    void SetUp() override {
        NetScriptTest::SetUp();
        char pattern[] = "/tmp/encrypted-local-store-test-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root = pattern;
        globals.storageRoot = root;
    }
    void TearDown() override {
        std::system(("rm -rf '" + root + "'").c_str());
        NetScriptTest::TearDown();
    }

    // body(core, toplevel, store) as code of a content of `sandbox`.
    template <class Body>
    void withStore(int32_t sandbox, Body&& body) {
        withContent(sandbox, [&](PlayerAvmCore& core, PlayerToplevel* toplevel) {
            core.setApplicationId(core.internCString("com.example.game"));
            Nerith::TaggedValue store = toplevel->playerClass(Abc::EncryptedLocalStore::kClassId)->toValue();
            body(core, toplevel, store);
        });
    }

    static Nerith::TaggedValue bytesOf(PlayerAvmCore& core, PlayerToplevel* toplevel, const char* text) {
        Nerith::ScriptInstance* bytes =
            toplevel->builtinClass(Nerith::CoreLibraryAbc::ByteArray::kClassId)->constructNoArguments();
        call(toplevel, bytes->toValue(), "writeUTFBytes", {textValue(core, text)});
        return bytes->toValue();
    }
    // The item's bytes as text, "null" for none, and its position.
    static std::string itemText(PlayerAvmCore& core, PlayerToplevel* toplevel, Nerith::TaggedValue store,
                                const char* name, uint32_t* position = nullptr) {
        const Nerith::TaggedValue item = call(toplevel, store, "getItem", {textValue(core, name)});
        if (Nerith::isNull(item))
            return "null";
        auto* array = static_cast<Nerith::ByteArrayObject*>(Nerith::scriptObjectOf(item));
        if (position != nullptr)
            *position = array->get_position();
        return std::string(reinterpret_cast<const char*>(array->store().bytes()), array->get_length());
    }

    // The class id of the error `body` raised among the ones the store
    // raises (IOError and its kin are named "Error" by their prototype, so
    // the name alone cannot tell them apart); 0 for another or none.
    template <class Body>
    static uint32_t raisedClass(PlayerAvmCore& core, PlayerToplevel* toplevel, Body&& body) {
        return Nerith::tryCatch(
            &core, 0,
            [&]() -> uint32_t {
                body();
                return 0;
            },
            [&](Nerith::Exception* exception) -> uint32_t {
                for (uint32_t id : {Nerith::kBuiltinClassIOError, Nerith::kBuiltinClassIllegalOperationError,
                                    Nerith::kBuiltinClassArgumentError, Nerith::kBuiltinClassMemoryError}) {
                    if (toplevel->instanceOf(exception->value(), toplevel->builtinClass(id)->toValue()))
                        return id;
                }
                return 0;
            });
    }

    // Every regular file under the root, read whole.
    std::vector<std::vector<uint8_t>> filesUnderRoot() const {
        std::vector<std::vector<uint8_t>> contents;
        std::vector<std::string> folders = {root};
        while (!folders.empty()) {
            const std::string folder = folders.back();
            folders.pop_back();
            DIR* dir = opendir(folder.c_str());
            if (dir == nullptr)
                continue;
            while (dirent* entry = readdir(dir)) {
                const std::string name = entry->d_name;
                if (name == "." || name == "..")
                    continue;
                if (entry->d_type == DT_DIR) {
                    folders.push_back(folder + "/" + name);
                    continue;
                }
                std::ifstream in(folder + "/" + name, std::ios::binary);
                contents.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
            }
            closedir(dir);
        }
        return contents;
    }

    std::string root;
};

TEST_F(EncryptedLocalStoreTest, AnItemSetIsReadBackAtPositionZeroAndASecondSetReplacesIt) {
    withStore(kApplication, [&](PlayerAvmCore& core, PlayerToplevel* toplevel, Nerith::TaggedValue store) {
        EXPECT_TRUE(Nerith::aotIsTrue(get(toplevel, store, "isSupported")));
        EXPECT_EQ(itemText(core, toplevel, store, "token"), "null") << "an unknown name";
        call(toplevel, store, "setItem", {textValue(core, "token"), bytesOf(core, toplevel, "first")});
        call(toplevel, store, "setItem", {textValue(core, "token"), bytesOf(core, toplevel, "second value")});
        uint32_t position = 99;
        EXPECT_EQ(itemText(core, toplevel, store, "token", &position), "second value");
        EXPECT_EQ(position, 0u);
        call(toplevel, store, "setItem", {textValue(core, "empty"), bytesOf(core, toplevel, "")});
        EXPECT_EQ(itemText(core, toplevel, store, "empty"), "null") << "an empty item reads as missing";
        call(toplevel, store, "removeItem", {textValue(core, "token")});
        call(toplevel, store, "removeItem", {textValue(core, "token")});
        EXPECT_EQ(itemText(core, toplevel, store, "token"), "null");
    });
}

TEST_F(EncryptedLocalStoreTest, ResetRemovesEveryItemAndNoItemByteIsOnDiskInTheClear) {
    withStore(kApplication, [&](PlayerAvmCore& core, PlayerToplevel* toplevel, Nerith::TaggedValue store) {
        call(toplevel, store, "setItem",
             {textValue(core, "alpha-name"), bytesOf(core, toplevel, "alpha-secret")});
        call(toplevel, store, "setItem",
             {textValue(core, "beta-name"), bytesOf(core, toplevel, "beta-secret")});
        const std::vector<std::vector<uint8_t>> files = filesUnderRoot();
        EXPECT_GE(files.size(), 2u) << "the store and the device key";
        for (const std::vector<uint8_t>& file : files) {
            for (const std::string needle : {"alpha-name", "alpha-secret", "beta-secret", "Korva.APS"})
                EXPECT_EQ(std::search(file.begin(), file.end(), needle.begin(), needle.end()), file.end())
                    << needle;
        }
        call(toplevel, store, "reset");
        EXPECT_EQ(itemText(core, toplevel, store, "alpha-name"), "null");
        EXPECT_EQ(itemText(core, toplevel, store, "beta-name"), "null");
    });
}

TEST_F(EncryptedLocalStoreTest, ArgumentsAndResultCodesRaiseTheirErrors) {
    withStore(kApplication, [&](PlayerAvmCore& core, PlayerToplevel* toplevel, Nerith::TaggedValue store) {
        struct Case {
            const char* what;
            std::function<void()> action;
            uint32_t errorClass;
            int32_t id;
            const char* message;
        };
        const Case cases[] = {
            {"null name", [&] { call(toplevel, store, "getItem", {Nerith::kNullStringValue}); },
             Nerith::kBuiltinClassArgumentError, 2007, "name"},
            {"empty name", [&] { call(toplevel, store, "removeItem", {textValue(core, "")}); },
             Nerith::kBuiltinClassArgumentError, 2085, "name"},
            {"null data",
             [&] {
                 call(toplevel, store, "setItem", {textValue(core, "n"), Nerith::kNullObjectValue});
             },
             Nerith::kBuiltinClassArgumentError, 2007, "data"},
            {"strongly bound",
             [&] {
                 call(toplevel, store, "setItem",
                      {textValue(core, "n"), bytesOf(core, toplevel, "x"), Nerith::kTrueValue});
             },
             Nerith::kBuiltinClassIllegalOperationError, 0,
             "An error was encountered while computing the application's digest."},
        };
        for (const Case& c : cases) {
            const Raised error = raised(core, c.action);
            EXPECT_EQ(raisedClass(core, toplevel, c.action), c.errorClass) << c.what;
            EXPECT_EQ(error.id, c.id) << c.what;
            EXPECT_NE(error.message.find(c.message), std::string::npos) << c.what << ": " << error.message;
        }
        EXPECT_EQ(itemText(core, toplevel, store, "n"), "null") << "a strongly bound item is not stored";
    });
}

TEST_F(EncryptedLocalStoreTest, ADamagedStoreFailsTheLookupAsADatabaseAccessError) {
    withStore(kApplication, [&](PlayerAvmCore& core, PlayerToplevel* toplevel, Nerith::TaggedValue store) {
        call(toplevel, store, "setItem", {textValue(core, "token"), bytesOf(core, toplevel, "value")});
        ioskit::Keychain keychain(root);
        std::vector<uint8_t> sealed;
        {
            std::ifstream in(keychain.storeFilePath(), std::ios::binary);
            sealed.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
        ASSERT_FALSE(sealed.empty());
        sealed.back() ^= 0x80;  // the tag
        {
            std::ofstream out(keychain.storeFilePath(), std::ios::binary | std::ios::trunc);
            out.write(reinterpret_cast<const char*>(sealed.data()), std::streamsize(sealed.size()));
        }
        auto lookup = [&] { itemText(core, toplevel, store, "token"); };
        EXPECT_EQ(raisedClass(core, toplevel, lookup), Nerith::kBuiltinClassIOError);
        const Raised error = raised(core, lookup);
        EXPECT_EQ(error.id, 0);
        EXPECT_EQ(error.message, "EncryptedLocalStore database access error");
    });
}

TEST_F(EncryptedLocalStoreTest, CodeWithoutTheStorePermissionIsRefused) {
    withStore(kRemote, [&](PlayerAvmCore& core, PlayerToplevel* toplevel, Nerith::TaggedValue store) {
        const Raised error = raised(core, [&] { itemText(core, toplevel, store, "token"); });
        EXPECT_EQ(error.name, "SecurityError");
    });
}

}  // namespace
}  // namespace net_script_testing
