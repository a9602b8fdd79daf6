#include "tools/swfgen/content/RootSwfBuilder.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "content/SwfTagCodes.h"
#include "tools/swfgen/SwfAdpcmEncoder.h"
#include "tools/swfgen/SwfDisplayTags.h"
#include "tools/swfgen/SwfFileWriter.h"
#include "tools/swfgen/SwfTimelineWriter.h"

namespace SwfGen::content {

namespace {

constexpr int32_t kTwips = 20;
constexpr uint32_t kActionScript3 = 0x08;  // FileAttributes
constexpr uint8_t kSwfVersion = 23;
constexpr int32_t kToneRate = 22050;
constexpr uint32_t kRateCode22050 = 2;
constexpr uint32_t kRateCode44100 = 3;
constexpr uint8_t kCodecAdpcm = 1 << 4;
constexpr uint8_t kCodecMp3 = 2 << 4;
constexpr uint8_t k16Bit = 2;
constexpr int32_t kButtonRadius = 12;
// Character ids of the pieces start above the fonts'.
constexpr uint16_t kFirstPieceId = 16;

class Builder {
public:
    Builder(const ContentSource& source, const RootSwfInputs& inputs) : m_source(source), m_inputs(inputs) {}

    std::vector<uint8_t> build() {
        m_root.fileAttributes(kActionScript3);
        m_root.setBackgroundColor(m_source.stage.background);
        for (const auto& [name, font] : m_inputs.fonts) {
            SwfBuffer body;
            body.append(font.body);
            m_root.defineTag(font.id, font.code, body);
        }
        std::vector<std::pair<uint16_t, std::string>> classes;
        for (const ClipPiece& symbol : m_source.symbols)
            classes.emplace_back(defineClip(symbol), symbol.name);
        for (const SoundSource& sound : m_source.sounds)
            classes.emplace_back(defineSound(sound), sound.className);
        for (const std::vector<uint8_t>& stub : m_inputs.abcStubs)
            m_root.doAbc(stub);
        if (!m_source.documentClass.empty())
            classes.emplace_back(0, m_source.documentClass);
        m_root.symbolClass(classes);
        m_root.showFrame();
        m_root.end();

        SwfHeader header;
        header.version = kSwfVersion;
        header.frameSize = SRECT{0, m_source.stage.width * kTwips, 0, m_source.stage.height * kTwips};
        header.frameRate = uint16_t(m_source.stage.rate << 8);
        header.frameCount = 1;
        return writeSwfFile(header, m_root.tags(), SwfCompression::Zlib);
    }

private:
    uint16_t nextId() {
        if (m_nextId == 0xFFFF)
            throw SourceError("the content has more characters than a SWF holds");
        return m_nextId++;
    }

    uint16_t fontId(const std::string& name) const {
        const auto found = m_inputs.fonts.find(name);
        if (found == m_inputs.fonts.end())
            throw SourceError("no font named '" + name + "' was given");
        return found->second.id;
    }

    static uint8_t alignOf(const std::string& align) {
        if (align == "left")
            return uint8_t(TextAlign::Left);
        if (align == "center")
            return uint8_t(TextAlign::Center);
        if (align == "right")
            return uint8_t(TextAlign::Right);
        throw SourceError("a text is aligned left, center or right, not '" + align + "'");
    }

    uint16_t defineRect(int32_t width, int32_t height, uint32_t color, int32_t radius, int32_t lineWidth,
                        uint32_t lineColor) {
        RoundRect rect;
        rect.bounds = SRECT{0, width * kTwips, 0, height * kTwips};
        rect.fill = color;
        rect.radius = radius * kTwips;
        rect.lineWidth = uint16_t(lineWidth * kTwips);
        rect.lineColor = lineColor;
        const uint16_t id = nextId();
        m_root.defineTag(id, SwfTag::kDefineShape3, roundRectShapeBody(id, rect));
        return id;
    }

    uint16_t defineText(int32_t width, int32_t height, const std::string& font, int32_t size, uint32_t color,
                        const std::string& align, const std::string& text) {
        EditTextDefinition field;
        field.bounds = SRECT{0, width * kTwips, 0, height * kTwips};
        field.fontId = fontId(font);
        field.height = uint16_t(size * kTwips);
        field.color = color;
        field.align = TextAlign(alignOf(align));
        field.text = text;
        const uint16_t id = nextId();
        m_root.defineTag(id, SwfTag::kDefineEditText, editTextBody(id, field));
        return id;
    }

    uint16_t defineButton(const ButtonPiece& button) {
        const uint16_t face = defineRect(button.width, button.height, button.color, kButtonRadius, 0, 0);
        // The label's line box, centred in the face.
        const int32_t lineHeight = button.size * 5 / 4;
        const uint16_t label = defineText(button.width, lineHeight, button.font, button.size,
                                          button.textColor, "center", button.label);
        const uint16_t id = nextId();
        const std::vector<ButtonRecord> records = {
            ButtonRecord{kButtonUp | kButtonOver | kButtonDown | kButtonHit, face, 1, 0, 0},
            ButtonRecord{kButtonUp | kButtonOver | kButtonDown, label, 2, 0,
                         (button.height - lineHeight) / 2 * kTwips}};
        m_root.defineTag(id, SwfTag::kDefineButton2, button2Body(id, records));
        return id;
    }

    // The clip's pieces first, then the sprite that places them.
    uint16_t defineClip(const ClipPiece& clip) {
        SwfTimelineWriter timeline;
        uint16_t depth = 1;
        for (const Piece& piece : clip.pieces) {
            PlaceRecord place;
            place.depth = depth++;
            switch (piece.kind) {
                case Piece::Kind::Rect: {
                    const RectPiece& r = piece.rect;
                    place.characterId =
                        defineRect(r.width, r.height, r.color, r.radius, r.lineWidth, r.lineColor);
                    place.x = r.x * kTwips;
                    place.y = r.y * kTwips;
                    break;
                }
                case Piece::Kind::Text: {
                    const TextPiece& t = piece.text;
                    place.characterId =
                        defineText(t.width, t.height, t.font, t.size, t.color, t.align, t.text);
                    place.x = t.x * kTwips;
                    place.y = t.y * kTwips;
                    place.name = t.name;
                    break;
                }
                case Piece::Kind::Button:
                    place.characterId = defineButton(piece.button);
                    place.x = piece.button.x * kTwips;
                    place.y = piece.button.y * kTwips;
                    place.name = piece.button.name;
                    break;
                case Piece::Kind::Clip:
                    place.characterId = defineClip(piece.clip.front());
                    place.x = piece.clip.front().x * kTwips;
                    place.y = piece.clip.front().y * kTwips;
                    place.name = piece.clip.front().name;
                    break;
            }
            timeline.placeObject2(place);
        }
        timeline.showFrame();
        timeline.end();
        const uint16_t id = nextId();
        m_root.defineSprite(id, 1, timeline);
        return id;
    }

    uint16_t defineSound(const SoundSource& sound) {
        const uint16_t id = nextId();
        if (sound.kind == SoundSource::Kind::Tone) {
            const std::vector<int16_t> samples = sweptTone(sound.fromHz, sound.toHz, sound.seconds);
            m_root.defineSound(id, kCodecAdpcm | (kRateCode22050 << 2) | k16Bit, uint32_t(samples.size()),
                               encodeAdpcm(samples));
            return id;
        }
        const auto found = m_inputs.mp3.find(sound.key);
        if (found == m_inputs.mp3.end())
            throw SourceError("no MP3 stream named '" + sound.key + "' was given");
        const Mp3Stream& mp3 = found->second;
        uint32_t rateCode = 0;
        if (mp3.sampleRate == 22050)
            rateCode = kRateCode22050;
        else if (mp3.sampleRate == 44100)
            rateCode = kRateCode44100;
        else
            throw SourceError("the MP3 stream '" + sound.key + "' is neither 22050 nor 44100 Hz");
        // The sound's data opens with its seek samples (none).
        std::vector<uint8_t> data(2 + mp3.frames.size(), 0);
        std::copy(mp3.frames.begin(), mp3.frames.end(), data.begin() + 2);
        m_root.defineSound(id, uint8_t(kCodecMp3 | (rateCode << 2) | k16Bit | (mp3.channels == 2 ? 1 : 0)),
                           mp3.sampleCount, data);
        return id;
    }

    const ContentSource& m_source;
    const RootSwfInputs& m_inputs;
    SwfTimelineWriter m_root;
    uint16_t m_nextId = kFirstPieceId;
};

}  // namespace

std::vector<uint8_t> buildRootSwf(const ContentSource& source, const RootSwfInputs& inputs) {
    return Builder(source, inputs).build();
}

std::vector<int16_t> sweptTone(double fromHz, double toHz, double seconds) {
    const size_t count = size_t(seconds * kToneRate);
    const double attack = 0.005 * kToneRate;
    std::vector<int16_t> samples(count);
    double phase = 0;
    for (size_t i = 0; i < count; i++) {
        const double t = double(i) / double(count);
        phase += 2 * M_PI * (fromHz + (toHz - fromHz) * t) / kToneRate;
        const double envelope = std::min(1.0, double(i) / attack) * std::pow(1.0 - t, 2.0);
        samples[i] = int16_t(std::lround(12000.0 * envelope * std::sin(phase)));
    }
    return samples;
}

}  // namespace SwfGen::content
