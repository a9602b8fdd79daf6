// GL contexts of the EGL display without a window; a test can make it
// refuse OpenGL ES 2.
#include <gtest/gtest.h>

#include "platform/ioskit/GLContext.h"

namespace {

TEST(GLContextTest, ContextsOfBothApisAndARefusedOne) {
    if (!ioskit::GLContext::isAvailable())
        GTEST_SKIP() << "EGL makes no OpenGL ES context on this machine";
    for (int api : {ioskit::GLContext::kApiOpenGLES1, ioskit::GLContext::kApiOpenGLES2}) {
        std::unique_ptr<ioskit::GLContext> context = ioskit::GLContext::create(api);
        ASSERT_NE(context, nullptr) << api;
        EXPECT_EQ(context->api(), api);
        EXPECT_TRUE(ioskit::GLContext::setCurrentContext(context.get()));
        EXPECT_EQ(ioskit::GLContext::currentContext(), context.get());
    }
    EXPECT_EQ(ioskit::GLContext::currentContext(), nullptr) << "a destroyed context is no longer current";
    EXPECT_EQ(ioskit::GLContext::create(3), nullptr);

    ioskit::GLContext::refuseApiForTesting(ioskit::GLContext::kApiOpenGLES2);
    EXPECT_EQ(ioskit::GLContext::create(ioskit::GLContext::kApiOpenGLES2), nullptr);
    EXPECT_NE(ioskit::GLContext::create(ioskit::GLContext::kApiOpenGLES1), nullptr);
    ioskit::GLContext::refuseApiForTesting(0);
}

}  // namespace
