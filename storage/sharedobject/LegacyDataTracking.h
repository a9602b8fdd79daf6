// Change tracking of legacy data trees: every object reachable from a shared
// object's "data" keeps owner links to the objects that hold it (the data
// object to the shared object's legacy object), so that a store or delete
// anywhere in the tree marks the members that lead to it changed and the
// shared object modified. The legacy model reports the stores and deletes
// of linked objects through the player's host hooks, which land here.
#pragma once

#include "legacy/LegacyHost.h"

class CorePlayer;
class ScriptObject;
struct ScriptMember;

// Links `object` (and, when it enters the tree, the objects its enumerable
// members hold, functions skipped) below `owner`.
void linkOwner(ScriptObject* owner, ScriptObject* object);
// Removes one link of `object` to `owner`; an object left without links
// leaves the tree with what it holds.
void unlinkOwner(ScriptObject* owner, ScriptObject* object);
// Unlinks every object `object`'s members hold from it.
void unlinkOwners(ScriptObject* object);
// A change to `object`'s member (null: a change without a name): a member
// of a data object gets its changed state; the walk goes up the owner links
// (each object once), marking in each owner the members that hold the
// object, to the shared object at the top, which counts as changed.
void markChangedFromOwners(ScriptObject* object, ScriptMember* member);

// The host hooks: a stored member is marked changed and an object it now
// holds is linked; a deleted one is marked changed and its object unlinked.
// A member of the data of an object that is not local-only stays as a
// hidden member holding undefined, so that its removal can be sent.
void onMemberSet(CorePlayer* player, ScriptObject* object, ScriptMember* member);
LegacyHost::MemberDeletion onMemberDelete(CorePlayer* player, ScriptObject* object, ScriptMember* member);
// A change to the object that names no member (an array reordered or
// emptied): the object counts as changed in every owner.
void onContentChange(CorePlayer* player, ScriptObject* object);

// The engine's own changes to a data tree (reading a file, applying a
// server's events) are not the content's: while one of these lives, the
// hooks keep the links but mark nothing and remove what is deleted.
class LegacyDataChangesSuspended {
public:
    explicit LegacyDataChangesSuspended(CorePlayer* player);
    ~LegacyDataChangesSuspended();
    LegacyDataChangesSuspended(const LegacyDataChangesSuspended&) = delete;
    LegacyDataChangesSuspended& operator=(const LegacyDataChangesSuspended&) = delete;

private:
    CorePlayer* m_player;
};
