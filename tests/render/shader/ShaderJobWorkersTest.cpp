#include "render/shader/ShaderJobWorkers.h"

#include <gtest/gtest.h>

#include <cstring>

#include "tests/render/shader/support/ShaderProgramBuilder.h"

namespace {

// A job of the byte kind whose program stores one colour (red from the
// pixel's y when `redFromRow`).
std::shared_ptr<ShaderJobWork> colourJob(int32_t width, int32_t height, bool redFromRow = false) {
    ShaderProgramBuilder b;
    b.constant(4, 0.0f).constant(5, 1.0f).constant(6, 0.0f).constant(7, 1.0f);
    if (redFromRow)
        b.coordY(0, 0)
            .constant(1, 1.0f / 255.0f)
            .constant(2, -0.5f)
            .binary(kShaderAdd, 0, 0, 2)  // the pixel centre's row
            .binary(kShaderMul, 4, 0, 1);
    b.store(4).endGroup();
    auto shader = std::make_shared<CompiledShader>();
    shader->program = b.build();
    auto job = std::make_shared<ShaderJobWork>();
    job->program = shader;
    job->width = width;
    job->height = height;
    job->rowBytes = width * 4;
    EXPECT_TRUE(job->allocateBuffer());
    std::memset(job->buffer.get(), 0, size_t(height) * size_t(job->rowBytes));
    return job;
}

uint32_t pixelOf(const ShaderJobWork& job, int32_t x, int32_t y) {
    uint32_t word;
    std::memcpy(&word, job.buffer.get() + int64_t(y) * job.rowBytes + 4 * x, 4);
    return word;
}

TEST(ShaderJobWorkers, EveryWorkerMarksTheJobDoneAndOnlyNonEmptyBandsCompute) {
    struct {
        int workers;
        int32_t width, height;
    } cases[] = {{16, 7, 3}, {3, 5, 16}, {1, 512, 512}, {4, 2, 9}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.workers << " workers, " << c.width << " x " << c.height);
        ShaderJobWorkers workers(c.workers);
        auto job = colourJob(c.width, c.height, true);
        workers.add(job);
        workers.waitForAll();
        EXPECT_EQ(job->doneMask.load(), workers.fullMask());
        EXPECT_EQ(workers.completedHead(), job);
        // The narrow pass counts no progress.
        EXPECT_EQ(job->progress.load(), c.width >= 4 ? c.height : 0);
        for (int32_t y = 0; y < c.height; y++)
            for (int32_t x = 0; x < c.width; x++)
                ASSERT_EQ(pixelOf(*job, x, y), 0xFF00FF00u | (uint32_t(std::min(y, 255)) << 16)) << x << "," << y;
    }
}

TEST(ShaderJobWorkers, JobsQueuedTogetherAllComplete) {
    ShaderJobWorkers workers(4);
    std::vector<std::shared_ptr<ShaderJobWork>> jobs;
    for (int i = 0; i < 6; i++) {
        jobs.push_back(colourJob(8 + i, 5 + i));
        workers.add(jobs.back());
    }
    workers.waitForAll();
    for (const auto& job : jobs) {
        ASSERT_EQ(workers.completedHead(), job);
        EXPECT_EQ(pixelOf(*job, job->width - 1, job->height - 1), 0xFF00FF00u);
        workers.removeHead();
    }
    EXPECT_TRUE(workers.empty());
}

TEST(ShaderJobWorkers, ACancelledJobComputesNoRowsAndStillCompletes) {
    ShaderJobWorkers workers(2);
    auto job = colourJob(16, 16);
    job->cancelled = true;
    workers.add(job);
    workers.waitForAll();
    EXPECT_EQ(job->doneMask.load(), workers.fullMask());
    EXPECT_EQ(job->progress.load(), 0);
    EXPECT_EQ(pixelOf(*job, 0, 0), 0u);
}

TEST(ShaderJobWorkers, StopAllCancelsRunningJobsAndEmptiesTheQueue) {
    ShaderJobWorkers workers(2);
    auto job = colourJob(4096, 2048);
    workers.add(job);
    workers.stopAll();
    EXPECT_TRUE(job->cancelled.load());
    EXPECT_TRUE(workers.empty());
    // Bands stopped at a row: never the whole job.
    EXPECT_LT(job->progress.load(), 2048);
}

TEST(ShaderJobWorkers, BufferSizesAreCheckedInSixtyFourBits) {
    struct {
        int32_t width, height, rowBytes;
        bool allocated;
    } cases[] = {{8191, 8191, 8191 * 4, true}, {8192, 1, 8192 * 4, false}, {1, 0, 16, false}, {1, 1, 0, false}};
    for (const auto& c : cases) {
        ShaderJobWork job;
        job.width = c.width;
        job.height = c.height;
        job.rowBytes = c.rowBytes;
        EXPECT_EQ(job.allocateBuffer(), c.allocated) << c.width << " x " << c.height;
    }
}

}  // namespace
