// The key path's way into text fields: a key press the content did not
// take goes to the input field that holds the keyboard focus, which moves
// its caret, edits or types with it. The application's edit commands go
// the same way.
#pragma once

class DisplayList;
struct ZarvoKey;

// True when the focused node is a text field that used the key (the node is
// then drawn again); false without a focused field or for a key it leaves
// to others (Enter in a single-line field, an unbound command key).
bool typeIntoFocusedField(DisplayList& list, ZarvoKey& key);

// The edit commands the application sends to the focused field, by their
// codes.
enum class FocusedEditCommand : int { kClear = 6, kCut = 9, kCopy = 10, kPaste = 11, kSelectAll = 12 };

// True when the focused node is a text field that ran the command (the node
// is then drawn again); false without a focused field or where the command
// is not enabled in it (a cut in a read-only field, say).
bool dispatchEditCommand(DisplayList& list, FocusedEditCommand command);
