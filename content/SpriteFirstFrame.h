// The children of a sprite symbol's first frame, placed under a node of that
// symbol that script made: a window or panel made with `new` shows its
// pictures and finds its named buttons and texts, nested symbols with their
// own first frames. The frames after the first are the sprite timeline's.
#pragma once

class CorePlayer;
class SObject;

// Places the first frame's children under the node (made on the player's
// display list, on no stage yet), each sprite child's own first frame under
// it, depth first. A malformed tag ends the placing as the player's content
// error.
void placeSpriteFirstFrame(CorePlayer* player, SObject* sprite);
