// What the FileStream benchmarks share: the 64 MiB file they read (made
// once under $TMPDIR, else /tmp, and removed at exit), the step of every
// read and write, and construction of the player classes they use.
#pragma once

#include <stdlib.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "vm/objects/ClassClosure.h"
#include "vm/objects/ScriptInstance.h"

namespace filebench {

constexpr size_t kFileBytes = size_t(64) << 20;
constexpr uint32_t kStepBytes = 65536;

// A fresh path under the temporary folder (the file made empty).
inline std::string temporaryPath(const char* stem) {
    const char* tmp = getenv("TMPDIR");
    std::string made = std::string(tmp != nullptr ? tmp : "/tmp") + "/" + stem + "-XXXXXX";
    const int descriptor = mkstemp(made.data());
    if (descriptor < 0)
        std::abort();
    close(descriptor);
    return made;
}

// The bytes of one step: every file the benchmarks write repeats them.
inline const std::vector<char>& stepPattern() {
    static const std::vector<char> block = [] {
        std::vector<char> made(kStepBytes);
        for (size_t i = 0; i < made.size(); i++)
            made[i] = char(i * 31);
        return made;
    }();
    return block;
}

// A file under the temporary folder that is removed when the program ends.
// The clean-up is the holder's destructor: an atexit handler registered
// while a function-local static is being made would run after that static
// is destroyed, reading a path that is gone.
struct TemporaryFile {
    explicit TemporaryFile(const char* stem) : path(temporaryPath(stem)) {}
    ~TemporaryFile() { unlink(path.c_str()); }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    std::string path;
};

// The 64 MiB file to read.
inline const std::string& benchFile() {
    static const TemporaryFile file("file-stream-bench");
    static const bool written = [] {
        FILE* out = std::fopen(file.path.c_str(), "wb");
        if (out == nullptr)
            std::abort();
        for (size_t done = 0; done < kFileBytes; done += kStepBytes) {
            if (std::fwrite(stepPattern().data(), 1, kStepBytes, out) != kStepBytes)
                std::abort();
        }
        return std::fclose(out) == 0;
    }();
    if (!written)
        std::abort();
    return file.path;
}

inline Nerith::ScriptInstance* construct(Nerith::ClassClosure* cls, std::vector<Nerith::TaggedValue> args) {
    std::vector<Nerith::TaggedValue> argv{cls->toValue()};
    argv.insert(argv.end(), args.begin(), args.end());
    return Nerith::scriptObjectOf(cls->construct(uint32_t(args.size()), argv.data()));
}

}  // namespace filebench
