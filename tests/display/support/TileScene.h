// The tile scene: a 768 × 1024 stage of a board with 20 tiles, each a
// sprite holding two shapes (the tile and a mark on it), drawn at 4×
// anti-aliasing. The display tests, the end-to-end frame test and the
// frame benchmark draw it. Its nodes live on the stage; the scene object
// itself must sit on the stack, where the collector sees its pointers.
#pragma once

#include <cstdint>
#include <vector>

#include "content/SCharacter.h"
#include "content/ScriptPlayer.h"
#include "display/DisplayList.h"
#include "display/PlaceInfo.h"
#include "display/SObject.h"
#include "display/StageCamera.h"
#include "tools/swfgen/SwfShapeWriter.h"

namespace display_testing {

constexpr uint16_t kTileSceneDefineShape3 = 32;

// A shape of one filled rectangle of twips at (x, y), no line.
inline std::vector<uint8_t> filledRectShape(int32_t x, int32_t y, int32_t width, int32_t height,
                                            const SwfGen::FillStyle& fill) {
    using namespace SwfGen;
    SwfBuffer b;
    writeFillStyles(b, {fill}, true);
    writeLineStyles(b, {}, LineStyleRecord::LineStyle, true);
    ShapeRecordWriter w(b, 1, 0);
    w.styleChange({.moveTo = SPOINT{x, y}, .fill1 = 1});
    w.line(width, 0);
    w.line(0, height);
    w.line(-width, 0);
    w.line(0, -height);
    w.end();
    return b.bytes();
}

// Characters of one content over one byte buffer.
class SceneContent {
public:
    SceneContent(CorePlayer& player, int version) : content(ScriptPlayer::create(&player)) {
        content->setSwfVersion(version);
        content->setScriptVersion3(true);
    }

    // A shape character filling (x, y, width, height) twips.
    SCharacter* rect(uint16_t id, int32_t x, int32_t y, int32_t width, int32_t height, uint32_t argb) {
        SCharacter* c = define(id, SCharacter::kShape, kTileSceneDefineShape3,
                               filledRectShape(x, y, width, height, SwfGen::FillStyle::solid(argb)));
        c->bounds = {x, x + width, y, y + height};
        c->edgeBounds = c->bounds;
        return c;
    }
    SCharacter* sprite(uint16_t id) { return SCharacter::create(content, id, SCharacter::kSprite, 39); }

    SCharacter* define(uint16_t id, uint8_t kind, uint16_t tag, const std::vector<uint8_t>& data) {
        SCharacter* c = content->createCharacter(id);
        c->setKind(kind);
        c->setTagCode(tag);
        c->setData(int32_t(bytes.size()), int32_t(data.size()), 0);
        bytes.insert(bytes.end(), data.begin(), data.end());
        // The buffer may have moved: the parser follows it.
        content->parser().attach(bytes.data(), 0, int32_t(bytes.size()));
        return c;
    }

    // A node of the character at the depth, at (x, y) twips.
    SObject* place(DisplayList& list, SObject* parent, SCharacter* c, int32_t depth, int32_t x = 0,
                   int32_t y = 0) {
        PlaceInfo info;
        info.flags = PlaceInfo::kHasCharacter | PlaceInfo::kHasMatrix;
        info.character = c;
        info.depth = depth;
        info.matrix.setTranslation(x, y, MatrixForm::Float);
        SObject* node = list.placeObject(parent, info);
        node->setThread(content);
        return node;
    }

    ScriptPlayer* content;
    std::vector<uint8_t> bytes;
};

struct TileScene {
    static constexpr int32_t kWidth = 768;
    static constexpr int32_t kHeight = 1024;
    static constexpr int32_t kColumns = 4;
    static constexpr int32_t kRows = 5;
    static constexpr int32_t kTiles = kColumns * kRows;
    // Pixels.
    static constexpr int32_t kTileSide = 150;
    static constexpr int32_t kGap = 30;
    static constexpr int32_t kTop = 80;
    static constexpr uint32_t kBackground = 0xFAF8EF;

    TileScene(CorePlayer& player, DisplayList& list) : list(list), scene(player, 10) {
        list.setBackgroundColor(int32_t(kBackground), -1);
        list.setStageRect({0, kWidth * 20, 0, kHeight * 20});
        list.setCamera({0, kWidth * 20, 0, kHeight * 20}, {0, kWidth, 0, kHeight}, 2, StageCamera::kShowAll);
        const int32_t side = kTileSide * 20;
        SCharacter* board = scene.rect(1, 0, 0, (kColumns * (kTileSide + kGap) + kGap) * 20,
                                       (kRows * (kTileSide + kGap) + kGap) * 20, 0xFFBBADA0);
        static constexpr uint32_t kTileColours[4] = {0xFFEEE4DA, 0xFFEDE0C8, 0xFFF2B179, 0xFFF59563};
        SCharacter* faces[4];
        for (int i = 0; i < 4; i++)
            faces[i] = scene.rect(uint16_t(2 + i), 0, 0, side, side, kTileColours[i]);
        SCharacter* mark = scene.rect(6, side / 3, side / 3, side / 3, side / 3, 0xFF776E65);
        boardNode = scene.place(list, list.root(), board, 1, 0, kTop * 20);
        for (int32_t i = 0; i < kTiles; i++) {
            SObject* tile = scene.place(list, list.root(), scene.sprite(uint16_t(100 + i)), 2 + i,
                                        tileX(i % kColumns), tileY(i / kColumns));
            scene.place(list, tile, faces[i % 4], 1);
            scene.place(list, tile, mark, 2);
            tiles[i] = tile;
        }
    }

    // Twips of a column's and a row's tile.
    static int32_t tileX(int32_t column) { return (kGap + column * (kTileSide + kGap)) * 20; }
    static int32_t tileY(int32_t row) { return (kTop + kGap + row * (kTileSide + kGap)) * 20; }

    // Moves a tile to (x, y) twips.
    void moveTile(int32_t index, int32_t x, int32_t y) {
        MATRIX m;
        m.setTranslation(x, y, MatrixForm::Float);
        tiles[index]->setMatrix(m);
        tiles[index]->setDirty(SObject::kNeedsRedraw);
    }

    // The change a frame benchmark makes before each frame: tile 5 moves
    // between columns 1 and 2 (`move`), or the whole stage is redrawn.
    void changeForNextFrame(bool move) {
        if (!move) {
            list.invalidateAll();
            return;
        }
        benchTileThere = !benchTileThere;
        moveTile(5, tileX(benchTileThere ? 2 : 1), tileY(1));
    }

    DisplayList& list;
    SceneContent scene;
    SObject* boardNode = nullptr;
    SObject* tiles[kTiles] = {};
    bool benchTileThere = false;
};

}  // namespace display_testing
