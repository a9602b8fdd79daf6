// Placing nodes on a stage: a content's root movie and the nodes of display
// objects made by script.
#include "content/SCharacter.h"
#include "display/DisplayList.h"
#include "display/SObject.h"
#include "memory/GCBase.h"

SObject* DisplayList::placeObject(SObject* parent, SCharacter* character, int32_t depth, const char* name,
                                  uint32_t flags) {
    SObject* node = SObject::create(TXgc::GCBase::gcOf(this));
    node->setCharacter(character);
    node->setDepth(depth);
    node->setName(name);
    node->setFlag(flags, true);
    node->setOrderingRoot(character != nullptr && character->kind() == SCharacter::kRootMovie);
    if (parent != nullptr)
        parent->addChild(node);
    return node;
}
