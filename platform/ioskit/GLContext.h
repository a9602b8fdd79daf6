// An OpenGL ES context (the phone's EAGL context): OpenGL ES 1 or 2, made
// on the process's one EGL display without a window (Mesa's surfaceless
// platform; llvmpipe where there is no GPU). A context that the display
// cannot make is not made: create answers null and the caller falls back.
#pragma once

#include <memory>

namespace ioskit {

class GLContext {
public:
    static constexpr int kApiOpenGLES1 = 1;
    static constexpr int kApiOpenGLES2 = 2;

    // A new context of the API (kApiOpenGLES1 or kApiOpenGLES2), or null
    // when the display cannot make one (or a test refuses the API).
    static std::unique_ptr<GLContext> create(int api);
    // Makes the context current on the calling thread (null: none). False
    // when EGL refuses.
    static bool setCurrentContext(GLContext* context);
    static GLContext* currentContext();
    // Whether the display makes contexts at all (tests that need one skip
    // otherwise).
    static bool isAvailable();
    // A test makes the display refuse an API (0: refuse none).
    static void refuseApiForTesting(int api);

    ~GLContext();
    GLContext(const GLContext&) = delete;
    GLContext& operator=(const GLContext&) = delete;

    int api() const { return m_api; }

private:
    GLContext(int api, void* context) : m_api(api), m_context(context) {}

    int m_api;
    void* m_context;  // the EGLContext
};

}  // namespace ioskit
