// A StringRep16Host for tests: a collector, the shared empty record and a
// small name table, all held by a root the collector scans.
#pragma once

#include "player/util/StringRep16.h"
#include "tests/memory/GCTestSupport.h"

namespace player_testing {

class TestRecordHost : public StringRep16Host {
public:
    explicit TestRecordHost(TXgc::GC& gc) : m_gc(gc), m_root(&gc) {
        m_root.slots[0] = StringRep16::createEmptyRecord(&gc);
    }

    TXgc::GC* recordCollector() const override { return &m_gc; }
    StringRep16* emptyRecord() const override { return static_cast<StringRep16*>(m_root.slots[0]); }
    StringRep16* internName(StringRep16* text) override {
        for (size_t i = 1; i < m_names; i++) {
            StringRep16* name = static_cast<StringRep16*>(m_root.slots[i]);
            if (StringRep16::compare(name, text) == 0)
                return name;
        }
        EXPECT_LT(m_names, kSlots) << "the test name table is full";
        m_root.slots[m_names++] = text;
        return text;
    }
    size_t nameCount() const { return m_names - 1; }

private:
    static constexpr size_t kSlots = 16;
    TXgc::GC& m_gc;
    TXgc::testing::TestRoot<kSlots> m_root;
    size_t m_names = 1;
};

}  // namespace player_testing
