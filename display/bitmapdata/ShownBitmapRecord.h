// The pixel record a display node shows when its character is a bitmap,
// lent to whoever works on that node's pixels (script's Bitmap placed by a
// timeline, legacy natives given a clip in place of bitmap data).
#pragma once

class BitmapDataImpl;
class CorePlayer;
class SObject;

// A bitmap shape's record (the shape holds the use), or that of a node made
// of a bitmap character itself (the node holds the use). Without a use yet,
// one is made over the bitmap character's decoded core. Null for a node
// that shows no bitmap character. The answer is borrowed: the use keeps it.
BitmapDataImpl* shownBitmapRecord(CorePlayer* player, SObject* node);
