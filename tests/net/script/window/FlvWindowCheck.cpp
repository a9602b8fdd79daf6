// flvwindowcheck: plays a local FLV in a window as content's
// NetStream.play("file://...") on a connection to null plays it: the
// player's NetConnection, NetStream and Video objects, the stream's engine
// and decoders, and its sound through the platform's sound output (an SDL
// device where one opens, not a capture). Each newly decoded frame shows
// in the window; once the stream's time passes --seek-at the stream seeks
// to --seek-to; the play ends at the stream's stop, or when the window
// closes, and the statuses heard are printed in order with the stream's
// time.
//
//   flvwindowcheck --file CLIP.flv [--seek-at S --seek-to T] [--shots DIR]
//
// With --shots, what the window shows is written as start.png (the first
// frame), seek.png (the first frame after the seek) and end.png (the last
// frame before the stop). A check by hand, not a suite test: it needs a
// display and plays in real time.

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "NetLoadTestsConstants.h"
#include "NetLoadTestsGlue.h"
#include "display/bitmapdraw/VideoDraw.h"
#include "media/audio/SoundMix.h"
#include "media/video/script/VideoObject.h"
#include "net/script/NetConnectionObject.h"
#include "net/script/NetStreamObject.h"
#include "net/stream/NetStreamEngine.h"
#include "platform/ioskit/PngImage.h"
#include "platform/ioskit/Window.h"
#include "player/CorePlayer.h"
#include "render/bitmap/SBitmapCore.h"
#include "storage/files/ios/PosixFileManager.h"
#include "tests/RealTimeWait.h"
#include "tests/net/script/RealTimeNetScriptTest.h"
#include "vm/library/collections/ArrayObject.h"

namespace net_script_testing {
namespace {

namespace LogBlock = NetTests::Loads;
const Nerith::AotAbcDescriptor* const kLogBlocks[] = {&LogBlock::aotAbcDescriptor};
const Nerith::AotAbcDescriptorTable kLogTable{kLogBlocks, 1};

// The window shows each frame this many times its size.
constexpr int32_t kWindowScale = 2;

struct CheckOptions {
    std::string file;  // absolute path
    double seekAt = -1;
    double seekTo = -1;
    std::string shots;
};
CheckOptions g_options;

// The picture's A R G B words as the window's R G B A bytes.
std::vector<uint8_t> rgbaOf(const SBitmapCore& picture) {
    std::vector<uint8_t> rgba(size_t(picture.width()) * size_t(picture.height()) * 4);
    for (int32_t y = 0; y < picture.height(); y++) {
        const auto* row = reinterpret_cast<const uint32_t*>(picture.bits() + int64_t(y) * picture.rowBytes());
        for (int32_t x = 0; x < picture.width(); x++) {
            uint8_t* out = &rgba[(size_t(y) * size_t(picture.width()) + size_t(x)) * 4];
            out[0] = uint8_t(row[x] >> 16);
            out[1] = uint8_t(row[x] >> 8);
            out[2] = uint8_t(row[x]);
            out[3] = uint8_t(row[x] >> 24);
        }
    }
    return rgba;
}

// The window the frames show in, opened at the first frame at twice its
// size, and its shots.
class FrameWindow {
public:
    // Shows the picture; false when no real window opens.
    bool show(const SBitmapCore& picture) {
        if (!m_window) {
            m_window = ioskit::Window::open("flvwindowcheck", picture.width() * kWindowScale,
                                            picture.height() * kWindowScale, false);
            if (m_window->isHeadless())
                std::fprintf(stderr, "flvwindowcheck: no window: %s\n", m_window->headlessReason().c_str());
        }
        m_window->present(rgbaOf(picture).data(), picture.width(), picture.height());
        return !m_window->isHeadless();
    }
    // What the window shows as the shot `name`, when shots are asked for.
    void shoot(const char* name) const {
        if (!m_window || g_options.shots.empty())
            return;
        const std::string path = g_options.shots + "/" + name + ".png";
        EXPECT_TRUE(ioskit::writePngImage(path, m_window->lastFrame(), m_window->lastFrameWidth(),
                                          m_window->lastFrameHeight()))
            << path;
    }
    // Routes the window's events; true once it was closed.
    bool closed() {
        if (m_window)
            m_window->pumpEvents();
        return m_window && m_window->isClosed();
    }

private:
    std::unique_ptr<ioskit::Window> m_window;
};

// The decoders and the sound device run on the system's time.
class FlvWindowCheck : public RealTimeNetScriptTest {};

TEST_F(FlvWindowCheck, PlaysTheFileToItsStop) {
    const size_t slash = g_options.file.rfind('/');
    PosixFileManager files{g_options.file.substr(0, slash).c_str()};
    const std::string url = "file://" + g_options.file;
    withLoadedContent(
        kLocalWithFile, kLogTable, LogBlock::aotAbcDescriptor,
        [&](CTPlayer& player, PlayerAvmCore& core, ContentBlock& loaded) {
            PlayerToplevel* toplevel = loaded.toplevel;
            player.lendContentFileManager(&files);
            Nerith::ScriptInstance* log =
                Nerith::scriptObjectOf(loaded.call(LogBlock::Script_NetLoadTest::Global::Name::newLog));
            Nerith::ScriptInstance* stream = nullptr;
            Nerith::ScriptInstance* video = nullptr;
            ASSERT_EQ(raised(core,
                             [&] {
                                 auto* connection = static_cast<PlayerScript::NetConnectionObject*>(
                                     make(toplevel, Abc::NetConnection::kClassId));
                                 call(toplevel, connection->toValue(), "connect", {Nerith::kNullObjectValue});
                                 stream = make(toplevel, Abc::NetStream::kClassId, {connection->toValue()});
                                 set(toplevel, stream->toValue(), "client", log->toValue());
                                 call(toplevel, log->toValue(), "listenFor",
                                      {stream->toValue(), textValue(core, "netStatus")});
                                 video = make(toplevel, Abc::Video::kClassId);
                                 call(toplevel, video->toValue(), "attachNetStream", {stream->toValue()});
                                 call(toplevel, stream->toValue(), "play", {textValue(core, url.c_str())});
                             })
                          .name,
                      "");
            NetStreamEngine* engine = static_cast<PlayerScript::NetStreamObject*>(stream)->engine();
            ASSERT_NE(engine, nullptr);
            auto* events = static_cast<Nerith::ArrayObject*>(
                Nerith::scriptObjectOf(get(toplevel, log->toValue(), "events")));
            double time = 0;
            uint32_t heard = 0;
            bool stopped = false;
            // The statuses heard since the last pass, printed.
            auto printStatuses = [&] {
                for (; heard < events->getLength(); heard++) {
                    const Nerith::TaggedValue info = get(toplevel, events->getIndexedProperty(heard), "info");
                    const std::string code = textOf(core, get(toplevel, info, "code"));
                    const std::string level = textOf(core, get(toplevel, info, "level"));
                    std::printf("%7.3f s  %-30s %s\n", time, code.c_str(), level.c_str());
                    stopped = stopped || code == "NetStream.Play.Stop";
                }
            };

            FrameWindow window;
            std::vector<int32_t> shown;
            bool sought = false;
            bool shownSinceSeek = false;
            bool closed = false;
            for (RealTimeWait wait(std::chrono::milliseconds(5)); !stopped && !closed && wait.next();) {
                player.processURLRequests(false);
                player.startQueuedUrlStreams();
                player.messageQueue().processASyncMessages(100);
                player.serviceNetConnections();
                time = core.valueToNumber(get(toplevel, stream->toValue(), "time"));
                printStatuses();
                const int32_t frameTime = engine->lastFrameTime();
                SBitmapCore* picture =
                    VideoDraw::currentPicture(*static_cast<PlayerScript::VideoObject*>(video)->node());
                if (frameTime >= 0 && (shown.empty() || frameTime != shown.back()) && picture != nullptr) {
                    ASSERT_TRUE(window.show(*picture));
                    shown.push_back(frameTime);
                    if (shown.size() == 1)
                        window.shoot("start");
                    if (sought && !shownSinceSeek) {
                        shownSinceSeek = true;
                        std::printf("%7.3f s  first frame after the seek: %d ms\n", time, frameTime);
                        window.shoot("seek");
                    }
                }
                closed = window.closed();
                if (g_options.seekAt >= 0 && !sought && time >= g_options.seekAt) {
                    sought = true;
                    std::printf("%7.3f s  seek(%g)\n", time, g_options.seekTo);
                    ASSERT_EQ(raised(core,
                                     [&] {
                                         call(toplevel, stream->toValue(), "seek",
                                              {core.doubleToValue(g_options.seekTo)});
                                     })
                                  .name,
                              "");
                }
            }
            window.shoot("end");
            std::printf("frames shown: %zu", shown.size());
            if (!shown.empty())
                std::printf(", first %d ms, last %d ms", shown.front(), shown.back());
            std::printf("; the stream's time at the end: %.3f s\n", time);
            EXPECT_TRUE(stopped) << (closed ? "the window closed before NetStream.Play.Stop"
                                            : "no NetStream.Play.Stop within the wait");
            call(toplevel, stream->toValue(), "close");
            // The mixer's output goes before the sound device's end.
            if (SoundMix* mix = player.globals()->soundMixIfMade())
                mix->close(false);
            player.lendContentFileManager(nullptr);
        });
}

// Reads --file, --seek-at, --seek-to and --shots; false when one is wrong or
// missing.
bool readOptions(int argc, char** argv) {
    for (int i = 1; i + 1 < argc; i += 2) {
        const char* name = argv[i];
        const char* value = argv[i + 1];
        if (std::strcmp(name, "--file") == 0)
            g_options.file = value;
        else if (std::strcmp(name, "--seek-at") == 0)
            g_options.seekAt = std::atof(value);
        else if (std::strcmp(name, "--seek-to") == 0)
            g_options.seekTo = std::atof(value);
        else if (std::strcmp(name, "--shots") == 0)
            g_options.shots = value;
        else
            return false;
    }
    return argc % 2 == 1 && !g_options.file.empty() && g_options.file[0] == '/' &&
           (g_options.seekAt >= 0) == (g_options.seekTo >= 0);
}

}  // namespace
}  // namespace net_script_testing

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    if (!net_script_testing::readOptions(argc, argv)) {
        std::fprintf(
            stderr,
            "usage: flvwindowcheck --file /ABSOLUTE/CLIP.flv [--seek-at S --seek-to T] [--shots DIR]\n");
        return 2;
    }
    return RUN_ALL_TESTS();
}
