// PhotoLibrary: the stand-in for the device's photo album and its pickers.
// The album and the picks are folders under a root the embedder chooses
// (tests choose a temporary one): a save writes a PNG into <root>/Photos,
// and a picker takes its answers from a queue that tests fill (a file of
// <root>/Picks, a cancel). Pickers answer on the main thread, on the turn
// of the main-thread queue after they were presented and an answer is
// queued. How a picker was presented (modal, or in a popover of a given
// size pointing at a rectangle) is recorded, not shown.
//
// Free memory is the host's MemAvailable (/proc/meminfo) unless a test
// sets a figure. Everything here runs on the main thread.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace ioskit {

// The notification the application posts when the system is short of
// memory.
inline constexpr char kMemoryWarningNotification[] = "UIApplicationDidReceiveMemoryWarningNotification";

// Empty until set: the album then refuses every save.
void setPhotoLibraryRoot(const std::string& path);
const std::string& photoLibraryRoot();

// Free bytes of memory; false when the figure cannot be had.
bool freeMemoryBytes(uint64_t& bytes);
// A fixed figure in place of the host's (none restores the host's).
void setFreeMemoryOverride(std::optional<uint64_t> bytes);

// ---- The album ----
// Saves the pixels (32-bit words of premultiplied alpha, red, green, blue
// from the high byte down, rows from the top) as a new PNG in Photos/; the
// completion runs on a later turn of the main-thread queue with whether the
// album failed.
void saveToPhotosAlbum(const uint8_t* pixels, int32_t width, int32_t height, int32_t rowBytes,
                       std::function<void(bool failed)> completion);
// Tests: the album's next saves fail.
void setPhotosAlbumFails(bool fails);
// The files in Photos/, by name.
std::vector<std::string> photosAlbumFiles();

// ---- The pickers ----
struct PickerPresentation {
    bool popover = false;
    bool customized = false;
    double width = 0;
    double height = 0;
    // The rectangle a popover points at: x, y, width, height.
    double originX = 0;
    double originY = 0;
    double originWidth = 0;
    double originHeight = 0;
};

struct PickerAnswer {
    enum class Kind { kPick, kCancel };
    Kind kind = Kind::kCancel;
    // The file of Picks/ a pick answers with.
    std::string file;
};

// Tests queue what the next pickers answer.
void queuePickerAnswer(PickerAnswer answer);
// Presents the photo-library picker: `picked` runs with the bytes of the
// picked file (empty when it cannot be read), `cancelled` for a cancel. A
// picker already open is replaced.
void presentLibraryPicker(const PickerPresentation& presentation,
                          std::function<void(std::vector<uint8_t> file)> picked, std::function<void()> cancelled);
void dismissLibraryPicker();
bool libraryPickerIsOpen();
// How the last picker was presented.
PickerPresentation lastPickerPresentation();

// ---- The camera's own interface ----
// Whether a camera source exists (the device profile has a camera).
bool cameraSourceAvailable();
// Tests queue what the next camera pickers answer: a pick takes a photo
// (the camera's current frame) or, for a video, answers with the file of
// Movies/ named.
void queueCameraAnswer(PickerAnswer answer);
// Presents the camera picker for a photo or a video. `photo` runs with the
// frame taken, `video` with the movie's file URL (empty when the file is
// missing), `cancelled` for a cancel.
void presentCameraPicker(bool forVideo, std::function<void(std::vector<uint8_t> bgra, int32_t width, int32_t height)> photo,
                         std::function<void(std::string url)> video, std::function<void()> cancelled);
void dismissCameraPicker();
bool cameraPickerIsOpen();

}  // namespace ioskit
