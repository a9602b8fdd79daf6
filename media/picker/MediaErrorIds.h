// The error ids that camera-roll and camera-interface outcomes carry to
// script (as "error" events) or raise.
#pragma once

#include <cstdint>

namespace media_picker {

// A save needs more memory than is free, or a memory warning came.
constexpr int32_t kErrorNotEnoughMemory = 3004;
// The album reported an error.
constexpr int32_t kErrorAlbumFailed = 2038;
// Another browse or capture is open.
constexpr int32_t kErrorPickerBusy = 2041;
// Only application content may use the photo library.
constexpr int32_t kErrorNotApplicationContent = 3205;

}  // namespace media_picker
