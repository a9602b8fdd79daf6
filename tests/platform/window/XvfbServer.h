// An X server of its own for a test: Xvfb on a display number it picks
// itself (one that no other server holds), with one screen of a given size
// at 24 bits a pixel. The server ends with the object.
#pragma once

#include <sys/types.h>

#include <memory>
#include <string>

namespace window_testing {

class XvfbServer {
public:
    // The running server, or null with the reason in `error` (Xvfb missing,
    // or no display number reported within a few seconds).
    static std::unique_ptr<XvfbServer> start(int width, int height, std::string& error);
    ~XvfbServer();
    XvfbServer(const XvfbServer&) = delete;
    XvfbServer& operator=(const XvfbServer&) = delete;

    // The display's name, ":N", for DISPLAY.
    const std::string& display() const { return m_display; }

private:
    XvfbServer(pid_t pid, std::string display) : m_pid(pid), m_display(std::move(display)) {}

    pid_t m_pid;
    std::string m_display;
};

}  // namespace window_testing
