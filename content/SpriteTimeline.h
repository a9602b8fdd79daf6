// The timeline of a sprite node: whether the timeline placed the node or
// script made it, the sprite's own timeline plays the symbol's frames under
// it, and the player's frame step advances it with the root's.
#pragma once

class DisplayList;
class SObject;

// Makes the node's timeline (a plain timeline of the symbol's content),
// registers it in the player's timeline table, binds it to the node and
// the stage, gives it the symbol's tags and the node's clip actions,
// delivers the construct clip event and builds its first frame, nested
// sprites building theirs as they are placed. Nothing for a node that is
// no sprite, or whose symbol holds no tags (a sprite script made from no
// symbol). False when the first frame's build failed the content.
bool startSpriteTimeline(DisplayList* list, SObject* node);
