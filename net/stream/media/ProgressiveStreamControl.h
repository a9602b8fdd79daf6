// ProgressiveStreamControl: the control of a stream on a connection to
// null. play(url) plays a local file or a progressive download through a
// progressive media source that the control owns; seek and pause act on
// that source and the stream's buffer; nothing reaches a server. Each
// engine step moves the source's messages into the stream's buffer and
// reports its statuses. play(null) puts the stream in appendBytes mode:
// script's FLV bytes go through the control's reader into the buffer.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "net/stream/StreamControl.h"
#include "net/stream/media/AppendBytesState.h"
#include "net/stream/media/ProgressiveMediaSource.h"

class CTFileManager;

// What the control needs of the player: where a URL leads and the
// download of a remote one. The control owns it.
class ProgressivePlayerLink {
public:
    virtual ~ProgressivePlayerLink() = default;
    struct PlayUrl {
        // The URL resolved against the content's base.
        std::string url;
        // A local file's path, empty for a download.
        std::string localPath;
        // False for "asfunction:" URLs and schemes the content may not load.
        bool allowed = false;
    };
    static constexpr uint32_t kRequestFromStart = 0x4000;
    static constexpr uint32_t kRequestAtZero = 0xC000;

    virtual PlayUrl resolvePlayUrl(const std::string& url) = 0;
    // Queues the download of the URL (a request of that kind) whose bytes
    // go to the source's feed; false when it cannot be made.
    virtual bool requestDownload(const std::string& url, uint32_t kind, ProgressiveMediaSource* source) = 0;
    // Stops the downloads feeding that source.
    virtual void stopDownloads(ProgressiveMediaSource* source) = 0;
    virtual CTFileManager* fileManager() = 0;
    // The client's "onSeekPoint" (seconds, byte position), when it has one.
    virtual void callSeekPoint(double seconds, double position) = 0;
    // "NetStream.Seek.Notify" with the info's "seekPoint" in seconds.
    virtual void reportSeekPoint(double seconds) = 0;
    // The client's "onPlayStatus" with "NetStream.Play.Complete": the data
    // of a preload has all been delivered.
    virtual void callPlayComplete() = 0;
    // The stream shows on a StageVideo that plays MP4 files and M3U8
    // playlists through the platform's movie player.
    virtual bool hasNativeTarget() = 0;
    // That movie player takes the URL over; the stream's own source is
    // gone by then.
    virtual void playNative(const std::string& url) = 0;
    // What the stream asks of that play: a pause or resume, a seek
    // (milliseconds), its end.
    virtual void pauseNative(bool paused) = 0;
    virtual void seekNative(double milliseconds) = 0;
    virtual void stopNative() = 0;
};

class ProgressiveStreamControl final : public StreamControl, private ProgressiveSourceHost, private AppendBytesSink {
public:
    static constexpr uint32_t kSeeksPerStep = 9;

    ProgressiveStreamControl(NetStreamEngine& engine, std::unique_ptr<ProgressivePlayerLink> player, bool amf3Mode);
    ~ProgressiveStreamControl() override;

    bool playWithOptions(StreamCall& call, std::vector<CommandValue>* rewritten) override;
    bool play(StreamCall& call) override;
    bool seek(StreamCall& call) override;
    bool pause(StreamCall& call) override;
    bool publish(StreamCall&) override { return false; }
    void closeStream(bool disposing) override;
    void resetState(bool) override {}
    bool isServerControl() const override { return false; }
    ProgressiveStreamControl* progressiveControl() override { return this; }
    void service() override;
    void setTransmit(bool) override {}

    // The source of the current play, or null.
    ProgressiveMediaSource* source() const { return m_source; }
    // The source's counts of the media's bytes; 0 without one.
    int64_t bytesLoaded() const { return m_source != nullptr ? m_source->bytesLoaded() : 0; }
    int64_t bytesTotal() const { return m_source != nullptr ? m_source->bytesTotal() : 0; }

    // preloadEmbeddedData: the next play delivers only the data messages
    // that come before the media, then onPlayStatus.
    void setPreload() { m_preload = true; }
    bool preloading() const { return m_preload; }

    // ---- appendBytes mode ----
    // The bytes go to the reader; the buffer no longer counts as ended.
    void appendBytes(const uint8_t* bytes, size_t length);
    // "resetBegin", "resetSeek" or "endSequence"; false for any other name.
    bool appendBytesAction(const std::string& action);

private:
    // ProgressiveSourceHost
    void closeEngine() override;
    void reportStatus(const char* code, const char* level, const char* details) override;
    PlaybackBuffer& playbackBuffer() override;
    int32_t audioCodecByte() override;
    uint32_t minBufferTime() override;
    void restartAsNative(const std::string& url) override;
    // AppendBytesSink
    void pushMessage(MediaMessage* message) override;
    void markEndOfStream() override;
    void seekPoint(uint32_t timeMs, uint64_t position) override;
    uint32_t streamId() const override;

    void dropSource();
    // The movie player takes over the URL the source handed over.
    void handOverToNative();
    void stopNative();
    // The buffer, queues and clock of a fresh play.
    void setUpPlay();
    void playAppendedBytes();
    // The preload's data messages queued in the buffer, up to a frame's
    // share; its end marker ends the preload.
    void deliverPreloadData();
    void seekAppendedBytes(double target);

    NetStreamEngine& m_engine;
    std::unique_ptr<ProgressivePlayerLink> m_player;
    bool m_amf3Mode;
    ProgressiveMediaSource* m_source = nullptr;
    uint32_t m_seeksThisStep = 0;
    AppendBytesState m_appendBytes{this};
    // A Seek.Notify of appendBytes mode waits for the next engine step.
    bool m_preload = false;
    bool m_seekPointPending = false;
    double m_pendingSeekPoint = 0;
    // The URL the source handed over in this step: the movie player takes
    // it once the source's step has returned.
    std::string m_handOverUrl;
    bool m_handOverPending = false;
    // The movie player plays the stream's URL.
    bool m_playingNative = false;
};
