// A test fixture over one GL display context kind: an OpenGL ES 2 context
// (the test is skipped where EGL makes none), the stage host, a layer of
// the context's size and the player's telemetry (off until a test turns it
// on).
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "diagnostics/Telemetry.h"
#include "platform/ioskit/EAGLLayer.h"
#include "platform/ioskit/GLContext.h"
#include "tests/render/gpu/support/StageHost.h"
#include "tests/render/software/support/PixelCanvas.h"

template <typename DisplayContext>
class GLContextFixture : public ::testing::Test {
protected:
    void SetUp() override {
        if (!ioskit::GLContext::isAvailable())
            GTEST_SKIP() << "EGL makes no OpenGL ES context on this machine";
        glContext = ioskit::GLContext::create(ioskit::GLContext::kApiOpenGLES2);
        ASSERT_NE(glContext, nullptr);
        host.context = glContext.get();
    }
    void TearDown() override {
        context.reset();
        ioskit::GLContext::setCurrentContext(nullptr);
    }

    void makeContext(int32_t width, int32_t height) {
        context.reset();
        layer = std::make_unique<ioskit::EAGLLayer>(width, height);
        host.layer = layer.get();
        context = std::make_unique<DisplayContext>(GLDisplayTarget{&host, &host, &testCanvasLock(), &telemetry},
                                                   width, height);
        ASSERT_TRUE(context->initialize());
    }

    StageHost host;
    Telemetry telemetry;
    std::unique_ptr<ioskit::GLContext> glContext;
    std::unique_ptr<ioskit::EAGLLayer> layer;
    std::unique_ptr<DisplayContext> context;
};
