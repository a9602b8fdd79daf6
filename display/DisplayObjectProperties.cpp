// DisplayObject's numeric, scale, flag and name properties over its node.
// A 2D object goes through the player's legacy node properties; a 3D one
// (made so by writing z or an axis rotation) reads and writes its 3D
// record, and an attached Matrix3D follows every change.
#include <cmath>
#include <string>

#include "display/Camera3DSpace.h"
#include "display/DisplayObject.h"
#include "content/SCharacter.h"
#include "display/SObject.h"
#include "display/geom/Matrix3DObject.h"
#include "display/geometry/FixedPoint.h"
#include "display/geometry/Rect.h"
#include "display/geometry/Transform3DRecord.h"
#include "legacy/DisplayPropertyIndex.h"
#include "player/CorePlayer.h"
#include "player/script/PlayerAvmCore.h"
#include "player/script/PlayerToplevel.h"
#include "vm/core/AvmCore.h"
#include "vm/errors/ErrorIds.h"
#include "vm/objects/BuiltinClassTable.h"
#include "vm/strings/StringText.h"

namespace PlayerScript {

namespace {

constexpr int32_t kErrorTimelineName = 2078;

// Writing z or an axis rotation makes an object 3D.
bool makesThreeDimensional(int32_t id) {
    return id >= kPropertyZ && id <= kPropertyRotationZ;
}

// The translation axis (0, 1, 2) of x, y and z, else -1.
int translationAxis(int32_t id) {
    return id == kPropertyX ? 0 : id == kPropertyY ? 1 : id == kPropertyZ ? 2 : -1;
}

// The rotation axis of rotationX, rotationY, rotationZ and rotation (about
// z), else -1.
int rotationAxis(int32_t id) {
    switch (id) {
        case kPropertyRotationX:
            return 0;
        case kPropertyRotationY:
            return 1;
        case kPropertyRotationZ:
        case kPropertyRotation:
            return 2;
        default:
            return -1;
    }
}

// The scale axis of scaleX, scaleY and scaleZ, else -1.
int scaleAxis(int32_t id) {
    return id == kPropertyXScale ? 0 : id == kPropertyYScale ? 1 : id == kPropertyZScale ? 2 : -1;
}

// The node's 3D record, the node made 3D first when asked; marks it
// changed and script-placed.
Transform3DRecord* threeDimensional(SObject* node, bool create) {
    if (node->transform3D() == nullptr && !create)
        return nullptr;
    Transform3DRecord& record = node->ensure3DSurface();
    node->setDirty(SObject::kNeedsRedraw);
    node->setFlag(SObject::kScriptControlled, true);
    return &record;
}

bool isTextField(const SObject* node) {
    return node->character() != nullptr && node->character()->kind() == SCharacter::kEditText;
}

// A 3D object's extent on axis 0 (x) or 1 (y) in its parent's twips: its
// subtree's bounds through its 3D matrix seen straight on (depth and
// perspective left out), as its width and height read.
int32_t flatExtent3D(const SObject& node, const Transform3DRecord& record, int axis) {
    MATRIX flat;
    straightOnMatrix3D(record.matrix, flat);
    SRECT bounds;
    node.subtreeBounds(flat, bounds, false, SObject::Bounds3D::kStraightOn);
    if (bounds.isEmpty())
        return 0;
    return axis == 0 ? bounds.xmax - bounds.xmin : bounds.ymax - bounds.ymin;
}

// An attached Matrix3D takes the record's new matrix.
void refreshAttachedMatrix(SObject* node) {
    if (Nerith::ScriptInstance* matrix = node->matrix3D())
        static_cast<Matrix3DObject*>(matrix)->pullFromDisplayObject();
}

}  // namespace

double DisplayObject::getNumericProperty(int32_t id) {
    SObject* node = m_node;
    if (node == nullptr)
        return 0;
    if (Transform3DRecord* record = node->transform3D()) {
        if (translationAxis(id) >= 0)
            return record->translation(translationAxis(id));
        if (rotationAxis(id) >= 0)
            return record->rotation(rotationAxis(id));
        if ((id == kPropertyWidth || id == kPropertyHeight) && !isTextField(node))
            return flatExtent3D(*node, *record, id == kPropertyWidth ? 0 : 1) / 20.0;
    }
    return playerCore()->player()->getNodeProperty(node, id);
}

void DisplayObject::setNumericProperty(int32_t id, double value) {
    SObject* node = m_node;
    if (node == nullptr)
        return;
    Transform3DRecord* record = threeDimensional(node, makesThreeDimensional(id));
    if (record == nullptr) {
        playerCore()->player()->setNodeProperty(node, id, value);
        return;
    }
    if (std::isnan(value) && (translationAxis(id) >= 0 || rotationAxis(id) >= 0 || id == kPropertyWidth ||
                              id == kPropertyHeight))
        value = 0;
    if (translationAxis(id) >= 0) {
        record->setTranslation(translationAxis(id), value);
    } else if (rotationAxis(id) >= 0) {
        record->setRotation(rotationAxis(id), value);
    } else if ((id == kPropertyWidth || id == kPropertyHeight) && !isTextField(node)) {
        // The scale of that axis becomes the size asked over the size at
        // unit scales (never exactly 0); the other scales stay.
        const int axis = id == kPropertyWidth ? 0 : 1;
        const double kept[3] = {record->scale(0), record->scale(1), record->scale(2)};
        for (int i = 0; i < 3; i++)
            record->setScale(i, 1);
        const int32_t unit = flatExtent3D(*node, *record, axis);
        for (int i = 0; i < 3; i++)
            record->setScale(i, i == axis ? (unit > 0 ? value * 20 / unit : 0) : kept[i]);
    } else {
        playerCore()->player()->setNodeProperty(node, id, value);
        return;
    }
    refreshAttachedMatrix(node);
}

double DisplayObject::getScaleOrAlpha(int32_t id) {
    SObject* node = m_node;
    if (node == nullptr)
        return 0;
    if (Transform3DRecord* record = node->transform3D(); record != nullptr && scaleAxis(id) >= 0)
        return record->scale(scaleAxis(id));
    if (id == kPropertyZScale)
        return 1.0;
    return playerCore()->player()->getNodeProperty(node, id) / 100.0;
}

void DisplayObject::setScaleOrAlpha(int32_t id, double value) {
    SObject* node = m_node;
    if (node != nullptr && node->transform3D() != nullptr && scaleAxis(id) >= 0) {
        threeDimensional(node, true)->setScale(scaleAxis(id), value);
        refreshAttachedMatrix(node);
        return;
    }
    setNumericProperty(id, value * 100.0);
}

bool DisplayObject::getFlagProperty(int32_t id) {
    SObject* node = m_node;
    return node != nullptr && playerCore()->player()->getNodeProperty(node, id) != 0;
}

void DisplayObject::setFlagProperty(int32_t id, int32_t value) {
    setNumericProperty(id, value);
}

Nerith::String* DisplayObject::get_name() {
    SObject* node = m_node;
    if (node == nullptr || node->name().empty())
        return nullptr;
    const std::string name(node->name());
    return playerCore()->internStringUTF8(name.c_str(), static_cast<int32_t>(name.size()));
}

void DisplayObject::set_name(Nerith::String* name) {
    PlayerToplevel* toplevel = PlayerToplevel::of(this);
    if (name == nullptr)
        toplevel->throwPlayerErrorOfClass(Nerith::kBuiltinClassTypeError, Nerith::kErrorNullParameter,
                                          {toplevel->errorArg("name")});
    SObject* node = m_node;
    if (node == nullptr)
        return;
    if ((m_flags & kPlacedByTimeline) != 0)
        toplevel->throwPlayerErrorOfClass(Nerith::kBuiltinClassIllegalOperationError, kErrorTimelineName);
    const Nerith::UTF8Text text(name);
    node->setName(text.c_str());
}

}  // namespace PlayerScript
