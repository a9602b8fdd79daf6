#include "platform/ioskit/PhotoLibrary.h"


#include <cstdio>
#include <algorithm>
#include <deque>
#include <filesystem>
#include <fstream>

#include "platform/ioskit/CameraPattern.h"
#include "platform/ioskit/DeviceProfile.h"
#include "platform/ioskit/FileContents.h"
#include "platform/ioskit/MainThreadQueue.h"
#include "platform/ioskit/PngImage.h"

namespace ioskit {

namespace {

struct OpenPicker {
    std::function<void(std::vector<uint8_t>)> picked;
    std::function<void()> cancelled;
};

struct OpenCameraPicker {
    bool forVideo = false;
    std::function<void(std::vector<uint8_t>, int32_t, int32_t)> photo;
    std::function<void(std::string)> video;
    std::function<void()> cancelled;
};

// The size of a photo the camera interface takes.
constexpr int32_t kPhotoWidth = 640;
constexpr int32_t kPhotoHeight = 480;

// Main thread only.
struct PhotoLibraryState {
    std::string root;
    std::optional<uint64_t> freeMemory;
    bool albumFails = false;
    uint32_t savedCount = 0;
    std::deque<PickerAnswer> answers;
    std::shared_ptr<OpenPicker> picker;
    PickerPresentation presentation;
    bool answerScheduled = false;
    std::deque<PickerAnswer> cameraAnswers;
    std::shared_ptr<OpenCameraPicker> camera;
    bool cameraAnswerScheduled = false;
};

PhotoLibraryState& state() {
    static PhotoLibraryState library;
    return library;
}

// Straight-alpha RGBA rows from premultiplied little-endian ARGB words.
std::vector<uint8_t> straightRgba(const uint8_t* pixels, int32_t width, int32_t height, int32_t rowBytes) {
    std::vector<uint8_t> rgba(size_t(width) * size_t(height) * 4);
    for (int32_t y = 0; y < height; y++) {
        const uint8_t* row = pixels + int64_t(y) * rowBytes;
        for (int32_t x = 0; x < width; x++) {
            const uint8_t* bgra = row + size_t(x) * 4;
            uint8_t* out = &rgba[(size_t(y) * size_t(width) + size_t(x)) * 4];
            const uint32_t alpha = bgra[3];
            for (int c = 0; c < 3; c++) {
                const uint32_t premultiplied = bgra[2 - c];
                out[c] = alpha == 0 ? 0 : uint8_t(std::min<uint32_t>(255, (premultiplied * 255 + alpha / 2) / alpha));
            }
            out[3] = uint8_t(alpha);
        }
    }
    return rgba;
}

// Answers the open picker once an answer is queued, one turn later.
void scheduleAnswer() {
    PhotoLibraryState& library = state();
    if (library.answerScheduled || library.picker == nullptr || library.answers.empty())
        return;
    library.answerScheduled = true;
    mainThreadQueue().post([] {
        PhotoLibraryState& library = state();
        library.answerScheduled = false;
        if (library.picker == nullptr || library.answers.empty())
            return;
        const std::shared_ptr<OpenPicker> picker = library.picker;
        const PickerAnswer answer = library.answers.front();
        library.answers.pop_front();
        if (answer.kind == PickerAnswer::Kind::kCancel) {
            picker->cancelled();
            return;
        }
        std::string bytes;
        // A file name is a name inside Picks/, never a path.
        const bool plainName = answer.file.find('/') == std::string::npos && answer.file != ".." && answer.file != ".";
        if (!plainName || library.root.empty() || !readFileContents(library.root + "/Picks/" + answer.file, bytes))
            bytes.clear();
        picker->picked(std::vector<uint8_t>(bytes.begin(), bytes.end()));
    });
}

std::vector<uint8_t> cameraPhoto() {
    std::vector<uint8_t> bgra(size_t(kPhotoWidth) * kPhotoHeight * 4);
    for (int32_t y = 0; y < kPhotoHeight; y++)
        for (int32_t x = 0; x < kPhotoWidth; x++) {
            const uint32_t argb = cameraPatternPixel(kPhotoWidth, kPhotoHeight, 0, x, y);
            uint8_t* out = &bgra[(size_t(y) * kPhotoWidth + size_t(x)) * 4];
            out[0] = uint8_t(argb);
            out[1] = uint8_t(argb >> 8);
            out[2] = uint8_t(argb >> 16);
            out[3] = uint8_t(argb >> 24);
        }
    return bgra;
}

void scheduleCameraAnswer() {
    PhotoLibraryState& library = state();
    if (library.cameraAnswerScheduled || library.camera == nullptr || library.cameraAnswers.empty())
        return;
    library.cameraAnswerScheduled = true;
    mainThreadQueue().post([] {
        PhotoLibraryState& library = state();
        library.cameraAnswerScheduled = false;
        if (library.camera == nullptr || library.cameraAnswers.empty())
            return;
        const std::shared_ptr<OpenCameraPicker> camera = library.camera;
        const PickerAnswer answer = library.cameraAnswers.front();
        library.cameraAnswers.pop_front();
        if (answer.kind == PickerAnswer::Kind::kCancel) {
            camera->cancelled();
        } else if (!camera->forVideo) {
            camera->photo(cameraPhoto(), kPhotoWidth, kPhotoHeight);
        } else {
            const bool plainName = answer.file.find('/') == std::string::npos && answer.file != ".." &&
                                   answer.file != "." && !answer.file.empty();
            const std::string path = library.root + "/Movies/" + answer.file;
            std::error_code error;
            const bool exists = plainName && !library.root.empty() && std::filesystem::is_regular_file(path, error);
            camera->video(exists ? "file://" + path : std::string());
        }
    });
}

}  // namespace

void setPhotoLibraryRoot(const std::string& path) { state().root = path; }

const std::string& photoLibraryRoot() { return state().root; }

bool freeMemoryBytes(uint64_t& bytes) {
    if (state().freeMemory) {
        bytes = *state().freeMemory;
        return true;
    }
    std::ifstream meminfo("/proc/meminfo");
    std::string line;
    while (std::getline(meminfo, line)) {
        unsigned long long kilobytes = 0;
        if (std::sscanf(line.c_str(), "MemAvailable: %llu kB", &kilobytes) == 1) {
            bytes = uint64_t(kilobytes) * 1024;
            return true;
        }
    }
    return false;
}

void setFreeMemoryOverride(std::optional<uint64_t> bytes) { state().freeMemory = bytes; }

void saveToPhotosAlbum(const uint8_t* pixels, int32_t width, int32_t height, int32_t rowBytes,
                       std::function<void(bool failed)> completion) {
    PhotoLibraryState& library = state();
    bool failed = library.albumFails || library.root.empty();
    if (!failed) {
        const std::string folder = library.root + "/Photos";
        std::error_code ignored;
        std::filesystem::create_directories(folder, ignored);
        char name[32];
        std::snprintf(name, sizeof name, "/IMG_%04u.PNG", ++library.savedCount);
        failed = !writePngImage(folder + name, straightRgba(pixels, width, height, rowBytes), width, height);
    }
    mainThreadQueue().post([completion = std::move(completion), failed] { completion(failed); });
}

void setPhotosAlbumFails(bool fails) { state().albumFails = fails; }

std::vector<std::string> photosAlbumFiles() {
    std::vector<std::string> names;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(state().root + "/Photos", error))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

void queuePickerAnswer(PickerAnswer answer) {
    state().answers.push_back(std::move(answer));
    scheduleAnswer();
}

void presentLibraryPicker(const PickerPresentation& presentation, std::function<void(std::vector<uint8_t>)> picked,
                          std::function<void()> cancelled) {
    PhotoLibraryState& library = state();
    library.presentation = presentation;
    library.picker = std::make_shared<OpenPicker>(OpenPicker{std::move(picked), std::move(cancelled)});
    scheduleAnswer();
}

void dismissLibraryPicker() { state().picker.reset(); }

bool libraryPickerIsOpen() { return state().picker != nullptr; }

PickerPresentation lastPickerPresentation() { return state().presentation; }

}  // namespace ioskit

namespace ioskit {

bool cameraSourceAvailable() { return !currentDevice().cameras.empty(); }

void queueCameraAnswer(PickerAnswer answer) {
    state().cameraAnswers.push_back(std::move(answer));
    scheduleCameraAnswer();
}

void presentCameraPicker(bool forVideo, std::function<void(std::vector<uint8_t>, int32_t, int32_t)> photo,
                         std::function<void(std::string)> video, std::function<void()> cancelled) {
    state().camera = std::make_shared<OpenCameraPicker>(
        OpenCameraPicker{forVideo, std::move(photo), std::move(video), std::move(cancelled)});
    scheduleCameraAnswer();
}

void dismissCameraPicker() { state().camera.reset(); }

bool cameraPickerIsOpen() { return state().camera != nullptr; }

}  // namespace ioskit
