// SCharacter: the record of a character that a content defines (a shape, a
// bitmap, a button, a sprite, ...) and that display nodes are made of. A
// definition tag records where the character's bytes lie in the content's
// data, its bounds and a few header fields; whoever draws or plays the
// character parses the bytes later. Records live in the content's
// dictionary (ScriptPlayer), chained by bucket; fonts are read from their
// tags (FontCharacter).
#pragma once

#include <cstdint>
#include <memory>

#include "display/geometry/Rect.h"
#include "memory/GCMember.h"
#include "memory/GCObject.h"

class BitmapDataUse;
class CharacterSound;
class GeometryCacheTable;
class GpuGeometry;
class GpuResource;
class GpuResourceCache;
class SBitmapCore;
class ScriptPlayer;

class SCharacter : public TXgc::GCObject {
public:
    enum Kind : uint8_t {
        kShape = 0,
        kBitmap = 1,
        kButton = 2,
        kFont = 3,
        kStaticText = 4,
        kSound = 5,
        kSprite = 6,
        kMorphShape = 7,
        kEditText = 9,
        kVideoStream = 10,
        kBitmapShape = 12,
        kBinaryData = 13,
        kImportForwarder = 96,
        kEngineSprite = 97,
        kRootMovie = 98,
    };
    enum Flags : uint8_t {
        kEngineMade = 0x01,  // the data is owned elsewhere
        kHasClass = 0x02,    // a SymbolClass bound it to a script class
    };
    // Kinds whose nodes hold a timeline of children.
    static constexpr bool isSpriteKind(int32_t kind) {
        return kind == kSprite || kind == kEngineSprite || kind == kRootMovie;
    }
    // The stage's character: its id and kind.
    static constexpr uint16_t kStageId = 0xFFF5;
    static constexpr uint8_t kStageKind = kRootMovie;
    // The id of a retired record.
    static constexpr uint16_t kRetiredId = 0xFFF3;
    static constexpr int32_t kUnknownDataLength = 0x7FFFFFFF;

    // A byte range of the content's data that a later tag attaches.
    struct DataRange {
        int32_t position = 0;
        int32_t length = 0;
    };

    // A character of the content, in its collector.
    static SCharacter* create(ScriptPlayer* movie, uint16_t id, uint8_t kind, uint16_t tagCode);

    ScriptPlayer* movie() const { return m_movie; }
    uint16_t id() const { return m_id; }
    void setId(uint16_t id) { m_id = id; }
    uint8_t kind() const { return m_kind; }
    void setKind(uint8_t kind) { m_kind = kind; }
    uint16_t tagCode() const { return m_tagCode; }
    void setTagCode(uint16_t code) { m_tagCode = code; }
    uint8_t flags() const { return m_flags; }
    void setFlags(uint8_t flags) { m_flags = flags; }

    // The next record of the same dictionary bucket (or retired list).
    SCharacter* next() const { return m_next; }
    void setNext(SCharacter* next) { m_next = next; }
    TXgc::GCMember<SCharacter>& nextLink() { return m_next; }

    // Where the character's bytes lie: a position in the content's buffer,
    // their length and their offset within the SWF file. A forwarder's
    // target is `forwardTarget`.
    int32_t dataPosition() const { return m_dataPosition; }
    int32_t dataLength() const { return m_dataLength; }
    int32_t dataOffset() const { return m_dataOffset; }
    void setData(int32_t position, int32_t length, int32_t offset) {
        m_dataPosition = position;
        m_dataLength = length;
        m_dataOffset = offset;
    }
    SCharacter* forwardTarget() const { return m_forwardTarget; }
    void setForwardTarget(SCharacter* target) { m_forwardTarget = target; }

    SRECT bounds = SRECT::empty();
    SRECT edgeBounds = SRECT::empty();
    // A morph shape's end; a sprite's or video stream's frame count; a
    // DefineShape4 or DefineMorphShape2 flag byte.
    SRECT endBounds = SRECT::empty();
    SRECT endEdgeBounds = SRECT::empty();
    int32_t frameCount = 0;
    uint8_t shapeFlags = 0;
    // DefineScalingGrid's RECT (none: length 0).
    DataRange scalingGrid;
    // That RECT read from the content's data, in twips; empty without one
    // or when its bytes run past the tag or the buffer.
    SRECT getScale9Grid() const;
    // A button's sounds and colour transform (the first tag of each wins),
    // and the CSM text settings of a static or edit text.
    DataRange buttonSounds;
    DataRange buttonCxform;
    DataRange textSettings;
    uint8_t trackAsMenu = 0;
    // A video stream: its codec and deblocking flags and, per frame, where
    // the frame's data lies (an owned table of frameCount entries).
    uint8_t videoCodec = 0;
    uint8_t videoDeblocking = 0;
    DataRange* videoFrames = nullptr;
    // A sprite whose init actions were queued.
    bool initActionsQueued = false;
    // A DefineText and each of its fonts: whether the platform's fonts draw
    // it (kDeviceFontsUntested, ...); probed once.
    enum DeviceFontState : uint8_t { kDeviceFontsUntested = 0, kDeviceFontsUsable = 1, kDeviceFontsUnusable = 2 };
    DeviceFontState deviceFontState = kDeviceFontsUntested;

    // The export name (ExportAssets), or null; a copy the record frees.
    const char* exportName() const { return m_exportName; }
    void setExportName(const char* name);

    // A bitmap character's pixel store, or null while it has none; the
    // record owns it. Bitmap fills of shapes draw from it.
    SBitmapCore* bitmapCore() const { return m_bitmapCore.get(); }
    void setBitmapCore(std::unique_ptr<SBitmapCore> core);

    // The bitmap character a bitmap shape (kind 12, an engine record made
    // where an image is placed) shows, or null.
    SCharacter* shownBitmap() const { return m_shownBitmap; }
    void setShownBitmap(SCharacter* bitmap) { m_shownBitmap = bitmap; }
    // A bitmap shape's use of the bitmap data it shows, or null; the record
    // owns it and releases the data when it goes.
    BitmapDataUse* bitmapUse() const { return m_bitmapUse.get(); }
    void setBitmapUse(std::unique_ptr<BitmapDataUse> use);
    // How a bitmap shape shows its bitmap: pixelSnapping 1 always, 2 auto,
    // any other value never; smoothing when drawn at another scale.
    struct BitmapSettings {
        uint32_t pixelSnapping = 2;
        bool smoothing = false;
    };
    BitmapSettings bitmapSettings;

    // A sound character's record as its event sounds play it, read on
    // first use (CharacterSound::of); the record owns it.
    CharacterSound* sound() const { return m_sound.get(); }
    void setSound(std::unique_ptr<CharacterSound> sound);

    // ---- GPU geometry of the character's pieces (a font's glyphs, keyed
    // by glyph shape offset; SCharacterGeometry.cpp) ----
    // Keeps the geometry under the key and registers it with the resource
    // cache, which may evict it; false when the key is already there (the
    // geometry is destroyed, the first one stays).
    bool addGlyphGeometry(GpuResourceCache& cache, int32_t key, GpuGeometry* geometry);
    // The geometry under the key, marked as used; null when none.
    GpuGeometry* findGlyphGeometry(int32_t key);
    // Destroys every geometry (they leave the resource cache).
    void clearGeometryCache();

protected:
    SCharacter(ScriptPlayer* movie, uint16_t id, uint8_t kind, uint16_t tagCode);
    ~SCharacter() override;

private:
    TXgc::GCMember<ScriptPlayer> m_movie;
    TXgc::GCMember<SCharacter> m_next;
    TXgc::GCMember<SCharacter> m_forwardTarget;
    char* m_exportName = nullptr;
    std::unique_ptr<SBitmapCore> m_bitmapCore;
    TXgc::GCMember<SCharacter> m_shownBitmap;
    std::unique_ptr<BitmapDataUse> m_bitmapUse;
    std::unique_ptr<CharacterSound> m_sound;
    // The resource cache's eviction of one entry.
    static void evictGeometry(void* character, GpuResource* entry);
    GeometryCacheTable* m_geometryCache = nullptr;
    int32_t m_dataPosition = 0;
    int32_t m_dataLength = kUnknownDataLength;
    int32_t m_dataOffset = 0;
    uint16_t m_id;
    uint8_t m_kind;
    uint16_t m_tagCode;
    uint8_t m_flags = 0;
};
