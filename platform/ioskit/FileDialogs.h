// The file dialogs of this phone: it shows none, so a dialog's outcome is
// what a test set in the user's place: a save dialog's target file, or
// nothing (the default), which refuses it.
#pragma once

#include <string>

namespace ioskit {

// The file the next save dialogs choose; empty: they are refused.
void setSaveDialogTarget(std::string path);
std::string saveDialogTarget();

}  // namespace ioskit
