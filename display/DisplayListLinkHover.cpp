// The pointer's hyperlink hover for the styled text fields of a stage.
#include <cmath>

#include "display/DisplayList.h"
#include "display/SObject.h"
#include "text/field/RichEdit.h"

namespace {

// Parents after their children, as a field's own node needs no order.
template <class Visit>
void visitFields(SObject* node, const Visit& visit) {
    for (SObject* child = node->firstChild(); child != nullptr; child = child->nextSibling())
        visitFields(child, visit);
    if (RichEdit* field = node->editText())
        visit(node, field);
}

}  // namespace

void DisplayList::noteStyledFieldsMayHaveChanged() {
    // Dropped now rather than at the next pointer event, which may never
    // come: a field that left must not stay alive with everything it holds.
    m_styledFields.clear();
    m_styledFieldsKnown = false;
}

void DisplayList::updateLinkHover(SPOINT stagePoint, bool buttonDown) {
    if (m_root == nullptr)
        return;
    // A field joins or leaves the stage, or takes a style sheet on it, only
    // through what marks the list unknown: a stage without styled fields
    // costs nothing per move, and one with them costs its styled fields,
    // not its tree.
    if (!m_styledFieldsKnown) {
        m_styledFields.clear();
        visitFields(m_root, [this](SObject* node, RichEdit* field) {
            if (field->hasStyleSheet())
                m_styledFields.add(node);
        });
        m_styledFieldsKnown = true;
    }
    for (uint32_t i = 0; i < m_styledFields.length(); i++) {
        SObject* node = m_styledFields.get(i);
        RichEdit* field = node->editText();
        if (field == nullptr || !field->hasStyleSheet())
            continue;
        // Every styled field hears every move: the one the pointer left
        // must give its link's formats back.
        float x = float(stagePoint.x);
        float y = float(stagePoint.y);
        node->globalToLocal(x, y);
        field->updateLinkHover(int32_t(std::lround(x)), int32_t(std::lround(y)), buttonDown);
    }
}
