// Settings read their defaults until written; a store with a file keeps
// them between runs and reads a damaged file as the defaults.
#include "settings/SettingsManager.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "settings/PlayerLog.h"

namespace {

TEST(SettingsManagerTest, ReadsDefaultsUntilWritten) {
    SettingsManager settings;
    EXPECT_EQ(settings.getInt("gain"), 50);
    EXPECT_FALSE(settings.getBool("echosuppression"));
    EXPECT_EQ(settings.getString("defaultmicrophone"), "");
    settings.setInt("gain", 80);
    settings.setBool("echosuppression", true);
    settings.setString("defaultmicrophone", "iOSMicrophone");
    EXPECT_EQ(settings.getInt("gain"), 80);
    EXPECT_TRUE(settings.getBool("echosuppression"));
    EXPECT_EQ(settings.getString("defaultmicrophone"), "iOSMicrophone");
    EXPECT_DEATH(settings.getInt("nosuchsetting"), "nosuchsetting");
}

class SettingsFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/settingsXXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_folder = pattern;
        path = m_folder + "/Korva/QOR/settings.txt";
    }
    void TearDown() override { std::filesystem::remove_all(m_folder); }
    void writeFile(const std::string& text) {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::ofstream(path, std::ios::binary) << text;
    }
    std::string logText() const {
        std::stringstream text;
        text << std::ifstream(m_folder + "/lifeevents.txt", std::ios::binary).rdbuf();
        return text.str();
    }
    std::string m_folder;
    std::string path;
};

TEST_F(SettingsFileTest, WrittenValuesLastIntoTheNextRun) {
    {
        SettingsManager first(path);
        EXPECT_EQ(first.getInt("gain"), 50) << "no file yet";
        first.setInt("gain", 80);
        first.setString("debuggerMachine", "a=b\\c\nd");
        first.setBool("defaultalways", true);
    }
    EXPECT_FALSE(std::filesystem::exists(path + ".new"));
    SettingsManager next(path);
    EXPECT_EQ(next.getInt("gain"), 80);
    EXPECT_EQ(next.getString("debuggerMachine"), "a=b\\c\nd");
    EXPECT_TRUE(next.getBool("defaultalways"));
    EXPECT_EQ(next.getInt("debuggerPort"), 7935);

    // A released store reads what another wrote since.
    SettingsManager other(path);
    other.setInt("gain", 20);
    EXPECT_EQ(next.getInt("gain"), 80);
    next.releaseSettings();
    EXPECT_EQ(next.getInt("gain"), 20);
}

TEST_F(SettingsFileTest, ADamagedFileReadsAsTheDefaultsWithALogLine) {
    const std::string header = std::string(SettingsManager::kFileHeader) + "\n";
    const std::string files[] = {
        "",                      // empty
        "gain=80\n",            // no header
        header + "gain 80\n",   // no "="
        header + "=80\n",       // no name
        header + "gain=80",      // cut short
        header + "gain=\\q\n",  // a bad escape
    };
    setPlayerLogFolder(m_folder.c_str());
    const uint32_t mask = playerLogMask();
    setPlayerLogMask(1u << kLifeEventsLog);
    for (const std::string& file : files) {
        writeFile(file);
        SettingsManager settings(path);
        EXPECT_EQ(settings.getInt("gain"), 50) << file;
        EXPECT_NE(logText().find("Settings file damaged"), std::string::npos) << file;
        std::filesystem::remove(m_folder + "/lifeevents.txt");
    }
    setPlayerLogMask(mask);
    setPlayerLogFolder(nullptr);

    // A whole file still reads, and a write replaces a damaged one.
    writeFile(header + "gain=70\n");
    EXPECT_EQ(SettingsManager(path).getInt("gain"), 70);
    writeFile("damaged");
    SettingsManager settings(path);
    settings.setInt("gain", 60);
    EXPECT_EQ(SettingsManager(path).getInt("gain"), 60);
}

TEST_F(SettingsFileTest, AStoreWithoutAFileKeepsItsValuesWhenReleased) {
    SettingsManager settings;
    settings.setInt("gain", 80);
    settings.releaseSettings();
    EXPECT_EQ(settings.getInt("gain"), 80);
}

}  // namespace
