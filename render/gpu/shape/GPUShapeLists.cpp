#include "render/gpu/shape/GPUShapeLists.h"

namespace {

template <typename T>
void appendTo(T*& first, T*& last, std::unique_ptr<T> shape) {
    T* added = shape.release();
    (last != nullptr ? last->next : first) = added;
    last = added;
}

template <typename T>
void deleteChain(T* first) {
    while (first != nullptr) {
        T* following = first->next;
        delete first;
        first = following;
    }
}

}  // namespace

GPUShapeList::~GPUShapeList() {
    deleteChain(m_first);
}

void GPUShapeList::append(std::unique_ptr<GPUShape> shape) {
    m_byteSize += shape->memorySize();
    appendTo(m_first, m_last, std::move(shape));
}

bool GPUShapeList::draw(GLRenderInterface& ri, const GpuDrawState& state, const Scale9Grid* grid) {
    bool drawn = true;
    for (GPUShape* shape = m_first; shape != nullptr; shape = shape->next)
        drawn = shape->drawPlain(ri, state, grid) && drawn;
    return drawn;
}

GPUMorphShapeList::~GPUMorphShapeList() {
    deleteChain(m_first);
}

void GPUMorphShapeList::append(std::unique_ptr<GPUMorphShape> shape) {
    m_byteSize += shape->memorySize();
    appendTo(m_first, m_last, std::move(shape));
}

bool GPUMorphShapeList::draw(GLRenderInterface& ri, const GpuDrawState& state, const Scale9Grid* grid,
                             float ratio) {
    bool drawn = true;
    for (GPUMorphShape* shape = m_first; shape != nullptr; shape = shape->next)
        drawn = shape->draw(ri, state, grid, ratio) && drawn;
    return drawn;
}
