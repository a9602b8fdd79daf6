// DisplayObject's numeric, scale, flag and name properties over its node.
// A 2D object goes through the player's legacy node properties; the 3D
// branch (z, the axis rotations, scaleZ once written) is not built yet.
#include <cmath>
#include <string>

#include "display/DisplayObject.h"
#include "display/SObject.h"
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

bool makesThreeDimensional(int32_t id) {
    return id >= kPropertyZ && id <= kPropertyZScale;
}

}  // namespace

double DisplayObject::getNumericProperty(int32_t id) {
    SObject* node = m_node;
    if (node == nullptr)
        return 0;
    return playerCore()->player()->getNodeProperty(node, id);
}

void DisplayObject::setNumericProperty(int32_t id, double value) {
    SObject* node = m_node;
    if (node == nullptr)
        return;
    if (makesThreeDimensional(id))
        PlayerToplevel::of(this)->throwError(Nerith::kErrorNotImplemented,
                                             PlayerToplevel::of(this)->errorArg("3D display objects"));
    playerCore()->player()->setNodeProperty(node, id, value);
}

double DisplayObject::getScaleOrAlpha(int32_t id) {
    SObject* node = m_node;
    if (node == nullptr)
        return 0;
    if (id == kPropertyZScale)
        return 1.0;
    return playerCore()->player()->getNodeProperty(node, id) / 100.0;
}

void DisplayObject::setScaleOrAlpha(int32_t id, double value) {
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
