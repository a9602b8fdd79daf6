#include "content/SceneData.h"

#include "content/ScriptPlayer.h"
#include "memory/GCBase.h"
#include "memory/SystemMalloc.h"
#include "player/util/PlayerCString.h"

SceneData* SceneData::create(ScriptPlayer* content) {
    return new (TXgc::GCBase::gcOf(content), TXgc::gcFlagFinalize) SceneData();
}

SceneData::~SceneData() {
    for (int32_t i = 0; i < m_sceneCount; i++)
        TXgc::systemFree(m_scenes[i].name);
    for (int32_t i = 0; i < m_labelCount; i++)
        TXgc::systemFree(m_labels[i].name);
    TXgc::systemFree(m_scenes);
    TXgc::systemFree(m_labels);
}

bool SceneData::reserve(int32_t scenes, int32_t labels) {
    if (scenes > 0 && m_scenes == nullptr) {
        m_scenes = static_cast<Scene*>(
            TXgc::systemMalloc(size_t(scenes) * sizeof(Scene), TXgc::kSystemMallocCanFail));
        if (m_scenes == nullptr)
            return false;
    }
    if (labels > 0 && m_labels == nullptr) {
        m_labels = static_cast<Label*>(
            TXgc::systemMalloc(size_t(labels) * sizeof(Label), TXgc::kSystemMallocCanFail));
        if (m_labels == nullptr)
            return false;
    }
    return true;
}

void SceneData::addScene(int32_t firstFrame, const char* name) {
    m_scenes[m_sceneCount++] = Scene{firstFrame, 0, playerStrDup(name)};
}

void SceneData::addLabel(int32_t frame, const char* name) {
    m_labels[m_labelCount++] = Label{frame, playerStrDup(name)};
}

void SceneData::finishScenes(int32_t timelineFrames) {
    for (int32_t i = 0; i < m_sceneCount; i++) {
        const int32_t next = i + 1 < m_sceneCount ? m_scenes[i + 1].firstFrame : timelineFrames;
        m_scenes[i].frameCount = next - m_scenes[i].firstFrame;
    }
}
