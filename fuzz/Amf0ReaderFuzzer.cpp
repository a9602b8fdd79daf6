// libFuzzer target for the AMF0 reader of legacy values, as a shared-object
// file or a streaming command meets it: values are read from the input until
// it ends or fails; a value that reads is written again, and what was written
// must read back without an input error. Running past the end, nesting too
// deep and unreadable markers are the expected ends of a bad input; anything
// else (a crash, a sanitizer report, an abort, a hang, a written value that
// does not read back) is a finding.
//
// Each input's own player and collector (PlayerFuzzEnvironment.h) and
// libFuzzer's bookkeeping of the edges they pass cost about a millisecond of
// it; reading, writing back and reading again adds as much.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "PlayerFuzzEnvironment.h"
#include "legacy/ScriptAtom.h"
#include "player/CorePlayer.h"
#include "storage/amf/Amf0Serializer.h"

namespace {

// At most this many top-level values are read from one input.
constexpr int kValuesPerInput = 64;

void readAndWriteBack(CorePlayer& player, const uint8_t* data, int32_t size) {
    const bool strict = size > 0 && (data[0] & 1) != 0;
    Amf0Serializer reader(data, size, &player, strict);
    for (int i = 0; i < kValuesPerInput && reader.buffer().position() < size; i++) {
        ScriptAtom value;
        reader.readValue(&value, false);
        if (reader.inputError())
            break;
        Amf0Serializer writer(&player, strict);
        writer.writeValue(value, true);
        if (writer.outputError())
            continue;
        TagRecordWriter& written = writer.buffer();
        std::vector<uint8_t> bytes(written.data(), written.data() + written.position());
        Amf0Serializer again(bytes.data(), int32_t(bytes.size()), &player, strict);
        ScriptAtom copy;
        again.readValue(&copy, true);
        if (again.inputError() || again.buffer().position() != int32_t(bytes.size()))
            abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    playerfuzz::initPlayerEnvironment();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    playerfuzz::runOnPlayer(data, size, readAndWriteBack);
    return 0;
}
