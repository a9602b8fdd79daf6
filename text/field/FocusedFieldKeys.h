// The key path's way into text fields: a key press the content did not
// take goes to the input field that holds the keyboard focus, which moves
// its caret, edits or types with it.
#pragma once

class DisplayList;
struct ZarvoKey;

// True when the focused node is a text field that used the key (the node is
// then drawn again); false without a focused field or for a key it leaves
// to others (Enter in a single-line field, an unbound command key).
bool typeIntoFocusedField(DisplayList& list, ZarvoKey& key);
