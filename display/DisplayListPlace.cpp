// Placing nodes on a stage. The node's flags and instance name come with the
// script side of placed nodes.
#include "display/DisplayList.h"
#include "display/SObject.h"
#include "memory/GCBase.h"

SObject* DisplayList::placeObject(SObject* parent, SCharacter* character, int32_t depth, const char*) {
    if (parent == nullptr)
        return nullptr;
    SObject* node = SObject::create(TXgc::GCBase::gcOf(this));
    node->setCharacter(character);
    node->setDepth(depth);
    parent->addChild(node);
    return node;
}
