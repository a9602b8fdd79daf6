// DisplayObject's rendering options: the whole transform, the filter list
// and the blend mode. Filters draw through the node's cache surface.
#include <algorithm>
#include <cmath>

#include "PlayerLibraryConstants.h"
#include "display/DisplayObject.h"
#include "display/NodeCacheSurface.h"
#include "display/NodeScale9.h"
#include "display/SObject.h"
#include "display/SObjectAuxiliaryData.h"
#include "display/filters/DisplayFilter.h"
#include "display/filters/FilterList.h"
#include "display/filters/FilterObjects.h"
#include "display/filters/ShaderFilter.h"
#include "display/geom/ScriptGeometry.h"
#include "display/geom/TransformObject.h"
#include "player/script/PlayerAvmCore.h"
#include "player/script/PlayerStrings.h"
#include "player/script/PlayerToplevel.h"
#include "player/script/events/PlayerClassCheck.h"
#include "render/software/Scale9Transform.h"
#include "vm/numbers/MathUtils.h"
#include "vm/library/collections/ArrayClass.h"
#include "vm/library/collections/ArrayObject.h"
#include "vm/objects/BuiltinClassTable.h"
#include "vm/errors/ErrorIds.h"
#include "player/script/PlayerErrorIds.h"

namespace PlayerScript {

namespace {

namespace Abc = PlayerScript::PlayerLibraryAbc;


}  // namespace

Nerith::ScriptInstance* DisplayObject::get_transform() {
    PlayerToplevel* toplevel = PlayerToplevel::of(this);
    Nerith::ClassClosure* cls = toplevel->playerClass(Abc::Transform::kClassId);
    Nerith::TaggedValue argv[] = {cls->toValue(), toValue()};
    return Nerith::scriptObjectOf(cls->construct(1, argv));
}

void DisplayObject::set_transform(Nerith::ScriptInstance* transform) {
    PlayerToplevel::of(this)->checkNullParameter(transform, "transform");
    SObject* node = m_node;
    SObject* source = static_cast<TransformObject*>(transform)->node();
    if (node == nullptr || source == nullptr)
        return;
    node->setMatrix(source->matrix());
    node->setColorTransform(source->aux().colorTransform);
    TransformObject::markChanged(node);
}

Nerith::ScriptInstance* DisplayObject::get_filters() {
    PlayerToplevel* toplevel = PlayerToplevel::of(this);
    Nerith::ArrayObject* array = Nerith::ArrayClass::ofToplevel(toplevel)->newArray();
    SObject* node = m_node;
    const FilterList* list = node != nullptr ? node->filters() : nullptr;
    if (list == nullptr)
        return array;
    uint32_t index = 0;
    for (const DisplayFilter* filter = list->head(); filter != nullptr; filter = filter->nextFilter())
        array->setIndexedProperty(index++, filter->createScriptObject(toplevel)->toValue());
    return array;
}

namespace {

// A filter's copy for a display object's list. A shader filter's copy drops
// its program; the list's copy runs the one just compiled.
DisplayFilter* listCopyOf(const DisplayFilter& filter) {
    DisplayFilter* copy = filter.clone();
    if (filter.filterType() == DisplayFilter::kShader) {
        const auto& shader = static_cast<const ShaderFilter&>(filter);
        static_cast<ShaderFilter*>(copy)->setShader(shader.heldShader(), shader.program());
    }
    return copy;
}

}  // namespace

// The list is cleared first and each filter's clone appended in turn: an
// element that is no filter leaves the ones before it installed.
void DisplayObject::set_filters(Nerith::ScriptInstance* value) {
    SObject* node = m_node;
    if (node == nullptr)
        return;
    Nerith::ArrayObject* filters =
        value != nullptr ? PlayerToplevel::of(this)->asArray(value->toValue()) : nullptr;
    if (filters == nullptr && node->filters() == nullptr)
        return;
    FilterList& list = node->ensureFilters();
    list.clear();
    if (filters != nullptr) {
        PlayerToplevel* toplevel = PlayerToplevel::of(this);
        const uint32_t length = filters->getLength();
        for (uint32_t i = 0; i < length; i++) {
            const Nerith::TaggedValue element = filters->getIndexedProperty(i);
            if (!isPlayerClassInstance(playerCore(), element, Abc::BitmapFilter::kClassId))
                toplevel->throwPlayerErrorOfClass(Nerith::kBuiltinClassArgumentError,
                                                  kErrorParameterOfWrongType,
                                                  {toplevel->errorArg("0"), toplevel->errorArg("Filter")});
            auto* filter = static_cast<BitmapFilterObject*>(Nerith::scriptObjectOf(element));
            const DisplayFilter* carried = filter->prepareDisplayFilter()->displayFilter();
            if (carried != nullptr)
                list.append(listCopyOf(*carried));
        }
    }
    node->ensureCacheSurface().filtersChanged();
    node->setDirty(SObject::kNeedsRedraw);
    node->setFlag(SObject::kScriptControlled, true);
}

// Code 0, "opaque", reads as null.
Nerith::String* DisplayObject::get_blendMode() {
    SObject* node = m_node;
    const uint8_t mode = node != nullptr ? node->aux().blendMode : 0;
    if (mode == 0)
        return nullptr;
    return playerCore()->playerString(PlayerStringId(kPlayerStringOpaque + mode));
}

void DisplayObject::set_blendMode(Nerith::String* mode) {
    const int32_t code = PlayerToplevel::of(this)->lookupBlendMode(mode);
    SObject* node = m_node;
    if (node == nullptr)
        return;
    if (node->aux().blendMode != code) {
        node->setBlendMode(uint8_t(code));
        node->setDirty(SObject::kNeedsRedraw);
    }
    node->setFlag(SObject::kScriptControlled, true);
}

bool DisplayObject::get_cacheAsBitmap() {
    SObject* node = m_node;
    return node != nullptr && node->getCacheAsBitmap();
}

void DisplayObject::set_cacheAsBitmap(bool on) {
    if (SObject* node = m_node)
        node->setCacheAsBitmap(on);
}

Nerith::TaggedValue DisplayObject::get_opaqueBackground() {
    SObject* node = m_node;
    const NodeCacheSurface* surface = node != nullptr ? node->cacheSurface() : nullptr;
    if (surface == nullptr || (surface->options() & NodeCacheSurface::kOpaqueBackground) == 0)
        return Nerith::kNullObjectValue;
    return playerCore()->intToValue(int32_t(surface->background()));
}

void DisplayObject::set_opaqueBackground(Nerith::TaggedValue value) {
    const bool none = Nerith::isNullOrUndefined(value);
    const int32_t rgb = none ? -1 : int32_t(uint32_t(playerCore()->valueToInt32(value)) & 0xFFFFFF);
    SObject* node = m_node;
    if (node == nullptr)
        return;
    node->setOpaqueBackground(rgb);
    node->setFlag(SObject::kScriptControlled, true);
}

Nerith::ScriptInstance* DisplayObject::get_cacheAsBitmapMatrix() {
    SObject* node = m_node;
    const MATRIX* matrix = node != nullptr ? node->cacheAsBitmapMatrix() : nullptr;
    return matrix != nullptr ? newScriptMatrix(PlayerToplevel::of(this), *matrix) : nullptr;
}

void DisplayObject::set_cacheAsBitmapMatrix(Nerith::ScriptInstance* matrix) {
    SObject* node = m_node;
    if (node == nullptr)
        return;
    // Cleared first: a matrix refused below leaves none.
    node->setCacheAsBitmapMatrix(nullptr);
    node->setFlag(SObject::kScriptControlled, true);
    if (matrix == nullptr)
        return;
    MATRIX record;
    scriptMatrixToRecord(matrix, record, node->matrix().isFloat != 0);
    MATRIX inverse;
    if (!record.invert(inverse, record.form()))
        PlayerToplevel::of(this)->throwPlayerErrorOfClass(Nerith::kBuiltinClassArgumentError, Nerith::kErrorInvalidParameter);
    node->setCacheAsBitmapMatrix(&record);
}

Nerith::ScriptInstance* DisplayObject::get_scrollRect() {
    SObject* node = m_node;
    const SRECT* scroll = node != nullptr ? node->scrollRect() : nullptr;
    if (scroll == nullptr)
        return nullptr;
    return newScriptRectangle(PlayerToplevel::of(this), scroll->xmin / 20, scroll->ymin / 20,
                              (scroll->xmax - scroll->xmin) / 20, (scroll->ymax - scroll->ymin) / 20);
}

void DisplayObject::set_scrollRect(Nerith::ScriptInstance* rect) {
    SObject* node = m_node;
    if (node == nullptr)
        return;
    node->setFlag(SObject::kScriptControlled, true);
    if (rect == nullptr) {
        node->setScrollRect(nullptr);
        return;
    }
    double x, y, width, height;
    scriptRectangleValues(rect, x, y, width, height);
    // Whole pixels, in twips; a size that is not a number counts as 0.
    const auto pixels = [](double value) -> int64_t {
        return std::isfinite(value)
                   ? std::clamp<int64_t>(std::llrint(value), -(int64_t(1) << 26), int64_t(1) << 26)
                   : 0;
    };
    const int64_t left = pixels(x), top = pixels(y);
    const int64_t right = std::max(pixels(x + width), left), bottom = std::max(pixels(y + height), top);
    const SRECT twips{int32_t(left * 20), int32_t(right * 20), int32_t(top * 20), int32_t(bottom * 20)};
    node->setScrollRect(&twips);
}

Nerith::ScriptInstance* DisplayObject::get_scale9Grid() {
    SObject* node = m_node;
    if (node == nullptr || node->aux().scale9Grid.isEmpty())
        return nullptr;
    const SRECT& grid = node->aux().scale9Grid;
    return newScriptRectangle(PlayerToplevel::of(this), grid.xmin / 20, grid.ymin / 20,
                              (grid.xmax - grid.xmin) / 20, (grid.ymax - grid.ymin) / 20);
}

void DisplayObject::set_scale9Grid(Nerith::ScriptInstance* grid) {
    SObject* node = m_node;
    if (node == nullptr)
        return;
    if (grid == nullptr) {
        node->setScale9Grid(SRECT::empty());
        node->setDirty(SObject::kNeedsRedraw);
        node->setFlag(SObject::kScriptControlled, true);
        return;
    }
    double x, y, width, height;
    scriptRectangleValues(grid, x, y, width, height);
    const auto twips = [](double pixels) {
        return Nerith::saturatingDoubleToInt32(std::nearbyint(pixels * 20));
    };
    const SRECT stored{twips(x), twips(x + width), twips(y), twips(y + height)};
    node->setScale9Grid(stored);
    node->setDirty(SObject::kNeedsRedraw);
    node->setFlag(SObject::kScriptControlled, true);
    // The grid must fit the content as the node would draw it at the root.
    Scale9Transform test;
    MATRIX identity;
    identity.setIdentity(MatrixForm::Float);
    Scale9Transform::init(test, MatrixForm::Float, identity);
    if (!Scale9Transform::build(test, node->matrix(), stored, scale9ContentBounds(*node)))
        PlayerToplevel::of(this)->throwPlayerErrorOfClass(Nerith::kBuiltinClassArgumentError,
                                                          Nerith::kErrorInvalidParameter);
}

}  // namespace PlayerScript
