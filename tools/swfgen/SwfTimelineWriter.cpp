#include "tools/swfgen/SwfTimelineWriter.h"

#include "content/SwfTagCodes.h"
#include "tools/swfgen/SwfDisplayTags.h"

namespace SwfGen {

void SwfTimelineWriter::tag(uint32_t code, const SwfBuffer& body, TagHeaderForm form) {
    writeTag(m_tags, code, body, form);
}

void SwfTimelineWriter::define(uint16_t id) {
    m_ids.insert(id);
}

void SwfTimelineWriter::showFrame() {
    tag(SwfTag::kShowFrame, SwfBuffer());
}

void SwfTimelineWriter::end() {
    tag(SwfTag::kEnd, SwfBuffer());
}

void SwfTimelineWriter::frameLabel(const std::string& name) {
    SwfBuffer body;
    body.string(name);
    tag(SwfTag::kFrameLabel, body);
}

void SwfTimelineWriter::scenesAndLabels(const std::vector<std::pair<uint32_t, std::string>>& scenes,
                                        const std::vector<std::pair<uint32_t, std::string>>& labels) {
    SwfBuffer body;
    for (const auto* list : {&scenes, &labels}) {
        body.encodedU32(uint32_t(list->size()));
        for (const auto& [frame, name] : *list) {
            body.encodedU32(frame);
            body.string(name);
        }
    }
    tag(SwfTag::kDefineSceneAndFrameLabelData, body);
}

void SwfTimelineWriter::fileAttributes(uint32_t flags) {
    SwfBuffer body;
    body.ui32(flags);
    tag(SwfTag::kFileAttributes, body);
}

void SwfTimelineWriter::scriptLimits(uint16_t recursionDepth, uint16_t timeoutSeconds) {
    SwfBuffer body;
    body.ui16(recursionDepth);
    body.ui16(timeoutSeconds);
    tag(SwfTag::kScriptLimits, body);
}

void SwfTimelineWriter::doAbc(const std::vector<uint8_t>& block) {
    SwfBuffer body;
    body.append(block);
    tag(SwfTag::kDoAbc, body);
}

void SwfTimelineWriter::doAbc2(uint32_t flags, const std::string& name, const std::vector<uint8_t>& block) {
    SwfBuffer body;
    body.ui32(flags);
    body.string(name);
    body.append(block);
    tag(SwfTag::kDoAbc2, body);
}

void SwfTimelineWriter::symbolClass(const std::vector<std::pair<uint16_t, std::string>>& entries) {
    SwfBuffer body;
    body.ui16(uint32_t(entries.size()));
    for (const auto& [id, name] : entries) {
        // The loader would take an unknown id for the document class.
        if (id != 0 && m_ids.count(id) == 0)
            throw SwfWriteError("SymbolClass names character " + std::to_string(id) +
                                ", which is not defined");
        body.ui16(id);
        body.string(name);
    }
    tag(SwfTag::kSymbolClass, body);
}

void SwfTimelineWriter::defineShape(uint16_t id, const SRECT& bounds) {
    SwfBuffer body;
    body.ui16(id);
    body.rect(bounds);
    body.ui8(0);      // fill styles
    body.ui8(0);      // line styles
    body.ui8(0);      // fill and line index bits
    body.bits(0, 6);  // end of shape
    define(id);
    tag(SwfTag::kDefineShape, body);
}

void SwfTimelineWriter::defineBinaryData(uint16_t id, const std::vector<uint8_t>& data) {
    SwfBuffer body;
    body.ui16(id);
    body.ui32(0);
    body.append(data);
    define(id);
    tag(SwfTag::kDefineBinaryData, body);
}

void SwfTimelineWriter::defineSound(uint16_t id, uint8_t format, uint32_t sampleCount,
                                    const std::vector<uint8_t>& data) {
    SwfBuffer body;
    body.ui16(id);
    body.ui8(format);
    body.ui32(sampleCount);
    body.append(data);
    define(id);
    tag(SwfTag::kDefineSound, body);
}

void SwfTimelineWriter::defineBits(uint16_t id, const std::vector<uint8_t>& data, TagHeaderForm form) {
    SwfBuffer body;
    body.ui16(id);
    body.append(data);
    define(id);
    tag(SwfTag::kDefineBitsLossless, body, form);
}

void SwfTimelineWriter::defineSprite(uint16_t id, uint16_t frameCount, const SwfTimelineWriter& timeline) {
    SwfBuffer body;
    body.ui16(id);
    body.ui16(frameCount);
    body.append(timeline.tags());
    define(id);
    tag(SwfTag::kDefineSprite, body);
}

void SwfTimelineWriter::defineVideoStream(uint16_t id, uint16_t frames, uint16_t width, uint16_t height,
                                          uint8_t codec) {
    SwfBuffer body;
    body.ui16(id);
    body.ui16(frames);
    body.ui16(width);
    body.ui16(height);
    body.ui8(0);  // deblocking and smoothing
    body.ui8(codec);
    define(id);
    tag(SwfTag::kDefineVideoStream, body);
}

void SwfTimelineWriter::videoFrame(uint16_t id, uint16_t frame, const std::vector<uint8_t>& data) {
    SwfBuffer body;
    body.ui16(id);
    body.ui16(frame);
    body.append(data);
    tag(SwfTag::kVideoFrame, body);
}

void SwfTimelineWriter::freeCharacter(uint16_t id) {
    SwfBuffer body;
    body.ui16(id);
    tag(SwfTag::kFreeCharacter, body);
}

void SwfTimelineWriter::defineTag(uint16_t id, uint32_t code, const SwfBuffer& body) {
    define(id);
    tag(code, body);
}

void SwfTimelineWriter::placeObject2(const PlaceRecord& place) {
    tag(SwfTag::kPlaceObject2, placeObject2Body(place));
}

void SwfTimelineWriter::setBackgroundColor(uint32_t argb) {
    SwfBuffer body;
    body.rgb(argb);
    tag(SwfTag::kSetBackgroundColor, body);
}

}  // namespace SwfGen
