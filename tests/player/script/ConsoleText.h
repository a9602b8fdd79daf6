// What a script core's console received (trace lines and reported errors),
// kept as one text for tests to read and clear.
#pragma once

#include <cstddef>
#include <string>

#include "vm/strings/TextWriter.h"

namespace player_script_testing {

class ConsoleText : public Nerith::TextOutput {
public:
    void writeCString(const char* text) override { m_text += text; }
    void writeBytes(const char* bytes, size_t length) override { m_text.append(bytes, length); }
    const std::string& text() const { return m_text; }
    void clear() { m_text.clear(); }

private:
    std::string m_text;
};

}  // namespace player_script_testing
