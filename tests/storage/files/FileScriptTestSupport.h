// Scaffolding for tests of the file classes: code of a content of a chosen
// sandbox runs the test body with the application runtime's hooks, the
// privileges the checks ask are recorded, and the application and storage
// folders are temporary folders of the test's own.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "memory/GCMember.h"
#include "storage/files/FileReferenceObject.h"
#include "storage/files/FileRoots.h"
#include "tests/net/script/NetScriptTestSupport.h"
#include "vm/strings/StringText.h"

namespace file_script_testing {

using namespace net_script_testing;

// The runtime's hooks, with every privilege asked written down first.
class RecordingHooks final : public PlayerScript::RuntimeHooks {
public:
    // Scanned conservatively for its inner hooks.
    static constexpr int kAllocFlags = TXgc::gcFlagZero | TXgc::gcFlagHasPointers;
    RecordingHooks(PlayerScript::RuntimeHooks* inner, std::vector<std::string>* asked)
        : m_inner(inner), m_asked(asked) {}

    Nerith::Exception* checkPermission(Nerith::String* permission, Nerith::String* callingDomain) override {
        m_asked->push_back(Nerith::UTF8Text(permission).c_str());
        return m_inner->checkPermission(permission, callingDomain);
    }
    Nerith::String* applicationId() override { return m_inner->applicationId(); }
    Nerith::String* applicationIdentity() override { return m_inner->applicationIdentity(); }
    Nerith::String* urlToNativePath(Nerith::String* url) override { return m_inner->urlToNativePath(url); }
    Nerith::String* resolveAppUrl(Nerith::String* relative, Nerith::String* base) override {
        return m_inner->resolveAppUrl(relative, base);
    }
    Nerith::String* applicationStorageRoot() override { return m_inner->applicationStorageRoot(); }
    Nerith::String* runtimeStorageDirectory() override { return m_inner->runtimeStorageDirectory(); }
    void setTrustApplicationDomain(bool trust) override { m_inner->setTrustApplicationDomain(trust); }
    uint32_t getFlags() override { return m_inner->getFlags(); }
    Nerith::String* interfaceText(Nerith::String* key) override { return m_inner->interfaceText(key); }

private:
    TXgc::GCMember<PlayerScript::RuntimeHooks> m_inner;
    std::vector<std::string>* const m_asked;
};

class FileScriptTest : public NetScriptTest {
protected:
    void SetUp() override {
        NetScriptTest::SetUp();
        char pattern[] = "/tmp/files-test-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root = pattern;
        std::filesystem::create_directories(root + "/bundle");
        std::filesystem::create_directories(root + "/data/Local Store");
        FileRoots::setApplicationDirectory(root + "/bundle");
        FileRoots::setApplicationStorageDirectory(root + "/data/Local Store");
        // The player's own folders (documents, caches...) lie under it.
        globals.storageRoot = root;
    }
    void TearDown() override {
        FileRoots::setApplicationDirectory("");
        FileRoots::setApplicationStorageDirectory("");
        std::filesystem::remove_all(root);
        NetScriptTest::TearDown();
    }

    // body(core, toplevel) as code of a content of `sandbox`, each privilege
    // asked added to `asked`.
    template <class Body>
    void withFiles(int32_t sandbox, Body&& body) {
        withContent(sandbox, [&](PlayerAvmCore& core, PlayerToplevel* toplevel) {
            core.setRuntimeHooks(new (core.gc(), RecordingHooks::kAllocFlags)
                                     RecordingHooks(core.runtimeHooks(), &asked));
            body(core, toplevel);
        });
    }

    // new File(path) (null: no argument).
    static Nerith::ScriptInstance* newFile(PlayerAvmCore& core, PlayerToplevel* toplevel, const char* path) {
        if (path == nullptr)
            return make(toplevel, Abc::File::kClassId);
        return make(toplevel, Abc::File::kClassId, {textValue(core, path)});
    }
    static PlayerScript::FileReferenceObject* reference(Nerith::ScriptInstance* file) {
        return static_cast<PlayerScript::FileReferenceObject*>(file);
    }
    // The property's text ("null" for null or undefined).
    static std::string read(PlayerAvmCore& core, PlayerToplevel* toplevel, Nerith::ScriptInstance* object,
                            const char* name) {
        const Nerith::TaggedValue value = get(toplevel, object->toValue(), name);
        return Nerith::isNullOrUndefined(value) ? "null" : textOf(core, value);
    }

    std::string root;
    std::vector<std::string> asked;
};

}  // namespace file_script_testing
