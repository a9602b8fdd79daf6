// ScriptPlayer: a loaded content, root or loaded, and the main timeline it
// plays. It takes its SWF bytes as they arrive (parseSwfHeader: the header,
// zlib or LZMA inflation into one buffer of the declared length, the
// FileAttributes tag, the security context), counts the frames that are
// completely loaded, keeps the dictionary of the characters its definition
// tags declare and its font and export tables, and starts its first frame
// once enough of it is there (checkLoadedFrames). The player chains its
// contents by level behind the root content ("_level0").
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "content/ContentDebugInfo.h"
#include "content/ContentFonts.h"
#include "content/ContentImports.h"
#include "content/ContentIntakeBuffer.h"
#include "content/ContentTextTables.h"
#include "content/ScriptThread.h"
#include "content/images/BitmapTagDecoder.h"
#include "display/geometry/Rect.h"
#include "legacy/RCScriptAtom.h"

class FontCharacter;
class MediaMessage;
class MicrophoneInstance;
class SCharacter;
class SecurityContext;
class StreamAudioOutput;
class MpegStreamWrapper;
class SwfWriter;
class ScriptObjectHandle;
class SwfDecompressor;

namespace Nerith {
class DomainEnv;
class ScriptInstance;
}  // namespace Nerith

namespace PlayerScript {
class ClassCharacterMap;
class LoaderObject;
class PlayerToplevel;
}  // namespace PlayerScript

// A counted record that outlives its content: holders read null once the
// content is gone.
struct ScriptPlayerHandle {
    ScriptPlayer* content;
    int32_t count;
    // Drops one count; the last frees the record.
    static void release(ScriptPlayerHandle* handle);
};

class ScriptPlayer : public ScriptThread {
public:
    // The version of a content whose header has not been read.
    static constexpr int kUnknownSwfVersion = 23;
    // Error states of the header road (status()).
    static constexpr int16_t kErrorBadHeader = -1;
    static constexpr int16_t kErrorNoBuffer = -2;
    static constexpr int16_t kErrorDecompression = -4;
    // The load was refused (an attachment SWF).
    static constexpr int16_t kErrorRefused = -5;
    // The LZMA body came with this version.
    static constexpr int kFirstLzmaVersion = 13;
    // Frames loaded once the whole file is there.
    static constexpr int32_t kAllFramesLoaded = 16000;
    // FileAttributes bits.
    static constexpr uint32_t kAttributeUseNetwork = 0x01;
    static constexpr uint32_t kAttributeScript3 = 0x08;
    static constexpr uint32_t kAttributesApplied = 0x20;
    // Buckets of the dictionary (by id & 127).
    static constexpr int kDictionaryBuckets = 128;

    // A new empty content of the player (not attached to it).
    static ScriptPlayer* create(CorePlayer* player);
    // Releases what the content holds and clears its handle.
    ~ScriptPlayer() override;

    // The player's own root content: it is bound to the player and marked
    // as the player's, so unloading it makes a fresh empty root.
    void attachToPlayer();
    // Drops what the content holds: its tags and characters (reset), its
    // URL, its legacy object and its stage.
    void releaseContent();
    // Unload: back to an empty content (the dictionary, the tables, the
    // header state and the buffer go).
    void reset();

    ScriptPlayerHandle* getScriptPlayerHandle();

    // ---- Microphone loopback (ScriptPlayerLoopback.cpp) ----
    // The microphone instance this timeline plays back, kept by it.
    MicrophoneInstance* microphoneLoopback() const { return m_microphoneLoopback; }
    MicrophoneInstance** microphoneLoopbackLink() { return &m_microphoneLoopback; }
    // On the capture thread: one coded packet (taken), played through the
    // timeline's own stream output, made at the first packet.
    void receiveLoopbackAudio(MediaMessage* packet);
    // Detaches from the microphone and lets the output go.
    void endLoopback();
    StreamAudioOutput* loopbackOutput() const { return m_loopbackOutput; }

    const char* url() const { return m_url; }
    // Copies the text (null clears the URL).
    void setUrl(const char* url);
    // The content shows code of other domains only the scheme and host of
    // its URL.
    bool hidesUrl() const { return m_hidesUrl; }
    void setHidesUrl(bool hides) { m_hidesUrl = hides; }
    // The version read from the header, else 23.
    int getSwfVersion() const { return m_swfVersion != 0 ? m_swfVersion : kUnknownSwfVersion; }
    // The version read from the header; 0 while unknown.
    int cachedSwfVersion() const { return m_swfVersion; }
    void setSwfVersion(int version) { m_swfVersion = version; }
    // Member names compare case-sensitively from SWF 7 on.
    bool isCaseSensitive() const { return getSwfVersion() >= 7; }

    // ---- The header road ----
    // Takes the next chunk of SWF bytes. stopFlag (when not null) is set to
    // 1 when the caller must stop feeding.
    virtual void parseSwfHeader(const uint8_t* bytes, int32_t length, uint8_t* stopFlag, bool moreToCome);
    // Reads rectangle, rate and count once, then counts loaded frames.
    void readHeaderTail();
    // The stage size in pixels; false with an error state or before the
    // header tail is read.
    bool getStageSizePixels(int32_t* width, int32_t* height) const;
    // The declared file length, -1 while unknown.
    int32_t declaredLength() const { return m_declaredLength; }
    // Uncompressed bytes loaded so far.
    int32_t loadedLength() const;
    bool isHeaderTailRead() const { return m_headerTailRead; }
    // Why the bytes taken so far cannot run as a whole SWF, in words for
    // the user (an empty or cut-short file, a header that is no SWF header,
    // a body that does not inflate); empty once every declared byte is in.
    // Asked when the load has ended.
    std::string loadFailure() const;
    uint32_t fileAttributes() const { return m_fileAttributes; }
    const SRECT& stageRect() const { return m_stageRect; }
    double frameRate() const { return m_frameRate; }
    // 1000 / rate milliseconds (1 for a rate of 0).
    double framePeriodMs() const { return m_framePeriodMs; }
    // The header's rate, or the embedder's for content without a header.
    void setFrameRate(double framesPerSecond);
    int32_t framesLoaded() const { return m_framesLoaded; }
    // Content of the third script version.
    bool isScriptVersion3() const { return m_scriptVersion3; }
    void setScriptVersion3(bool on) { m_scriptVersion3 = on; }

    // ---- Debugging ----
    // After each chunk, until the first frame ends: a debug tag there
    // decides the debugger's kind of script and, for legacy content,
    // requests its debug information (debugTagFound). Bytes that are no
    // SWF end the scan; a malformed tag header is a content error.
    void scanDebuggerTags();
    bool isScanningDebuggerTags() const { return m_scanDebuggerTags; }
    // What the debugger keeps for this content; dropped at unload.
    ContentDebugInfo& debugInfo() { return m_debugInfo; }

    // ---- Load completion ----
    // After every chunk: the root content's first frame runs once it is
    // complete.
    void checkLoadedFrames();
    bool isRootStarted() const { return m_rootStarted; }
    // A Loader's content whose first frame is whole runs it and hands its
    // display object to the Loader.
    void startLoadedContent();
    // The content became playable: for the player's root content the
    // player's content is ready and its frame timing starts.
    void becomePlayable();

    // ---- Content intake (ScriptPlayerIntake.cpp) ----
    // Load kinds of a Loader's content: from a URL, from a URL with a
    // security domain, from bytes the script gave.
    static constexpr int32_t kLoadKindUrl = 0;
    static constexpr int32_t kLoadKindSecurityDomain = 1;
    static constexpr int32_t kLoadKindBytes = 2;
    // Takes every chunk the stream delivers: tells the content's kind from
    // its first bytes, parses SWF bytes at once, buffers the others until
    // the stream's data is in. firstChunk marks the load's first chunk.
    virtual void sniffContentKind(const uint8_t* bytes, int32_t length, bool firstChunk);
    // Once the stream's data is in, before completion: a buffered image is
    // wrapped as a SWF, a buffered SWF parsed.
    virtual void streamStateChanged();
    // The load has ended, well or not (success), for content of the
    // running content's version (ScriptPlayerCompletion.cpp).
    virtual void streamComplete(bool success, int contentVersion);
    // The load ran to its end well (set once).
    bool isLoadCompleted() const { return m_loadCompleted; }
    // The node is a content's root placed straight on the stage, and its
    // script object has a LoaderInfo that can hear the load's events.
    bool isStageChild(SObject* node) const;
    // Appends to the non-SWF buffer; false when the chunk cannot be held.
    bool appendToBuffer(const uint8_t* bytes, int32_t length);
    // The content kind (contentsniffing::kKind...), 0 while unknown.
    int32_t contentKind() const { return m_contentKind; }
    uint32_t loadFlags() const { return m_loadFlags; }
    void setLoadFlags(uint32_t flags) { m_loadFlags = flags; }
    // The total the stream announced, -1 while unknown.
    int64_t expectedTotal() const { return m_expectedTotal; }
    void setExpectedTotal(int64_t total) { m_expectedTotal = total; }
    int64_t totalReceived() const { return m_totalReceived; }
    const ContentIntakeBuffer& intakeBuffer() const { return m_intakeBuffer; }
    // Whether the stream opened (a failure then reports 2036, not 2035).
    bool streamOpened() const { return m_streamOpened; }
    void setStreamOpened() { m_streamOpened = true; }
    // The response's "Content-Disposition" value, as the stream passed it.
    void setContentDisposition(const char* value) { m_contentDisposition = value != nullptr ? value : ""; }
    // The response names the content an attachment.
    bool isAttachment() const;
    // The Loader that loads the content, or null (root content, legacy
    // loads).
    PlayerScript::LoaderObject* loaderObject() const { return m_loaderObject.value(); }
    void setLoaderObject(PlayerScript::LoaderObject* loader);
    // Turns buffered image bytes (imageType 1 JPEG, 2 PNG, 3 GIF, 4 JPEG XR,
    // 5 KXT; 0 MP3) into a small SWF that shows them, fed to the header
    // road (ScriptPlayerWrap.cpp).
    void wrapAsSwf(const uint8_t* data, size_t length, int32_t imageType);
    // The load was refused before its content could run.
    bool isRefused() const { return m_refused; }
    // A content whose sounds are disabled starts none from its tags (event
    // and stream sounds); off unless the embedding turns it on.
    bool soundsDisabled() const { return m_soundsDisabled; }
    void setSoundsDisabled(bool disabled) { m_soundsDisabled = disabled; }
    int32_t loadKind() const { return m_loadKind; }
    void setLoadKind(int32_t kind) { m_loadKind = kind; }

    // ---- Sound files of legacy Sounds (ScriptPlayerSoundFile.cpp) ----
    // A content that carries the MP3 file a legacy Sound loads: it is shown
    // in no level; a file loaded whole only defines its sound (character 1),
    // a streamed one plays its frames as they arrive.
    bool isSoundLevel() const { return m_soundLevel; }
    void setSoundLevel(bool on) { m_soundLevel = on; }
    // The Sound the file is loaded for, while it lives (the content does
    // not keep it alive), or null.
    ScriptObject* legacySound() const;
    void setLegacySound(ScriptObject* sound);
    // The Sound's position counter, which the stream's channel keeps.
    const std::shared_ptr<std::atomic<int64_t>>& soundFilePosition() const { return m_soundFilePosition; }
    void setSoundFilePosition(std::shared_ptr<std::atomic<int64_t>> position) {
        m_soundFilePosition = std::move(position);
    }
    // A streamed sound file (load flag 0x800).
    bool isStreamedSoundFile() const;
    // A streamed file's time so far, its frames and their mean time, in
    // milliseconds (0 for a file loaded whole, whose character tells).
    double soundFileDurationMs() const;
    int32_t soundFileFrames() const;
    double soundFileFrameMs() const;
    // Turns the next chunk of a streamed MP3 into SWF frames and takes them.
    void wrapMpegStream(const uint8_t* data, size_t length);

    // ---- Deferral (a check, such as a redirect's, decides on the load) ----
    // SWF chunks are held back, and completion only marked pending.
    static constexpr int32_t kDeferHoldSwf = 4;
    void beginDeferral(int32_t mode);
    // Refused: the load fails. Approved: the held chunks are taken and a
    // pending completion runs.
    void endDeferral(bool approved);
    int32_t deferMode() const { return m_deferMode; }
    bool isCompletionPending() const { return m_completionPending; }

    // ---- Legacy loads ----
    // What a legacy load fills: undefined for script Loader loads and the
    // root content; a legacy object (a variables load, whose "onData" hears
    // the text), a target path or a level number (variables set into that
    // timeline).
    ScriptAtom legacyTarget() const { return m_legacyTarget.atom(); }
    void setLegacyTarget(ScriptAtom target) { m_legacyTarget.assign(target); }
    // "_bytesTotal" of a legacy object target (negative counts as 0).
    void setLegacyBytesTotal(int64_t count);
    // The loaded bytes as UTF-8 text, read by their byte-order mark (or the
    // system code page when the player uses it); null when no bytes are
    // held. The caller frees it with TXgc::systemFree.
    char* decodeLoadedText(bool asVariables) const;

    // ---- Script ----
    // The security context the content's code runs in; setting it also
    // makes the content the context's content.
    SecurityContext* securityContext() const { return m_securityContext; }
    void setSecurityContext(SecurityContext* context);
    // The domain environment of the content's code, once the player's
    // script core has given the content its domain's toplevel.
    Nerith::DomainEnv* domainEnv() const { return m_domainEnv; }
    void setDomainEnv(Nerith::DomainEnv* env) { m_domainEnv = env; }
    // The toplevel of the content's code; makes the player's script core
    // on first use.
    PlayerScript::PlayerToplevel* getToplevel();
    // The symbol-class bindings of the content, or null until made.
    PlayerScript::ClassCharacterMap* symbolTables() const { return m_symbolTables; }
    void setSymbolTables(PlayerScript::ClassCharacterMap* tables) { m_symbolTables = tables; }
    // The parameters object its LoaderInfo reads: an empty Object of the
    // content's toplevel, made on first use; null for content that is not
    // script version 3 (ScriptPlayerParameters.cpp).
    Nerith::ScriptInstance* getParameters();
    // The variables of the URL's query (the text after a "?" that comes
    // before any "#") into the legacy root object and the parameters
    // object.
    void applyQueryString();
    // The content's LoaderInfo once made (LoaderInfoObject::forContent).
    Nerith::ScriptInstance* loaderInfo() const { return m_loaderInfo.value(); }
    void setLoaderInfo(Nerith::ScriptInstance* info) { m_loaderInfo = info; }

    // ---- The dictionary ----
    // A new record at the head of the id's bucket; null when the id exists
    // (the new definition is ignored).
    SCharacter* createCharacter(uint16_t id);
    // The character of the id, forwarders followed; null when absent.
    SCharacter* findCharacter(uint16_t id) const;
    // The movie character (kRootMovieId) that the content's root node shows
    // and its document class binds; made on first use.
    SCharacter* rootMovieCharacter();
    // Unlinks the id's records; without destroy they are retired (id
    // 0xFFF3) and stay alive for the nodes that still use them.
    void removeCharacter(uint16_t id, bool destroy);

    // The content's shared JPEG tables (its first JPEGTables tag), with
    // which its DefineBits images decode; null when it has none.
    const JpegTablesBytes& jpegTables() const { return m_jpegTables; }
    void setJpegTables(JpegTablesBytes tables) { m_jpegTables = std::move(tables); }

    // ---- Fonts and exports ----
    ContentFonts& fonts() { return m_fonts; }
    // The font of that name and style bits (FontCharacter::kStyleBits). With
    // `fallback`, content of SWF 9 and later also tries the other styles of
    // bold and italic, the nearest first. The DefineFont4 fonts are a table
    // of their own (`fontEngineTable`). Script content then tries the fonts
    // its code registered by class.
    FontCharacter* findFontCharacter(const char* name, uint8_t style, bool fallback,
                                     bool fontEngineTable = false) const;
    // The character the content exports under the name, else (content of
    // SWF 6 and later) the one a content it imports from exports, or null.
    SCharacter* findExportedCharacter(const char* name) const;

    // ---- Imports (ScriptPlayerImports.cpp) ----
    // The body of an ImportAssets tag (a copy) waits for the exporter that
    // loads into `level`.
    void setPendingImport(const uint8_t* body, size_t length, int32_t level);
    // The level of the exporter a pending import waits for, or -1.
    int32_t pendingImportLevel() const { return m_pendingImportLevel; }
    // Binds the pending import's ids to the exporter's characters through
    // forwarders (when allowed), runs the exporter's DoInitAction code once
    // for this content, and clears the pending import. Script content and
    // older content never share characters: SecurityErrorEvent 2125.
    void resolveImports(ScriptPlayer* exporter, bool allowed);
    // Whether the content imports characters from `exporter`.
    bool importsFrom(const ScriptPlayer* exporter) const;
    // The option its loader started with (0: none); a movie loaded for
    // this content's imports is started with it too.
    uint32_t loaderOption() const { return m_loaderOption; }
    void setLoaderOption(uint32_t option) { m_loaderOption = option; }

    // ---- Text rendering (kept here, read and set by the text engine) ----
    // The anti-alias override of the root content: 999 unset, 1 advanced,
    // 0 normal.
    int32_t antiAliasOverride() const { return m_antiAliasOverride; }
    void setAntiAliasOverride(int32_t value) { m_antiAliasOverride = value; }
    // The glyph quality level of the root content: 3, 4 or 7.
    int32_t textMaxLevel() const { return m_textMaxLevel; }
    void setTextMaxLevel(int32_t level) { m_textMaxLevel = level; }
    // Null until the content's script sets a table.
    ContentTextTables* textTables() const { return m_textTables.get(); }
    void setTextTables(std::unique_ptr<ContentTextTables> tables) { m_textTables = std::move(tables); }

    // ---- The level chain ----
    ScriptPlayer* nextLevel() const { return m_nextLevel; }
    void setNextLevel(ScriptPlayer* next) { m_nextLevel = next; }
    int32_t levelNumber() const { return m_levelNumber; }
    void setLevelNumber(int32_t level) { m_levelNumber = level; }
    bool isPlayersOwn() const { return m_playersOwn; }
    // A content loaded into a legacy level other than the root's.
    bool isLevelContent() const { return m_levelContent; }
    // Deleting the content releases its content first.
    bool releasesContentOnDelete() const { return m_releaseContentOnDelete; }
    void setReleasesContentOnDelete(bool release) { m_releaseContentOnDelete = release; }

protected:
    // The loader kinds (BufferLoader, DebugInfoLoader) build on the content.
    explicit ScriptPlayer(CorePlayer* player);
    void noteReceived(int64_t count) { m_totalReceived += count; }
    void releaseIntakeBuffer() { m_intakeBuffer.release(); }

private:

    // The intake's steps.
    bool refuseCodeImport();
    void reportProgress(int32_t length);
    void takeNonSwfChunk(const uint8_t* bytes, int32_t length);
    // The chunk could not be buffered: the load ends as never completed.
    void failBuffering();
    // The steps of completion by target.
    void completeScriptLoad(bool success);
    // A sound file's end: a file loaded whole defines its sound, and the
    // Sound hears "onLoad" with the outcome.
    void completeSoundLevel(bool success);
    // A whole MP3 as a SWF that defines it as sound character 1.
    void wrapMp3AsSwf(const uint8_t* data, size_t length);
    // An image of the given size (pixels) as a SWF: the Loader's shows
    // bitmap 1 as the content, a legacy clip's places a shape filled with it.
    void wrapImageForLoader(const uint8_t* data, size_t length, bool jpeg, int32_t width, int32_t height,
                            int contentVersion);
    void wrapImageForClip(const uint8_t* data, size_t length, bool jpeg, int32_t width, int32_t height,
                          int contentVersion);
    // Ends a SWF made here with its one ShowFrame, writes its length into
    // the header and feeds it to the header road (nothing when it failed or
    // outgrew 2 GB).
    void parseWrappedSwf(SwfWriter& out);
    // The raw road of a streamed MP3's SWF bytes: appended to a buffer that
    // grows (under the sound lock, the stream's block following it).
    void takeRawBytes(const uint8_t* bytes, int32_t length);
    void growRawBuffer(int32_t needed, int32_t chunk);
    // Hands MP3 bytes to the Sound's ID3 collector (phase 2 a chunk at the
    // start, 3 the whole file, 4 the last 128 bytes so far).
    void passId3Bytes(const uint8_t* bytes, size_t length, int phase);
    void completeVariablesLoad(ScriptObject* target, bool success, int contentVersion);
    void completeTimelineLoad(ScriptAtom target, int contentVersion);
    // The held SWF chunk of a deferral.
    void holdDeferredChunk(const uint8_t* bytes, int32_t length);
    // The steps of import resolution.
    bool refuseMixedScriptImport(ScriptPlayer* exporter);
    void bindImportedIds(ScriptPlayer* exporter);
    void addImportedContent(ScriptPlayer* exporter);
    void queueInitActionsOf(ScriptPlayer* exporter);

    // The steps of the header road.
    bool collectHeader(const uint8_t*& bytes, int32_t& length);
    void takeBody(const uint8_t* bytes, int32_t length);
    bool processAttributes();
    void countLoadedFrames();
    void freeDecompressor();

    ContentFonts m_fonts;
    JpegTablesBytes m_jpegTables;
    int32_t m_antiAliasOverride = 999;
    int32_t m_textMaxLevel = 4;
    std::unique_ptr<ContentTextTables> m_textTables;
    char* m_url = nullptr;
    int m_swfVersion = 0;
    // Header state.
    int32_t m_declaredLength = -1;
    uint8_t m_header[8] = {};
    int32_t m_headerCollected = 0;
    // The file length the 8-byte header declares (little-endian, bytes 4 to 7).
    uint32_t headerDeclaredLength() const {
        return uint32_t(m_header[4]) | uint32_t(m_header[5]) << 8 | uint32_t(m_header[6]) << 16 |
               uint32_t(m_header[7]) << 24;
    }
    SRECT m_stageRect;
    double m_frameRate = 0;
    double m_framePeriodMs = 0;
    uint32_t m_fileAttributes = 0;
    int32_t m_framesLoaded = -1;
    int32_t m_frameScanPosition = 0;
    bool m_headerTailRead = false;
    // The debug tag scan goes on, from this offset past the first tag.
    bool m_scanDebuggerTags = true;
    int32_t m_debugScanPosition = 0;
    ContentDebugInfo m_debugInfo;
    bool m_attributesProcessed = false;
    bool m_scriptVersion3 = false;
    bool m_rootStarted = false;
    // A content loaded into a legacy field's image clip told its size.
    bool m_toldImageSize = false;
    SwfDecompressor* m_decompressor = nullptr;
    // The dictionary and the retired records.
    TXgc::GCMember<SCharacter> m_dictionary[kDictionaryBuckets];
    TXgc::GCMember<SCharacter> m_retired;
    ScriptPlayerHandle* m_handle = nullptr;
    MicrophoneInstance* m_microphoneLoopback = nullptr;
    StreamAudioOutput* m_loopbackOutput = nullptr;
    TXgc::GCMember<SecurityContext> m_securityContext;
    bool m_hidesUrl = false;
    TXgc::GCMember<Nerith::DomainEnv> m_domainEnv;
    TXgc::GCMember<PlayerScript::ClassCharacterMap> m_symbolTables;
    TXgc::RCMember<Nerith::ScriptInstance> m_loaderInfo;
    TXgc::RCMember<Nerith::ScriptInstance> m_parameters;
    TXgc::GCMember<ScriptPlayer> m_nextLevel;
    int32_t m_contentKind = 0;
    uint32_t m_loadFlags = 0;
    int32_t m_loadKind = kLoadKindUrl;
    int m_contentVersion = 0;
    int64_t m_expectedTotal = -1;
    int64_t m_totalReceived = 0;
    bool m_streamOpened = false;
    bool m_bufferingFailed = false;
    bool m_refused = false;
    bool m_soundsDisabled = false;
    bool m_loadCompleted = false;
    bool m_streamEnded = false;
    int32_t m_deferMode = 0;
    bool m_completionPending = false;
    std::vector<uint8_t> m_deferredBytes;
    RCScriptAtom m_legacyTarget;
    ContentIntakeBuffer m_intakeBuffer;
    std::string m_contentDisposition;
    TXgc::RCMember<PlayerScript::LoaderObject> m_loaderObject;
    // The pending import and the contents imported from.
    std::vector<uint8_t> m_pendingImportBody;
    int32_t m_pendingImportLevel = -1;
    uint32_t m_loaderOption = 0;
    TXgc::GCMember<ImportedContent> m_importedFrom;
    int32_t m_levelNumber = 0;
    bool m_playersOwn = false;
    bool m_levelContent = false;
    bool m_releaseContentOnDelete = false;
    // The sound file's state.
    bool m_soundLevel = false;
    TXgc::GCMember<ScriptObjectHandle> m_legacySound;
    std::shared_ptr<std::atomic<int64_t>> m_soundFilePosition;
    std::unique_ptr<MpegStreamWrapper> m_mpegStream;
    int32_t m_rawCapacity = 0;
};
