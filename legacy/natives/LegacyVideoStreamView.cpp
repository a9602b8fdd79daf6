#include "legacy/natives/LegacyVideoStreamView.h"

#include "legacy/AuxiliaryData.h"
#include "legacy/ScriptObject.h"
#include "memory/GCBase.h"
#include "net/stream/NetStreamEngine.h"
#include "player/CorePlayer.h"

namespace {

void destroyLegacyVideoStreamView(ScriptObject* video, void* nativeData) {
    delete static_cast<LegacyVideoStreamView*>(nativeData);
    video->setNativeData(nullptr);
    video->setNativeDataDestructor(nullptr);
}

}  // namespace

LegacyVideoStreamView::LegacyVideoStreamView(CorePlayer* player) : GCRoot(player->gc(), ExactRoot{}) {}

LegacyVideoStreamView* LegacyVideoStreamView::of(ScriptObject* video) {
    const AuxiliaryData* data = video != nullptr ? video->auxiliaryData() : nullptr;
    if (data == nullptr || data->nativeDataDestructor() != &destroyLegacyVideoStreamView)
        return nullptr;
    return static_cast<LegacyVideoStreamView*>(data->nativeData());
}

LegacyVideoStreamView* LegacyVideoStreamView::ensure(CorePlayer* player, ScriptObject* video) {
    if (LegacyVideoStreamView* view = of(video))
        return view;
    // Native data of another kind is never replaced.
    if (video->auxiliaryData()->nativeData() != nullptr)
        return nullptr;
    auto* view = new LegacyVideoStreamView(player);
    video->setNativeData(view);
    video->setNativeDataDestructor(&destroyLegacyVideoStreamView);
    return view;
}

LegacyVideoStreamView::~LegacyVideoStreamView() {
    m_record.node = nullptr;
    m_record.detachSource();
}

bool LegacyVideoStreamView::traceExact(TXgc::GCBase* gc, size_t cursor) {
    if (cursor != 0)
        return false;
    gc->markReachable(m_record.node);
    return false;
}

void LegacyVideoStreamView::show(NetStreamEngine& stream, SObject* node) {
    NetStreamVideoOutput* output = stream.videoOutput();
    if (output == nullptr)
        return;
    if (m_record.node != node) {
        stop();
        m_record.node = node;
    }
    m_record.attachSource(&output->sourceLink(), node, true);
}

void LegacyVideoStreamView::stop() {
    m_record.detachSource();
    m_record.node = nullptr;
}
