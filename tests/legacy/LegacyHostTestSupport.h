// A host for the legacy model without a player, for the model's own tests:
// a collector, a name table that holds its names strongly, the shared side
// record, one value stack and a content version the test sets. Calls run
// native functions only; there are no timelines (asking for one fails the
// test). Its spellings of the player's operations that tests use are the
// player's, so that a test body reads the same over either host.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "legacy/ActionScriptStack.h"
#include "legacy/LegacyHost.h"
#include "legacy/ScriptAtom.h"
#include "memory/GC.h"
#include "memory/GCRoot.h"
#include "player/util/StringRep16.h"
#include "tests/memory/GCTestSupport.h"

struct ScriptMember;
class ScriptObject;

namespace legacy_testing {

// Made with `new` (it is a root that covers itself).
class TestLegacyHost final : public TXgc::GCRoot, public LegacyHost, public StringRep16Host {
public:
    static constexpr int kNameCapacity = 4096;

    explicit TestLegacyHost(TXgc::GC* gc);
    ~TestLegacyHost() override;

    // ---- What tests set and read ----
    void setSwfVersion(int version) { m_version = version; }

    // ---- The player's spellings ----
    ScriptObject* newScriptObject(uint32_t capacity) { return newPlainObject(capacity); }
    ScriptObject* newArray(int32_t length) { return newArrayObject(length); }
    ScriptAtom cStringToStringAtom(const char* text, int swfVersion) {
        return internedNameOf(text, swfVersion);
    }
    int getContentVersion() { return m_version; }
    bool isCaseSensitive() const { return namesAreCaseSensitive(); }
    bool hasInheritedHandlers() const { return m_inheritedHandlers; }
    AuxiliaryData* legacyAuxData() const { return m_sharedAuxiliary; }
    StringRep16* emptyString() const { return m_emptyRecord; }
    ScriptAtom clipEventName(int bit) const { return clipEventHandlerName(bit); }
    bool abortScripts() const { return m_scriptsStopped; }
    void setAbortScripts(bool abort) { m_scriptsStopped = abort; }

    // ---- LegacyHost ----
    TXgc::GC* collector() const override { return gc(); }
    StringRep16Host& stringRecords() override { return *this; }
    AuxiliaryData* sharedAuxiliaryData() const override { return m_sharedAuxiliary; }
    ScriptObject* newPlainObject(uint32_t capacity) override;
    ScriptObject* newArrayObject(int32_t length) override;
    bool quitRequested() const override { return false; }
    bool beingTornDown() const override { return false; }
    bool namesAreCaseSensitive() const override { return m_version >= 7; }
    int contentVersion() override { return m_version; }
    std::optional<int> runningCodeVersion() const override { return std::nullopt; }
    ScriptAtom internedNameOf(const char* text, int swfVersion) override;
    ScriptAtom internedNameOf(int32_t value) override;
    ScriptAtom modelName(ModelName name) const override;
    ScriptAtom clipEventHandlerName(int bit) const override;
    int32_t toInteger(ScriptAtom value) override;
    SecurityContext* runningSecurityContext() const override { return m_runningContext; }
    void setRunningSecurityContext(SecurityContext* context) override { m_runningContext = context; }
    bool mayAccessMembers(ScriptObject*) override { return true; }
    ActionScriptStack& callStack() override { return m_stack; }
    bool callWithThis(ScriptObject* target, int argc, ScriptObject* function) override;
    void runQueuedActions() override {}
    void stopScripts() override { m_scriptsStopped = true; }
    void reportContentError() override { ADD_FAILURE() << "the model reported broken content"; }
    bool inheritedHandlersSeen() const override { return m_inheritedHandlers; }
    void noteInheritedHandlers() override { m_inheritedHandlers = true; }
    ScriptObject* clipObjectOf(ScriptThread* timeline) override;
    ScriptThread* timelineAtPath(const char* path) override;
    char* targetPathCopy(ScriptThread* timeline) override;
    bool isGlobalContent(ScriptThread* timeline) const override;
    void timelineMemberStored(ScriptThread* timeline, StringRep16* name) override;
    bool usesSystemCodePage() const override { return m_useCodePage; }
    // Strings as they are, numbers in the shortest form, other values by
    // their kind's name: what the model's tests store.
    StringRep16* stringRecordOf(ScriptAtom value) override;
    bool booleanOf(ScriptAtom value) override;
    // No classes: faces stay plain objects; the count tells they were made.
    void bindXMLFace(ScriptObject*, bool) override { m_xmlFaces++; }
    void setUseCodePage(bool on) { m_useCodePage = on; }
    int xmlFacesMade() const { return m_xmlFaces; }
    // Records the members the hooks were called for; deletes answer
    // `deletion`.
    void onMemberSet(ScriptObject*, ScriptMember* member) override { membersSet.push_back(member); }
    MemberDeletion onMemberDelete(ScriptObject*, ScriptMember* member) override {
        membersDeleted.push_back(member);
        return deletion;
    }
    void onContentChange(ScriptObject* object) override { contentChanges.push_back(object); }
    std::vector<ScriptMember*> membersSet;
    std::vector<ScriptObject*> contentChanges;
    std::vector<ScriptMember*> membersDeleted;
    MemberDeletion deletion = MemberDeletion::kRemove;

    // ---- StringRep16Host ----
    TXgc::GC* recordCollector() const override { return gc(); }
    StringRep16* emptyRecord() const override { return m_emptyRecord; }
    StringRep16* internName(StringRep16* text) override;

private:
    int m_version = 7;
    bool m_useCodePage = false;
    int m_xmlFaces = 0;
    bool m_scriptsStopped = false;
    bool m_inheritedHandlers = false;
    SecurityContext* m_runningContext = nullptr;
    ActionScriptStack m_stack;
    // Collected records, kept by this root's own extent.
    StringRep16* m_emptyRecord = nullptr;
    AuxiliaryData* m_sharedAuxiliary = nullptr;
    StringRep16* m_modelNames[3] = {};
    StringRep16* m_clipEventNames[kClipEventBits] = {};
    StringRep16* m_names[kNameCapacity] = {};
    int m_nameCount = 0;
};

// Runs body(host) on a new host of a new collector, the content version
// set first.
class LegacyHostTest : public TXgc::testing::GCTest {
protected:
    template <class Body>
    void withContent(int swfVersion, Body&& body) {
        const bool completed = TXgc::testing::runWithGC([&](TXgc::GC& gc) {
            auto* host = new TestLegacyHost(&gc);
            host->setSwfVersion(swfVersion);
            body(*host);
            delete host;
        });
        ASSERT_TRUE(completed) << "the test body was aborted";
    }
};

// The interned name of the text.
ScriptAtom nameOf(TestLegacyHost& host, const char* text);
// A string value of the text for the content version.
ScriptAtom stringOf(TestLegacyHost& host, const char* text);
ScriptAtom numberOf(TestLegacyHost& host, double number);
// The 8-bit text of a new text the caller would free.
std::string takeText(char* text);
// The value of the member, undefined when there is none.
ScriptAtom memberValue(ScriptObject* object, TestLegacyHost& host, const char* name);

}  // namespace legacy_testing
