// The place record of a PlaceObject2, PlaceObject3 or PlaceObject4 tag, read
// from the parser standing at the tag's body: the timeline's handler and the
// first frame of a symbol made by script read their placements alike.
#pragma once

class CorePlayer;
class ScriptPlayer;
class SwfStreamParser;
struct PlaceInfo;

// False when the tag places nothing (a missing character, a bitmap image,
// a cut-off class name or background); a field cut off inside the tag reads
// 0 and sets the parser's overrun flag.
bool readPlaceObject2(SwfStreamParser& in, ScriptPlayer* content, CorePlayer* player, int version,
                      PlaceInfo& info);
