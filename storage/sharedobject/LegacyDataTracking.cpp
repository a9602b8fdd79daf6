#include "storage/sharedobject/LegacyDataTracking.h"

#include <algorithm>
#include <unordered_set>
#include <utility>
#include <vector>

#include "legacy/AuxiliaryData.h"
#include "legacy/ScriptMember.h"
#include "legacy/ScriptObject.h"
#include "player/CorePlayer.h"
#include "storage/sharedobject/PlayerSharedObject.h"
#include "storage/sharedobject/SharedObjectList.h"

namespace {

// The object a member holds when it belongs to the tree: enumerable
// members only (never "__proto__" or "constructor"), functions skipped.
ScriptObject* treeObjectOf(const ScriptMember* member) {
    if ((member->getFlags() & kMemberDontEnum) != 0)
        return nullptr;
    ScriptObject* object = member->value.atom().objectValue();
    return object != nullptr && !object->isFunction() ? object : nullptr;
}

using Links = std::vector<std::pair<ScriptObject*, ScriptObject*>>;

// Pushes (object, held) for every tree object `object`'s members hold.
void pushHeldObjects(ScriptObject* object, Links& work) {
    ScriptMemberIterator members(object, false);
    while (ScriptMember* member = members.next()) {
        if (ScriptObject* held = treeObjectOf(member))
            work.emplace_back(object, held);
    }
}

bool changesSuspended(CorePlayer* player) {
    SharedObjectList* list = player->sharedObjects();
    return list == nullptr || list->dataChangesSuspended();
}

// The shared object whose "data" this object is, found through its link to
// the shared object's legacy object.
PlayerSharedObject* sharedObjectOfData(ScriptObject* data) {
    if (data->kind() != kObjectKindSharedObjectData)
        return nullptr;
    for (OwnerLink* link = data->auxiliaryData()->ownerLinks(); link != nullptr; link = link->next()) {
        ScriptObject* owner = link->owner();
        if (owner != nullptr && owner->kind() == kObjectKindSharedObject)
            return static_cast<PlayerSharedObject*>(owner->auxiliaryData()->nativeData());
    }
    return nullptr;
}

}  // namespace

// Iterative: trees of any depth, and cycles, which meet an object that is
// in the tree already and stop there.
void linkOwner(ScriptObject* owner, ScriptObject* object) {
    Links work{{owner, object}};
    while (!work.empty()) {
        auto [holder, held] = work.back();
        work.pop_back();
        const bool entering = !held->hasOwnerLinks();
        held->addOwnerLink(holder);
        if (entering)
            pushHeldObjects(held, work);
    }
}

void unlinkOwner(ScriptObject* owner, ScriptObject* object) {
    Links work{{owner, object}};
    while (!work.empty()) {
        auto [holder, held] = work.back();
        work.pop_back();
        if (held->removeOwnerLink(holder) && !held->hasOwnerLinks())
            pushHeldObjects(held, work);
    }
}

void unlinkOwners(ScriptObject* object) {
    Links held;
    pushHeldObjects(object, held);
    for (auto [holder, child] : held)
        unlinkOwner(holder, child);
}

void markChangedFromOwners(ScriptObject* object, ScriptMember* member) {
    std::vector<std::pair<ScriptObject*, ScriptMember*>> work{{object, member}};
    std::unordered_set<ScriptObject*> visited;
    std::vector<ScriptObject*> owners;
    while (!work.empty()) {
        auto [changed, slot] = work.back();
        work.pop_back();
        if (changed->kind() == kObjectKindSharedObject) {
            if (auto* shared = static_cast<PlayerSharedObject*>(changed->auxiliaryData()->nativeData()))
                shared->noteChange();
            continue;
        }
        if (changed->kind() == kObjectKindSharedObjectData && slot != nullptr)
            slot->markSyncChanged();
        if (!visited.insert(changed).second)
            continue;
        // One link per holding member: each owner is searched once.
        owners.clear();
        for (OwnerLink* link = changed->auxiliaryData()->ownerLinks(); link != nullptr; link = link->next()) {
            if (std::find(owners.begin(), owners.end(), link->owner()) == owners.end())
                owners.push_back(link->owner());
        }
        for (ScriptObject* owner : owners) {
            ScriptMemberIterator members(owner, false);
            while (ScriptMember* holding = members.next()) {
                if (holding->value.atom().objectValue() == changed)
                    work.emplace_back(owner, holding);
            }
        }
    }
}

void onMemberSet(CorePlayer* player, ScriptObject* object, ScriptMember* member) {
    if (ScriptObject* held = treeObjectOf(member))
        linkOwner(object, held);
    if (!changesSuspended(player))
        markChangedFromOwners(object, member);
}

LegacyHost::MemberDeletion onMemberDelete(CorePlayer* player, ScriptObject* object, ScriptMember* member) {
    const bool hidden = (member->getFlags() & kMemberDontEnum) != 0;
    const bool suspended = changesSuspended(player);
    PlayerSharedObject* shared = sharedObjectOfData(object);
    const bool keepRemoval = !suspended && shared != nullptr && !shared->isLocalOnly();
    // A removal still to be sent is left as it is.
    if (hidden && member->value.atom().isUndefined())
        return keepRemoval ? LegacyHost::MemberDeletion::kHide : LegacyHost::MemberDeletion::kRemove;
    if (!suspended)
        markChangedFromOwners(object, member);
    if (ScriptObject* held = treeObjectOf(member))
        unlinkOwner(object, held);
    return keepRemoval ? LegacyHost::MemberDeletion::kHide : LegacyHost::MemberDeletion::kRemove;
}

void onContentChange(CorePlayer* player, ScriptObject* object) {
    if (!changesSuspended(player))
        markChangedFromOwners(object, nullptr);
}

LegacyDataChangesSuspended::LegacyDataChangesSuspended(CorePlayer* player) : m_player(player) {
    if (SharedObjectList* list = player->sharedObjects())
        list->suspendDataChanges(true);
}

LegacyDataChangesSuspended::~LegacyDataChangesSuspended() {
    if (SharedObjectList* list = m_player->sharedObjects())
        list->suspendDataChanges(false);
}
