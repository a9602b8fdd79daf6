// SwfTimelineWriter: the tags of a timeline as the loader reads them:
// frames, labels and scenes, the script tags (FileAttributes, DoABC and
// DoABC2 with a block's stub, SymbolClass, ScriptLimits) and the simple
// definition tags. It remembers the ids it defined and refuses a
// SymbolClass entry for an id it has not (0, the document class, aside).
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "display/geometry/Rect.h"
#include "tools/swfgen/SwfBuffer.h"

namespace SwfGen {

struct PlaceRecord;

class SwfTimelineWriter {
public:
    const SwfBuffer& tags() const { return m_tags; }

    void showFrame();
    void end();
    void frameLabel(const std::string& name);
    // DefineSceneAndFrameLabelData: {first frame, name} and {frame, name}.
    void scenesAndLabels(const std::vector<std::pair<uint32_t, std::string>>& scenes,
                         const std::vector<std::pair<uint32_t, std::string>>& labels);

    void fileAttributes(uint32_t flags);
    void scriptLimits(uint16_t recursionDepth, uint16_t timeoutSeconds);
    void doAbc(const std::vector<uint8_t>& body);
    void doAbc2(uint32_t flags, const std::string& name, const std::vector<uint8_t>& body);
    void symbolClass(const std::vector<std::pair<uint16_t, std::string>>& entries);

    // A shape with no edges inside the bounds.
    void defineShape(uint16_t id, const SRECT& bounds);
    void defineBinaryData(uint16_t id, const std::vector<uint8_t>& data);
    // DefineSound: the format byte (codec, rate, sample size, channels), the
    // sample count and the sound's data as given.
    void defineSound(uint16_t id, uint8_t format, uint32_t sampleCount, const std::vector<uint8_t>& data);
    // DefineBitsLossless with the given (unchecked) pixel bytes.
    void defineBits(uint16_t id, const std::vector<uint8_t>& data, TagHeaderForm form = TagHeaderForm::Long);
    void defineSprite(uint16_t id, uint16_t frameCount, const SwfTimelineWriter& timeline);
    void defineVideoStream(uint16_t id, uint16_t frames, uint16_t width, uint16_t height, uint8_t codec = 2);
    void videoFrame(uint16_t id, uint16_t frame, const std::vector<uint8_t>& data);
    void freeCharacter(uint16_t id);
    // Any definition tag whose body starts with its id (SwfDisplayTags.h).
    void defineTag(uint16_t id, uint32_t code, const SwfBuffer& body);
    void placeObject2(const PlaceRecord& place);
    void setBackgroundColor(uint32_t argb);
    // Any tag.
    void tag(uint32_t code, const SwfBuffer& body, TagHeaderForm form = TagHeaderForm::Automatic);

private:
    void define(uint16_t id);

    SwfBuffer m_tags;
    std::set<uint16_t> m_ids;
};

}  // namespace SwfGen
