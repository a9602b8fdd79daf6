// Graphics' paths and triangle meshes: the script vectors are copied into the
// drawing's path store (coordinates in twips, unrounded).
#include <vector>

#include "display/GraphicsObject.h"
#include "display/edges/DrawingCommandBuffer.h"
#include "player/script/PlayerToplevel.h"
#include "vm/errors/ErrorIds.h"
#include "vm/library/collections/VectorObject.h"
#include "vm/strings/StringText.h"

namespace PlayerScript {

namespace {

using Nerith::UTF8Text;

// The declared parameter types make the vectors of these kinds.
std::vector<double> numbersOf(Nerith::ScriptInstance* vector) {
    auto* numbers = static_cast<Nerith::DoubleVectorObject*>(vector);
    std::vector<double> values(numbers->getLength());
    for (uint32_t i = 0; i < values.size(); i++)
        values[i] = numbers->elementAt(i);
    return values;
}

std::vector<int32_t> integersOf(Nerith::ScriptInstance* vector) {
    auto* integers = static_cast<Nerith::IntVectorObject*>(vector);
    std::vector<int32_t> values(integers->getLength());
    for (uint32_t i = 0; i < values.size(); i++)
        values[i] = integers->elementAt(i);
    return values;
}

uint32_t lengthOf(Nerith::ScriptInstance* vector) {
    return vector != nullptr ? vector->getLengthValue() : 0;
}

}  // namespace

void GraphicsObject::drawPath(Nerith::ScriptInstance* commands, Nerith::ScriptInstance* data,
                              Nerith::String* winding) {
    DrawingCommandBuffer* drawing = ensureDrawing();
    if (lengthOf(commands) == 0 || lengthOf(data) == 0)
        return;
    if (lengthOf(data) % 2 != 0)
        throwInvalidParameter();
    uint8_t rule = 0;  // even-odd
    if (UTF8Text::equals(winding, "nonZero"))
        rule = 1;
    else if (winding != nullptr && !UTF8Text::equals(winding, "evenOdd"))
        PlayerToplevel::of(this)->throwArgumentErrorName(Nerith::kErrorParameterNotAcceptedValue, "winding");
    if (drawing == nullptr)
        return;
    const std::vector<int32_t> kinds = integersOf(commands);
    const std::vector<double> values = numbersOf(data);
    drawing->drawPath(reinterpret_cast<const uint32_t*>(kinds.data()), uint32_t(kinds.size()), values.data(),
                      uint32_t(values.size()), rule);
}

void GraphicsObject::drawTriangles(Nerith::ScriptInstance* vertices, Nerith::ScriptInstance* indices,
                                   Nerith::ScriptInstance* uvtData, Nerith::String* culling) {
    DrawingCommandBuffer* drawing = ensureDrawing();
    const uint32_t vertexValues = lengthOf(vertices);
    if (vertexValues == 0)
        return;
    if (indices != nullptr ? lengthOf(indices) % 3 != 0 : vertexValues % 6 != 0)
        throwInvalidParameter();
    const uint32_t vertexCount = vertexValues / 2;
    if (uvtData != nullptr && lengthOf(uvtData) != vertexCount * 2 && lengthOf(uvtData) != vertexCount * 3)
        throwInvalidParameter();
    int32_t cull = 0;
    if (UTF8Text::equals(culling, "positive"))
        cull = 1;
    else if (UTF8Text::equals(culling, "negative"))
        cull = -1;
    else if (culling != nullptr && !UTF8Text::equals(culling, "none"))
        PlayerToplevel::of(this)->throwArgumentErrorName(Nerith::kErrorParameterNotAcceptedValue, "culling");
    if (drawing == nullptr)
        return;
    const std::vector<double> points = numbersOf(vertices);
    const std::vector<int32_t> order = indices != nullptr ? integersOf(indices) : std::vector<int32_t>();
    const std::vector<double> uvt = uvtData != nullptr ? numbersOf(uvtData) : std::vector<double>();
    drawing->drawTriangles(points.data(), uint32_t(points.size()), order.data(), uint32_t(order.size()),
                           uvt.data(), uint32_t(uvt.size()), cull);
}

}  // namespace PlayerScript
