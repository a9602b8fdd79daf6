// Tag dispatch of a timeline and the definition tags that fill the
// content's dictionary: each records where the character's bytes lie, its
// bounds and a few header fields; the bytes are parsed by whoever draws or
// plays the character.
#include <algorithm>
#include <cstring>
#include <string>

#include "content/SCharacter.h"
#include "content/ScriptPlayer.h"
#include "content/SwfTagCodes.h"
#include "content/images/BitmapTagDecoder.h"
#include "content/images/JpegDecoder.h"
#include "content/parsing/ContentWarnings.h"
#include "content/parsing/SwfRecords.h"
#include "display/DisplayList.h"
#include "display/geometry/Rect.h"
#include "media/audio/SoundFormat.h"
#include "memory/SystemMalloc.h"
#include "player/CorePlayer.h"
#include "render/bitmap/SBitmapCore.h"

namespace {

using namespace SwfTag;

// The long header (6 bytes) and id that a bitmap's data starts with.
constexpr int32_t kBitmapHeaderBytes = 8;

// The codecs a sound character may have: MP3, the PCM and ADPCM forms,
// Nellymoser, G.711 and Speex; AAC and the unassigned codes are refused.
bool isDefinableSoundFormat(uint8_t format) {
    switch (soundformat::codec(format)) {
        case soundformat::kPcmNative:
        case soundformat::kAdpcm:
        case soundformat::kMp3:
        case soundformat::kPcmLittleEndian:
        case soundformat::kNellymoser16k:
        case soundformat::kNellymoser8k:
        case soundformat::kNellymoser:
        case soundformat::kG711Alaw:
        case soundformat::kG711Ulaw:
        case soundformat::kSpeex:
            return true;
        default:
            return false;
    }
}

}  // namespace

bool ScriptThread::isDefinitionTag(int code) const {
    switch (code) {
        case kEnd:
        case kDefineShape:
        case kDefineShape2:
        case kDefineShape3:
        case kDefineShape4:
        case kFreeCharacter:
        case kDefineBits:
        case kDefineBitsLossless:
        case kDefineBitsJpeg2:
        case kDefineBitsJpeg3:
        case kDefineBitsLossless2:
        case kDefineBitsJpeg4:
        case kDefineButton:
        case kDefineButton2:
        case kJpegTables:
        case kDefineFont:
        case kDefineText:
        case kDefineText2:
        case kDefineFontInfo:
        case kDefineFontInfo2:
        case kDefineSound:
        case kInternalSound:
        case kDefineButtonSound:
        case kDefineButtonCxform:
        case kDefineEditText:
        case kDefineSprite:
        case kDefineMorphShape:
        case kDefineMorphShape2:
        case kDefineFont2:
        case kDefineFont3:
        case kExportAssets:
        case kImportAssets:
        case kDefineVideoStream:
        case kDebugId:
        case kEnableDebugger2:
        case kScriptLimits:
        case kFileAttributes:
        case kImportAssets2:
        case kDefineFontAlignZones:
        case kCsmTextSettings:
        case kDefineScalingGrid:
        case kPlaceBitmap:
        case kDefineSceneAndFrameLabelData:
        case kDefineBinaryData:
        case kDefineFont4:
        case kEnableTelemetry:
        case 67:
        case 68:
        case 80:
        case 81:
        case kReservedCode:
            return true;
        default:
            return false;
    }
}

void ScriptThread::setCharacterData(SCharacter* character) {
    const int32_t position = m_parser.position;
    if (m_parser.end < position) {
        m_parser.overrun = 1;
        return;
    }
    character->setData(position, m_parser.end - position, position + m_streamOffset);
}

void ScriptThread::defineBitmapCore(SCharacter* bitmap, int32_t start, int32_t length) {
    ScriptPlayer* content = m_scriptPlayer;
    CorePlayer* player = content->player();
    auto core = std::make_unique<SBitmapCore>();
    // The core learns its size and alpha now; its pixels are decoded from
    // the tag's bytes (the item keeps the buffer) when first locked.
    auto* item = new ImageDecodeItem(player ? &player->bitmapCache() : nullptr, *core, m_parser.buffer(), start,
                                     length, content->jpegTables(), content->getSwfVersion());
    core->setRebuildItem(item);
    if (player)
        item->reportFailuresTo(&player->contentWarnings(), content->url(), bitmap->id());
    // Invalid image data stops the content, as other malformed tags do; an
    // image that is merely undecodable stays without pixels, and the user
    // is told.
    const ImageDecodeError header = item->readHeader();
    if (header == ImageDecodeError::corruptData && player) {
        player->setContentError(content->url(),
                                "the image of character " + std::to_string(bitmap->id()) + " is invalid");
    } else if (header != ImageDecodeError::none && player) {
        player->contentWarnings().add(content->url(), undecodableImageWarning(bitmap->id(), header));
    }
    bitmap->setBitmapCore(std::move(core));
}

void ScriptThread::runDefinitionTag(int code) {
    SwfStreamParser& in = m_parser;
    ScriptPlayer* content = m_scriptPlayer;
    // The new record of the id that follows the header, or null for a
    // duplicate (the first definition wins and the tag is not read).
    auto define = [&](uint8_t kind) -> SCharacter* {
        SCharacter* character = content->createCharacter(in.getUI16());
        if (character != nullptr) {
            character->setKind(kind);
            character->setTagCode(uint16_t(code));
        }
        return character;
    };
    switch (code) {
        case kEnd:
            m_flags |= kAtEnd;
            break;
        case kDefineShape:
        case kDefineShape2:
        case kDefineShape3:
        case kDefineShape4:
            if (SCharacter* shape = define(SCharacter::kShape)) {
                in.getRect(shape->bounds);
                shape->edgeBounds = shape->bounds;
                if (code == kDefineShape4) {
                    in.getRect(shape->edgeBounds);
                    shape->shapeFlags = in.getUI8();
                }
                setCharacterData(shape);
            }
            break;
        case kDefineMorphShape:
        case kDefineMorphShape2:
            if (SCharacter* morph = define(SCharacter::kMorphShape)) {
                in.getRect(morph->bounds);
                in.getRect(morph->endBounds);
                morph->edgeBounds = morph->bounds;
                morph->endEdgeBounds = morph->endBounds;
                if (code == kDefineMorphShape2) {
                    in.getRect(morph->edgeBounds);
                    in.getRect(morph->endEdgeBounds);
                    morph->shapeFlags = in.getUI8();
                }
                setCharacterData(morph);
            }
            break;
        case kFreeCharacter:
            content->removeCharacter(in.getUI16(), false);
            break;
        case kDefineBits:
        case kDefineBitsLossless:
        case kDefineBitsJpeg2:
        case kDefineBitsJpeg3:
        case kDefineBitsLossless2:
        case kDefineBitsJpeg4:
            if (SCharacter* bitmap = define(SCharacter::kBitmap)) {
                // The data starts at the long header, whose tag code the
                // decoder reads.
                const int32_t start = in.position - kBitmapHeaderBytes;
                if (in.end - in.position < 0 || start < 0) {
                    in.overrun = 1;
                    break;
                }
                bitmap->setData(start, in.end - start, start + m_streamOffset);
                defineBitmapCore(bitmap, start, in.end - start);
            }
            break;
        case kJpegTables:
            // Only the first counts; tables the decoder refuses are dropped,
            // so that later DefineBits images decode without them.
            if (!content->jpegTables() && in.position <= in.end && in.data()) {
                auto tables = std::make_shared<std::vector<uint8_t>>(in.data() + in.position, in.data() + in.end);
                JpegByteSource source{tables->data(), tables->size(), 0};
                JpegDecoder decoder;
                bool badHuffmanTable = false;
                if (decoder.begin(&source, badHuffmanTable)) {
                    content->setJpegTables(std::move(tables));
                }
            }
            break;
        case kDefineButton:
        case kDefineButton2:
            if (SCharacter* button = define(SCharacter::kButton)) {
                if (code == kDefineButton2)
                    button->trackAsMenu = in.getUI8();
                setCharacterData(button);
            }
            break;
        case kDefineButtonSound:
        case kDefineButtonCxform: {
            SCharacter* button = content->findCharacter(in.getUI16());
            if (button == nullptr || button->kind() != SCharacter::kButton)
                break;
            SCharacter::DataRange& slot =
                code == kDefineButtonSound ? button->buttonSounds : button->buttonCxform;
            if (in.end < in.position) {
                in.overrun = 1;
            } else if (slot.length == 0) {
                slot = {in.position, in.end - in.position};
            }
            break;
        }
        case kDefineText:
        case kDefineText2:
        case kDefineEditText:
            if (SCharacter* text =
                    define(code == kDefineEditText ? SCharacter::kEditText : SCharacter::kStaticText)) {
                in.getRect(text->bounds);
                text->edgeBounds = text->bounds;
                setCharacterData(text);
            }
            break;
        case kCsmTextSettings: {
            SCharacter* text = content->findCharacter(in.getUI16());
            if (text == nullptr ||
                (text->kind() != SCharacter::kStaticText && text->kind() != SCharacter::kEditText))
                break;
            if (in.end < in.position)
                in.overrun = 1;
            else
                text->textSettings = {in.position, in.end - in.position};
            break;
        }
        case kDefineScalingGrid: {
            SCharacter* character = content->findCharacter(in.getUI16());
            if (character != nullptr && in.end >= in.position)
                character->scalingGrid = {in.position, in.end - in.position};
            break;
        }
        case kDefineSprite:
            if (SCharacter* sprite = define(SCharacter::kSprite)) {
                sprite->frameCount = in.getUI16();
                setCharacterData(sprite);
            }
            break;
        case kDefineVideoStream:
            if (SCharacter* video = define(SCharacter::kVideoStream)) {
                video->frameCount = in.getUI16();
                const int32_t width = in.getUI16();
                const int32_t height = in.getUI16();
                video->bounds = SRECT{0, width * 20, 0, height * 20};
                video->edgeBounds = video->bounds;
                video->videoDeblocking = uint8_t(in.getUI8() & ~1u);
                video->videoCodec = in.getUI8();
                if (video->frameCount > 0) {
                    video->videoFrames = static_cast<SCharacter::DataRange*>(
                        TXgc::systemMalloc(size_t(video->frameCount) * sizeof(SCharacter::DataRange),
                                           TXgc::kSystemMallocZero | TXgc::kSystemMallocCanFail));
                    if (video->videoFrames == nullptr)
                        content->removeCharacter(video->id(), true);
                }
            }
            break;
        case kDefineSound:
        case kInternalSound:
            // The format byte, the sample count and the sound's data: the
            // sound's users read them from the content's bytes. The tag
            // code stays with the character: 1022 marks the sounds the
            // player defines itself (a Sound's loaded file). A sound of a
            // format no decoder takes is no character.
            if (SCharacter* sound = define(SCharacter::kSound)) {
                const int32_t start = in.position;
                const uint8_t format = in.getUI8();
                in.getUI32();
                // A header cut off by the tag's end spoils the content.
                if (in.position > in.end)
                    in.overrun = 1;
                if (in.overrun)
                    break;
                if (!isDefinableSoundFormat(format)) {
                    content->removeCharacter(sound->id(), true);
                    break;
                }
                in.position = start;
                setCharacterData(sound);
            }
            break;
        case kDefineBinaryData:
            if (SCharacter* binary = define(SCharacter::kBinaryData)) {
                in.skipBytes(4);
                setCharacterData(binary);
            }
            break;
        case kDefineFont2:
        case kDefineFont3:
            defineFont2(in);
            break;
        case kDefineFont:
            defineFont(in);
            break;
        case kDefineFont4:
            defineFont4(in);
            break;
        case kDefineFontInfo:
        case kDefineFontInfo2:
            defineFontInfo(in);
            break;
        case kDefineFontAlignZones:
            defineFontAlignZones(in);
            break;
        case kExportAssets:
            exportAssets();
            break;
        case kScriptLimits:
            readScriptLimits();
            break;
        case kDefineSceneAndFrameLabelData:
            readSceneData();
            break;
        case kPlaceBitmap:
            placeBitmap();
            break;
        default:
            // Alignment zones, imports, the debugger and telemetry
            // tags and the reserved codes are consumed here; their
            // handlers come with fonts and imports.
            break;
    }
}

void ScriptThread::runControlTag(int code) {
    SwfStreamParser& in = m_parser;
    switch (code) {
        case kShowFrame:
            showFrame();
            break;
        case kFrameLabel:
            m_currentLabel = in.getStringPtr();
            break;
        case kVideoFrame: {
            SCharacter* video = m_scriptPlayer->findCharacter(in.getUI16());
            if (video == nullptr || video->kind() != SCharacter::kVideoStream || video->frameCount <= 0 ||
                video->videoFrames == nullptr)
                break;
            const uint16_t number = in.getUI16();
            if (in.end < in.position) {
                in.overrun = 1;
                break;
            }
            video->videoFrames[number % video->frameCount] = {in.position, in.end - in.position};
            break;
        }
        case kDoAbc:
        case kSymbolClass:
        case kDoAbc2:
            notePendingScriptTag();
            break;
        case kPlaceObject:
            placeObject();
            break;
        case kPlaceObject2:
            placeObject2(2);
            break;
        case kPlaceObject3:
            placeObject2(3);
            break;
        case kPlaceObject4:
            placeObject2(4);
            break;
        case kRemoveObject:
        case kRemoveObject2:
            removeObject(code);
            break;
        case kSetTabIndex:
            setTabIndex();
            break;
        case kStartSound:
            // Frames replayed by a seek start no sounds, nor do those whose
            // stream's feeder starts them.
            if (!isSeeking() && !streamSoundPlays())
                startSound();
            break;
        case kStartSound2:
            if (!isSeeking() && !streamSoundPlays())
                startSound2();
            break;
        case kSoundStreamHead:
        case kSoundStreamHead2:
            soundStreamHead();
            break;
        case kSoundStreamBlock:
            soundStreamBlock();
            break;
        case kDoAction:
            queueDoAction();
            break;
        case kDoInitAction:
            doInitAction();
            break;
        default:
            // The background colour and the rest come with their subsystems.
            break;
    }
}
