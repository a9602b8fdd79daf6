// SceneData: the scenes and frame labels a timeline's
// DefineSceneAndFrameLabelData tag declares. Names are owned copies of the
// tag's text; script objects that show them make their strings when asked.
#pragma once

#include <cstdint>

#include "memory/GCObject.h"

class ScriptPlayer;

class SceneData : public TXgc::GCObject {
public:
    struct Scene {
        int32_t firstFrame;  // 0-based
        int32_t frameCount;
        char* name;
    };
    struct Label {
        int32_t frame;  // 0-based
        char* name;
    };

    static SceneData* create(ScriptPlayer* content);
    ~SceneData() override;

    int32_t sceneCount() const { return m_sceneCount; }
    const Scene& scene(int32_t index) const { return m_scenes[index]; }
    int32_t labelCount() const { return m_labelCount; }
    const Label& label(int32_t index) const { return m_labels[index]; }

    // Make room for the counts the tag declares; false when memory runs out.
    bool reserve(int32_t scenes, int32_t labels);
    void addScene(int32_t firstFrame, const char* name);
    void addLabel(int32_t frame, const char* name);
    // Each scene's frame count is the distance to the next scene's first
    // frame; the last one's runs to the timeline's end.
    void finishScenes(int32_t timelineFrames);

private:
    SceneData() = default;

    Scene* m_scenes = nullptr;
    int32_t m_sceneCount = 0;
    Label* m_labels = nullptr;
    int32_t m_labelCount = 0;
};
