#include "display/DisplayList.h"

#include "content/ScriptPlayer.h"
#include "display/SObject.h"
#include "player/CorePlayer.h"

DisplayList* DisplayList::create(CorePlayer* player) {
    TXgc::GC* gc = player->gc();
    SObject* root = SObject::create(gc);
    return new (gc, TXgc::gcFlagHasPointers) DisplayList(player, root);
}

void DisplayList::initRootPlayer(ScriptPlayer* movie) {
    m_rootPlayer = movie;
    SObject* level = SObject::create(TXgc::GCBase::gcOf(this));
    level->setDepth(movie->levelNumber());
    level->setThread(movie);
    m_root->addChild(level);
    movie->setRootNode(level);
}
