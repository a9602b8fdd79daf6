// The reason a content's load left it unable to run, read from the state
// the header road reached: how much of the header came, what it said, and
// how much of the declared body arrived.
#include <string>

#include "content/ScriptPlayer.h"

namespace {

std::string compressionName(uint8_t letter) {
    return letter == 'Z' ? "LZMA" : "zlib";
}

}  // namespace

std::string ScriptPlayer::loadFailure() const {
    // Bytes that never looked like a SWF stay out of the header road.
    if (m_headerCollected == 0)
        return m_totalReceived == 0 ? "the file is empty" : "not a SWF file (it does not start with FWS, CWS or ZWS)";
    if (m_headerCollected < 8)
        return "the file ends inside its 8-byte SWF header (" + std::to_string(m_headerCollected) + " bytes)";
    const uint8_t letter = m_header[0];
    const uint32_t declared = headerDeclaredLength();
    switch (status()) {
        case 0:
            break;
        case kErrorBadHeader:
            if (m_header[1] != 'W' || m_header[2] != 'S' || (letter != 'F' && letter != 'C' && letter != 'Z'))
                return "not a SWF file (it does not start with FWS, CWS or ZWS)";
            if (m_header[3] == 0)
                return "its SWF header gives version 0";
            return "its SWF header declares a length of " + std::to_string(declared) +
                   " bytes, shorter than the header";
        case kErrorNoBuffer:
            return "its SWF header declares a length of " + std::to_string(declared) +
                   " bytes, more than memory gives";
        case kErrorDecompression:
            if (letter == 'Z' && m_header[3] < kFirstLzmaVersion)
                return "LZMA compression needs SWF version " + std::to_string(kFirstLzmaVersion) +
                       " or later, and the file has version " + std::to_string(m_header[3]);
            return "its " + compressionName(letter) +
                   "-compressed body is corrupt or longer than the header declares";
        default:
            return "its SWF data cannot be read (state " + std::to_string(status()) + ")";
    }
    const int32_t loaded = loadedLength();
    if (m_declaredLength > 0 && loaded < m_declaredLength) {
        const std::string body = letter == 'F' ? "" : " once inflated";
        return "the file is cut short: " + std::to_string(loaded) + " of the " +
               std::to_string(m_declaredLength) + " bytes its header declares" + body;
    }
    return std::string();
}
