// The device list keeps one microphone per device index and keeps it across
// rescans while its device stays.
#include "media/audio/MicrophoneDeviceList.h"

#include <gtest/gtest.h>

#include "media/audio/CoreMicrophone.h"

namespace {

TEST(MicrophoneDeviceListTest, OneMicrophonePerIndexThatOutlivesARescan) {
    IOSMicrophoneList list;
    EXPECT_EQ(list.count(), 1);
    EXPECT_EQ(list.defaultIndex(), 0);
    EXPECT_EQ(list.find(0), nullptr);
    CoreMicrophone* mic = list.getOrCreate(0, 50, false);
    EXPECT_EQ(list.getOrCreate(0, 50, false), mic);
    EXPECT_EQ(list.find(0), mic);
    EXPECT_EQ(mic->name(), "iOSMicrophone");
    mic->setRate(22);
    EXPECT_TRUE(list.rescan(50, false).empty()) << "the device is still there";
    EXPECT_EQ(list.find(0), mic);
    EXPECT_EQ(mic->rate(), 22) << "its settings stay";
}

}  // namespace
