#include "platform/ioskit/CGFont.h"

#include <fcntl.h>
#include <fontconfig/fontconfig.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <map>
#include <mutex>

#include "platform/ioskit/DeviceFontList.h"
#include "platform/ioskit/FontConfiguration.h"

namespace ioskit {

// A font file's bytes: mapped from disk, or a fixture held in memory.
class MappedFontFile {
public:
    explicit MappedFontFile(std::vector<uint8_t> bytes) : m_owned(std::move(bytes)) {
        m_data = m_owned.data();
        m_length = m_owned.size();
    }
    MappedFontFile(const uint8_t* mapped, size_t length) : m_data(mapped), m_length(length), m_mapped(true) {}
    ~MappedFontFile() {
        if (m_mapped)
            munmap(const_cast<uint8_t*>(m_data), m_length);
    }
    MappedFontFile(const MappedFontFile&) = delete;
    MappedFontFile& operator=(const MappedFontFile&) = delete;

    const uint8_t* data() const { return m_data; }
    size_t length() const { return m_length; }
    // Big-endian reads; false past the end.
    bool u16(size_t at, uint32_t& value) const {
        if (at + 2 > m_length)
            return false;
        value = (uint32_t(m_data[at]) << 8) | m_data[at + 1];
        return true;
    }
    bool u32(size_t at, uint32_t& value) const {
        if (at + 4 > m_length)
            return false;
        value = (uint32_t(m_data[at]) << 24) | (uint32_t(m_data[at + 1]) << 16) | (uint32_t(m_data[at + 2]) << 8) |
                m_data[at + 3];
        return true;
    }

private:
    std::vector<uint8_t> m_owned;
    const uint8_t* m_data = nullptr;
    size_t m_length = 0;
    bool m_mapped = false;
};

namespace {

std::atomic<uint64_t> gCreated{0};
std::mutex gFixturesMutex;
std::map<std::string, std::shared_ptr<const MappedFontFile>>& fixtures() {
    static std::map<std::string, std::shared_ptr<const MappedFontFile>> map;
    return map;
}

std::shared_ptr<const MappedFontFile> mapFile(const std::string& path) {
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return nullptr;
    struct stat info;
    void* mapped = MAP_FAILED;
    if (fstat(fd, &info) == 0 && info.st_size > 0)
        mapped = mmap(nullptr, size_t(info.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
    close(fd);
    if (mapped == MAP_FAILED)
        return nullptr;
    return std::make_shared<const MappedFontFile>(static_cast<const uint8_t*>(mapped), size_t(info.st_size));
}

// The directory of font `index` of a file: a collection's entry, else 0.
std::shared_ptr<CGFont> fontOfFile(std::shared_ptr<const MappedFontFile> file, int index) {
    uint32_t tag = 0, directory = 0;
    if (!file || !file->u32(0, tag))
        return nullptr;
    if (tag == 0x74746366) {  // "ttcf"
        uint32_t count = 0;
        if (!file->u32(8, count) || index < 0 || uint32_t(index) >= count ||
            !file->u32(12 + 4 * size_t(index), directory))
            return nullptr;
    }
    return std::make_shared<CGFont>(std::move(file), directory);
}

// Outside the list: an installed face whose family or PostScript name is
// exactly the name.
bool exactInstalledFace(const std::string& name, std::string& file, int& index) {
    FcConfig* config = fontConfiguration();
    if (config == nullptr)
        return false;
    for (const char* property : {FC_POSTSCRIPT_NAME, FC_FAMILY}) {
        FcPattern* pattern = FcPatternCreate();
        FcPatternAddString(pattern, property, reinterpret_cast<const FcChar8*>(name.c_str()));
        FcObjectSet* objects = FcObjectSetBuild(FC_FILE, FC_INDEX, FC_WEIGHT, FC_SLANT, nullptr);
        FcFontSet* faces = FcFontList(config, pattern, objects);
        FcObjectSetDestroy(objects);
        FcPatternDestroy(pattern);
        bool found = false;
        // A family's upright book face first, else its first face.
        for (int pass = 0; pass < 2 && faces != nullptr && !found; ++pass) {
            for (int i = 0; i < faces->nfont && !found; ++i) {
                FcChar8* path = nullptr;
                int weight = 0, slant = 0, at = 0;
                if (FcPatternGetString(faces->fonts[i], FC_FILE, 0, &path) != FcResultMatch)
                    continue;
                FcPatternGetInteger(faces->fonts[i], FC_WEIGHT, 0, &weight);
                FcPatternGetInteger(faces->fonts[i], FC_SLANT, 0, &slant);
                FcPatternGetInteger(faces->fonts[i], FC_INDEX, 0, &at);
                if (pass == 0 && (slant != FC_SLANT_ROMAN || weight >= FC_WEIGHT_DEMIBOLD))
                    continue;
                file = reinterpret_cast<const char*>(path);
                index = at;
                found = true;
            }
        }
        if (faces != nullptr)
            FcFontSetDestroy(faces);
        if (found)
            return true;
    }
    return false;
}

}  // namespace

CGFont::CGFont(std::shared_ptr<const MappedFontFile> file, uint32_t directory)
    : m_file(std::move(file)), m_directory(directory) {}

std::shared_ptr<CGFont> cgFontCreateWithFontName(const std::string& name) {
    gCreated++;
    {
        std::lock_guard<std::mutex> lock(gFixturesMutex);
        auto fixture = fixtures().find(name);
        if (fixture != fixtures().end())
            return fontOfFile(fixture->second, 0);
    }
    if (const DeviceFace* face = findDeviceFace(name))
        return fontOfFile(mapFile(face->file), face->index);
    std::string file;
    int index = 0;
    if (!name.empty() && exactInstalledFace(name, file, index))
        return fontOfFile(mapFile(file), index);
    return nullptr;
}

std::vector<uint32_t> cgFontCopyTableTags(const CGFont& font) {
    std::vector<uint32_t> tags;
    const MappedFontFile& file = *font.file();
    uint32_t count = 0;
    if (!file.u16(font.directory() + 4, count))
        return tags;
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t tag = 0;
        if (!file.u32(font.directory() + 12 + 16 * size_t(i), tag))
            break;
        tags.push_back(tag);
    }
    return tags;
}

std::shared_ptr<const CGTableData> cgFontCopyTableForTag(const CGFont& font, uint32_t tag) {
    const MappedFontFile& file = *font.file();
    uint32_t count = 0;
    if (!file.u16(font.directory() + 4, count))
        return nullptr;
    for (uint32_t i = 0; i < count; ++i) {
        size_t record = font.directory() + 12 + 16 * size_t(i);
        uint32_t recordTag = 0, offset = 0, length = 0;
        if (!file.u32(record, recordTag) || !file.u32(record + 8, offset) || !file.u32(record + 12, length))
            return nullptr;
        if (recordTag != tag)
            continue;
        if (offset > file.length() || file.length() - offset < length)
            return nullptr;
        auto data = std::make_shared<CGTableData>();
        data->file = font.file();
        data->bytes = file.data() + offset;
        data->length = length;
        return data;
    }
    return nullptr;
}

uint64_t cgFontCreateCount() { return gCreated.load(); }

void addFixtureFont(const std::string& name, std::vector<uint8_t> bytes) {
    std::lock_guard<std::mutex> lock(gFixturesMutex);
    fixtures()[name] = std::make_shared<const MappedFontFile>(std::move(bytes));
}

void clearFixtureFonts() {
    std::lock_guard<std::mutex> lock(gFixturesMutex);
    fixtures().clear();
}

}  // namespace ioskit
