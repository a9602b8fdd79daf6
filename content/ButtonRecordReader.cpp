#include "content/ButtonRecordReader.h"

#include <algorithm>

#include "content/SCharacter.h"
#include "content/ScriptPlayer.h"
#include "content/parsing/SwfStreamParser.h"
#include "content/SwfTagCodes.h"

namespace {

// Fixed sizes of the filter records by id; the gradient and convolution
// filters carry counts.
constexpr int32_t kDropShadowBytes = 23;
constexpr int32_t kBlurBytes = 9;
constexpr int32_t kGlowBytes = 15;
constexpr int32_t kBevelBytes = 27;
constexpr int32_t kGradientTailBytes = 19;
constexpr int32_t kColorMatrixBytes = 80;
// SWF 8 added filters and blend modes to button records.
constexpr int kFilterVersion = 8;

}  // namespace

PlaceInfo placeInfoOf(const ButtonRecord& record, SCharacter* character, int32_t buttonDepth) {
    PlaceInfo info;
    info.flags = PlaceInfo::kHasCharacter | PlaceInfo::kHasMatrix | PlaceInfo::kHasColorTransform;
    info.character = character;
    info.depth = buttonDepth + record.depth;
    info.matrix = record.matrix;
    info.colorTransform = record.colorTransform;
    info.blendMode = record.blendMode;
    return info;
}

bool skipFilterList(SwfStreamParser& stream) {
    const int count = stream.getUI8();
    for (int i = 0; i < count && !stream.overrun; i++) {
        switch (stream.getUI8()) {
            case 0:
                stream.skipBytes(kDropShadowBytes);
                break;
            case 1:
                stream.skipBytes(kBlurBytes);
                break;
            case 2:
                stream.skipBytes(kGlowBytes);
                break;
            case 3:
                stream.skipBytes(kBevelBytes);
                break;
            case 4:
            case 7:
                stream.skipBytes(5 * int32_t(stream.getUI8()) + kGradientTailBytes);
                break;
            case 5: {
                const int32_t columns = stream.getUI8();
                const int32_t rows = stream.getUI8();
                stream.skipBytes(8 + 4 * columns * rows + 5);
                break;
            }
            case 6:
                stream.skipBytes(kColorMatrixBytes);
                break;
            default:
                stream.overrun = 1;
                return false;
        }
    }
    return !stream.overrun;
}

ButtonRecordReader::ButtonRecordReader(const SCharacter& button, int swfVersion)
    : m_stream(new SwfStreamParser),
      m_button(button),
      m_button2(button.tagCode() == SwfTag::kDefineButton2),
      m_swfVersion(swfVersion) {
    if (button.movie() == nullptr) {
        m_stream->overrun = 1;
        return;
    }
    const SwfStreamParser& source = button.movie()->parser();
    const int64_t end =
        std::min<int64_t>(int64_t(button.dataPosition()) + button.dataLength(), source.bufferLength());
    m_stream->attachShared(source, button.dataPosition(), int32_t(std::max<int64_t>(end, 0)));
    m_stream->position = button.dataPosition();
    m_stream->end = int32_t(std::max<int64_t>(end, 0));
    if (m_button2)
        m_stream->skipBytes(2);  // the offset of the actions
    // The colour transforms of DefineButtonCxform, one per record.
    m_cxformPosition = button.buttonCxform.length > 0 ? button.buttonCxform.position : 0;
}

ButtonRecordReader::~ButtonRecordReader() {
    delete m_stream;
}

int32_t ButtonRecordReader::position() const {
    return m_stream->position;
}

ButtonRecordReader::Result ButtonRecordReader::next(ButtonRecord& out) {
    SwfStreamParser& in = *m_stream;
    if (in.overrun || in.position >= in.end)
        return kTruncated;
    out = ButtonRecord{};
    out.flags = in.getUI8();
    if (out.flags == 0)
        return in.overrun ? kTruncated : kEnd;
    out.characterId = in.getUI16();
    out.depth = in.getUI16();
    in.getMatrixChecked(out.matrix);
    if (m_button2) {
        in.getColorTransformChecked(out.colorTransform, true);
    } else if (m_cxformPosition > 0) {
        // The separate transforms lie in the same buffer, in record order.
        const int32_t saved = in.position, savedEnd = in.end;
        in.position = m_cxformPosition;
        in.end = m_button.buttonCxform.position + m_button.buttonCxform.length;
        in.getColorTransformChecked(out.colorTransform, false);
        m_cxformPosition = in.position;
        in.position = saved;
        in.end = savedEnd;
    }
    if (m_button2 && m_swfVersion >= kFilterVersion) {
        if (out.flags & ButtonRecord::kHasFilters) {
            out.filtersPosition = in.position;
            skipFilterList(in);
            out.filtersLength = in.position - out.filtersPosition;
        }
        if (out.flags & ButtonRecord::kHasBlendMode)
            out.blendMode = in.getUI8();
    }
    if (in.overrun || in.position > in.end)
        return kTruncated;
    return kRecord;
}

namespace {

// A condition record: its size (the offset of the next, 0 for the last)
// and its condition word, then its actions.
constexpr int32_t kConditionHeaderBytes = 4;
// DefineButton's actions run on a release over the button (transition 3).
constexpr uint16_t kReleaseCondition = 1 << 3;

}  // namespace

ButtonActionReader::ButtonActionReader(const SCharacter& button)
    : m_button2(button.tagCode() == SwfTag::kDefineButton2) {
    ScriptPlayer* content = button.movie();
    if (content == nullptr || button.dataLength() <= 0) {
        m_done = true;
        return;
    }
    const int64_t end = std::min<int64_t>(int64_t(button.dataPosition()) + button.dataLength(),
                                          content->parser().bufferLength());
    m_end = int32_t(std::max<int64_t>(end, 0));
    if (m_button2) {
        m_data = content->parser().data();
        m_position = button.dataPosition();
        // The offset of the first condition record, from its own field.
        const bool hasOffset = m_end - m_position >= 2;
        const int32_t offset = hasOffset ? m_data[m_position] | m_data[m_position + 1] << 8 : 0;
        m_done = offset == 0;
        m_position += offset;
        return;
    }
    // The records first; DefineButton's actions follow their terminating 0.
    ButtonRecordReader records(button, content->cachedSwfVersion());
    ButtonRecord record;
    ButtonRecordReader::Result result;
    while ((result = records.next(record)) == ButtonRecordReader::kRecord) {
    }
    m_done = result != ButtonRecordReader::kEnd;
    m_position = records.position();
}

bool ButtonActionReader::next(ButtonActionList& out) {
    if (m_done || m_position >= m_end)
        return false;
    if (!m_button2) {
        m_done = true;
        out = {kReleaseCondition, m_position, m_end - m_position};
        return true;
    }
    if (m_end - m_position < kConditionHeaderBytes) {
        m_done = true;
        return false;
    }
    const uint8_t* header = m_data + m_position;
    const int32_t size = header[0] | header[1] << 8;
    out.conditions = uint16_t(header[2] | header[3] << 8);
    out.position = m_position + kConditionHeaderBytes;
    if (size == 0) {
        m_done = true;
        out.length = m_end - out.position;
        return true;
    }
    if (size < kConditionHeaderBytes || size > m_end - m_position) {
        m_done = true;
        return false;
    }
    out.length = size - kConditionHeaderBytes;
    m_position += size;
    return true;
}

ClipActionReader::ClipActionReader(const uint8_t* data, int32_t start, int32_t end, int swfVersion)
    : m_data(data), m_position(start), m_end(data != nullptr ? end : start), m_wideEvents(swfVersion >= 6) {}

bool ClipActionReader::next(uint32_t& events, ButtonActionList& out) {
    const int32_t eventBytes = m_wideEvents ? 4 : 2;
    if (m_formatError || m_position < 0 || m_end - m_position < eventBytes)
        return false;
    const uint8_t* at = m_data + m_position;
    events = uint32_t(at[0]) | uint32_t(at[1]) << 8;
    if (m_wideEvents)
        events |= uint32_t(at[2]) << 16 | uint32_t(at[3]) << 24;
    if (events == 0)
        return false;
    if (m_end - m_position - eventBytes < 4) {
        m_formatError = true;
        return false;
    }
    at += eventBytes;
    const uint32_t size =
        uint32_t(at[0]) | uint32_t(at[1]) << 8 | uint32_t(at[2]) << 16 | uint32_t(at[3]) << 24;
    const int32_t body = m_position + eventBytes + 4;
    // A key-press record names its key before its actions, inside its size.
    const bool keyPress = (events & kKeyPressEvent) != 0;
    if (size > uint32_t(m_end - body) || (keyPress && size == 0)) {
        m_formatError = true;
        return false;
    }
    const int32_t key = keyPress ? 1 : 0;
    m_keyCode = keyPress ? m_data[body] : -1;
    out.conditions = 0;
    out.position = body + key;
    out.length = int32_t(size) - key;
    m_position = body + int32_t(size);
    return true;
}
