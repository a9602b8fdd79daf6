// libFuzzer target for the block local connections meet in, as another
// participant may have left it: the input fills the block (the rest stays
// zero), then the list operations and the mailbox's name reader run over
// it with names cut from the input. Every walk must stay inside the block;
// a crash or a sanitizer report is a finding.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "net/local/LocalConnectionMemory.h"

namespace {

// A block of the fuzzer's bytes, with a lock no other thread contends.
class FuzzedMemory final : public LocalConnectionMemory {
public:
    explicit FuzzedMemory(uint8_t* bytes) { setBlock(bytes); }
    int32_t lock() override { return ++m_depth; }
    void unlock() override { m_depth--; }
    uint32_t currentTicks() const override { return 1000; }

private:
    int32_t m_depth = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto bytes = std::make_unique<uint8_t[]>(LocalConnectionMemory::kBlockSize);
    std::memset(bytes.get(), 0, LocalConnectionMemory::kBlockSize);
    // The first bytes go to the list, the rest to the mailbox, so short
    // inputs reach both.
    const size_t listPart =
        std::min<size_t>(size / 2, LocalConnectionMemory::kBlockSize - LocalConnectionMemory::kListOffset);
    std::memcpy(bytes.get() + LocalConnectionMemory::kListOffset, data, listPart);
    const size_t messagePart = std::min<size_t>(size - listPart, LocalConnectionMemory::kMaxMessageLength);
    std::memcpy(bytes.get() + LocalConnectionMemory::kMessageOffset, data + listPart, messagePart);
    const uint32_t length = uint32_t(messagePart) ^ (size > 0 ? data[0] : 0);
    std::memcpy(bytes.get() + 12, &length, sizeof length);
    FuzzedMemory memory(bytes.get());

    char target[1024];
    const bool named = memory.readTargetName(target, sizeof target);
    const std::string name =
        named ? target : std::string(reinterpret_cast<const char*>(data), std::min<size_t>(size, 12));
    for (int32_t sandbox = 0; sandbox < 6; sandbox++)
        memory.listenerVersion(name.c_str(), sandbox);
    memory.listListeners(name.substr(0, 1).c_str(), nullptr);
    memory.addListener(name.c_str(), 3, 5, '3');
    while (memory.removeListener(name.c_str(), 3)) {
    }
    memory.expireMessage();
    const uint8_t* message = nullptr;
    int32_t messageLength = 0;
    memory.takeMessage(message, messageLength);
    return 0;
}
