// DisplayList: a stage of the player and its display tree. The root node is
// the stage itself and shows the stage's character; each level's movie
// drives a node under it, at the level's depth. The player makes one for
// its main stage. The stage matrix maps the stage into device space: the
// identity until a platform view sets it. Rendering, hit testing, focus
// and the platform view come with the display list.
#pragma once

#include "display/geometry/Matrix.h"
#include "memory/GCMember.h"
#include "memory/GCObject.h"

class CorePlayer;
class ScriptPlayer;
class SObject;

class DisplayList : public TXgc::GCObject {
public:
    // A stage of the player with an empty root node, in its collector.
    static DisplayList* create(CorePlayer* player);

    CorePlayer* player() const { return m_player; }
    SObject* root() const { return m_root; }
    ScriptPlayer* rootPlayer() const { return m_rootPlayer; }
    // Binds the root movie: it drives a new node of level 0 under the stage
    // node and plays on this stage.
    void initRootPlayer(ScriptPlayer* movie);

    // The stage matrix.
    const MATRIX& getDisplayMatrix() const { return m_displayMatrix; }
    void setDisplayMatrix(const MATRIX& matrix) { m_displayMatrix = matrix; }

private:
    DisplayList(CorePlayer* player, SObject* root) : m_player(player), m_root(root) {
        m_displayMatrix.setIdentity(MatrixForm::Fixed);
    }

    CorePlayer* m_player;
    TXgc::GCMember<SObject> m_root;
    TXgc::GCMember<ScriptPlayer> m_rootPlayer;
    MATRIX m_displayMatrix;
};
