// The file dialogs of this phone: it shows none, so a dialog's outcome is
// what a test set in the user's place: the files an open dialog chooses, a
// save dialog's target file, or nothing (the default), which refuses the
// dialog.
#pragma once

#include <string>
#include <vector>

namespace ioskit {

// The file the next save dialogs choose; empty: they are refused.
void setSaveDialogTarget(std::string path);
std::string saveDialogTarget();
// The files (UTF-8 paths, in order) the next open dialogs choose; none:
// they are refused.
void setOpenDialogPaths(std::vector<std::string> paths);
std::vector<std::string> openDialogPaths();
// An open dialog is shown with the filter texts a browse gives it (for each
// filter its description, extension and Mac type, then four empty texts;
// none: no filtering). The phone shows nothing; the last texts shown stay
// for a test to read.
void showOpenDialog(std::vector<std::string> filters);
std::vector<std::string> lastOpenDialogFilters();
// The folder the next folder dialogs choose; empty: they are refused.
void setFolderDialogChoice(std::string path);
std::string folderDialogChoice();
// Whether File's dialogs are offered at all: not on the phone (the
// default), where they fail with "ioError" 3230.
void setFileBrowsingSupported(bool supported);
bool fileBrowsingSupported();
// Whether a browse waits for its dialog on a thread of its own: not on the
// phone (the default), whose dialogs answer at once.
void setDialogsRunAsync(bool async);
bool dialogsRunAsync();

}  // namespace ioskit
