#include <gtest/gtest.h>

#include <cstring>

#include "content/parsing/RefCountedBuffer.h"
#include "content/parsing/SwfStreamParser.h"
#include "memory/GC.h"
#include "memory/SystemMalloc.h"
#include "tests/memory/GCTestSupport.h"

namespace {

class RefCountedBufferTest : public TXgc::testing::GCTest {};

TEST_F(RefCountedBufferTest, TheLastReleaseFreesOwnedDataAndTellsTheCollector) {
    TXgc::testing::runWithGC([](TXgc::GC& gc) {
        uint8_t* data = static_cast<uint8_t*>(TXgc::systemMalloc(64));
        std::memset(data, 0, 64);
        RefCountedBuffer* buffer = RefCountedBuffer::create(data, 64, true, &gc);
        ASSERT_NE(buffer, nullptr);
        EXPECT_EQ(buffer->refCount, 1);
        buffer->retain();
        RefCountedBuffer::release(buffer);
        EXPECT_EQ(buffer->refCount, 1);
        // The data was reported when it was read in; its release is told
        // under the same kind (AddressSanitizer sees the data freed).
        gc.signalDependentAllocation(64, RefCountedBuffer::kDependentMemoryKind);
        RefCountedBuffer::release(buffer);
        RefCountedBuffer::release(nullptr);
    });
}

TEST_F(RefCountedBufferTest, AttachKeepsTheCollectorLinkOfThePreviousBuffer) {
    TXgc::testing::runWithGC([](TXgc::GC& gc) {
        const uint8_t bytes[2] = {1, 2};
        SwfStreamParser parser;
        parser.attach(bytes, 0, 2);
        EXPECT_EQ(parser.buffer()->collector, nullptr);
        parser.buffer()->collector = &gc;
        parser.attach(bytes, 1, 2);
        EXPECT_EQ(parser.buffer()->collector, &gc);
        EXPECT_EQ(parser.buffer()->owned, 0);
        EXPECT_EQ(parser.getUI8(), 2);
    });
}

}  // namespace
