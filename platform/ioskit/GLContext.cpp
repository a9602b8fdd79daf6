#include "platform/ioskit/GLContext.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>

#include <atomic>
#include <cstdlib>

namespace ioskit {

namespace {

std::atomic<int> g_refusedApi{0};

// Mesa's software rasteriser starts a pool of threads, one a core, for
// each display it opens. What a context draws here is one textured quad a
// frame (the stage's pixels are made on the CPU before): it takes no longer
// on the calling thread, and the pool's threads would only wait. The
// variable is set before main, while the process has a single thread (the
// environment is not safe to change once others may read it), and only
// when the user has not set it.
const bool g_rasteriserThreadsSet = [] {
    setenv("LP_NUM_THREADS", "0", 0);
    return true;
}();

EGLDisplay display();

// The context current on this thread. A context destroyed on another
// thread while current here is freed only when this thread lets it go: at
// the latest when the thread ends.
struct ThreadCurrentContext {
    GLContext* context = nullptr;
    ~ThreadCurrentContext() {
        if (context != nullptr) {
            eglMakeCurrent(display(), EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
            eglReleaseThread();
        }
    }
};
thread_local ThreadCurrentContext t_current;

// The process's display, opened once; EGL_NO_DISPLAY when there is none.
EGLDisplay display() {
    static const EGLDisplay opened = [] {
        EGLDisplay found = EGL_NO_DISPLAY;
        const auto platformDisplay =
            reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
        if (platformDisplay != nullptr)
            found = platformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
        if (found == EGL_NO_DISPLAY)
            found = eglGetDisplay(EGL_DEFAULT_DISPLAY);
        if (found == EGL_NO_DISPLAY || eglInitialize(found, nullptr, nullptr) != EGL_TRUE)
            return EGL_NO_DISPLAY;
        return found;
    }();
    return opened;
}

EGLContext makeContext(EGLDisplay shown, int api) {
    if (eglBindAPI(EGL_OPENGL_ES_API) != EGL_TRUE)
        return EGL_NO_CONTEXT;
    const EGLint configAttributes[] = {
        EGL_RENDERABLE_TYPE, api == GLContext::kApiOpenGLES2 ? EGL_OPENGL_ES2_BIT : EGL_OPENGL_ES_BIT,
        // Pbuffers: the display has no windows, and images are read back.
        EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_NONE};
    EGLConfig config = nullptr;
    EGLint count = 0;
    if (eglChooseConfig(shown, configAttributes, &config, 1, &count) != EGL_TRUE || count == 0)
        return EGL_NO_CONTEXT;
    const EGLint contextAttributes[] = {EGL_CONTEXT_CLIENT_VERSION, api, EGL_NONE};
    return eglCreateContext(shown, config, EGL_NO_CONTEXT, contextAttributes);
}

}  // namespace

std::unique_ptr<GLContext> GLContext::create(int api) {
    if ((api != kApiOpenGLES1 && api != kApiOpenGLES2) || api == g_refusedApi.load())
        return nullptr;
    const EGLDisplay shown = display();
    if (shown == EGL_NO_DISPLAY)
        return nullptr;
    const EGLContext context = makeContext(shown, api);
    if (context == EGL_NO_CONTEXT)
        return nullptr;
    return std::unique_ptr<GLContext>(new GLContext(api, context));
}

GLContext::~GLContext() {
    if (t_current.context == this)
        setCurrentContext(nullptr);
    eglDestroyContext(display(), m_context);
}

bool GLContext::setCurrentContext(GLContext* context) {
    const EGLDisplay shown = display();
    if (shown == EGL_NO_DISPLAY)
        return context == nullptr;
    const EGLContext made = context != nullptr ? context->m_context : EGL_NO_CONTEXT;
    if (eglMakeCurrent(shown, EGL_NO_SURFACE, EGL_NO_SURFACE, made) != EGL_TRUE)
        return false;
    t_current.context = context;
    return true;
}

GLContext* GLContext::currentContext() {
    return t_current.context;
}

bool GLContext::isAvailable() {
    const EGLDisplay shown = display();
    if (shown == EGL_NO_DISPLAY)
        return false;
    const EGLContext probe = makeContext(shown, kApiOpenGLES1);
    if (probe == EGL_NO_CONTEXT)
        return false;
    eglDestroyContext(shown, probe);
    return true;
}

void GLContext::refuseApiForTesting(int api) {
    g_refusedApi.store(api);
}

}  // namespace ioskit
