// libFuzzer target: random bytes as a picked file, decoded into the
// picker's image, encoded once by the media buffer and released by the
// stream reader's worker to a stream that reads every released byte. The
// reader runs a whole read cycle, or is closed part way when the input's
// last byte is odd, and its endpoint is reaped before the next input.
//
// Some 650 inputs a second: decoding the picked image and the stream reader's
// worker thread, started for every input, take most of it.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

#include "media/picker/MediaBuffer.h"
#include "media/picker/MediaStreamReader.h"
#include "media/picker/PickedFileImage.h"
#include "player/util/ASyncManager.h"
#include "player/util/MessageQueue.h"
#include "player/util/MessageQueueOwner.h"

namespace {

class FuzzQueueOwner final : public MessageQueueOwner {
public:
    bool isInFrameStep() const override { return false; }
    bool mustClose() override { return false; }
    void closeGuarded() override {}
    bool runInEntryScope(void (*delivery)(void*), void* context) override {
        delivery(context);
        return true;
    }
    bool isStoppedOrTornDown() const override { return false; }
};

// Reads what each progress released; ends at complete, close or an error.
class DrainingStream final : public MediaStreamTarget {
public:
    void dispatchStreamError() override { ended = true; }
    void dispatchProgress(uint32_t, uint32_t) override {
        const uint32_t count = reader->available();
        std::vector<uint8_t> bytes(count + 1);
        reader->readReleased(bytes.data(), count);
        reader->readReleased(bytes.data(), 1);  // one more than released: refused
    }
    void dispatchComplete() override { ended = true; }
    void dispatchClose() override { ended = true; }
    MediaStreamReader* reader = nullptr;
    bool ended = false;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20))
        return 0;
    const bool closeEarly = size > 0 && (data[size - 1] & 1) != 0;
    ASyncManager manager;
    FuzzQueueOwner owner;
    MessageQueue queue{manager, owner};
    auto source = std::make_unique<PlatformMediaBuffer>();
    source->setImage(media_picker::pickedImageFromFile(data, size));
    auto stream = std::make_shared<DrainingStream>();
    MediaStreamReader* reader = MediaStreamReader::create(queue, stream, std::move(source), nullptr);
    stream->reader = reader;
    reader->start();
    bool closed = false;
    for (int turn = 0; turn < 20000 && !stream->ended; turn++) {
        queue.processASyncMessages(100);
        if (closeEarly && !closed && reader->isOpen()) {
            reader->close();
            closed = true;
        }
        if (!stream->ended)
            std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
    reader->close();
    reader->NetworkASync::close();
    for (int turn = 0; turn < 20000 && !reader->isIdle(); turn++)
        std::this_thread::sleep_for(std::chrono::microseconds(100));
    manager.closeAll();
    manager.reap(nullptr);
    return 0;
}
