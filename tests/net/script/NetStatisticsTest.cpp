// The statistics records keep what their engine passed and print it as
// "name=value" pairs (NetStreamInfo's buffer lengths before its byte
// lengths, its round-trip time as "srtt").
#include <vector>

#include "tests/net/script/NetScriptTestSupport.h"

namespace net_script_testing {
namespace {

class NetStatisticsTest : public NetScriptTest {
protected:
    // A record made with the numbers 0, 1, … count-1.
    static Nerith::ScriptInstance* numbered(PlayerAvmCore& core, PlayerToplevel* toplevel, uint32_t classId,
                                            int count) {
        Nerith::ClassClosure* cls = toplevel->playerClass(classId);
        std::vector<Nerith::TaggedValue> argv = {cls->toValue()};
        for (int i = 0; i < count; i++)
            argv.push_back(core.doubleToValue(i));
        return Nerith::scriptObjectOf(cls->construct(uint32_t(count), argv.data()));
    }
};

TEST_F(NetStatisticsTest, RecordsPrintTheirValuesInTheirOwnOrder) {
    withContent(kApplication, [&](PlayerAvmCore& core, PlayerToplevel* toplevel) {
        const struct {
            uint32_t classId;
            int count;
            std::string text;
        } cases[] = {
            {Abc::NetStreamInfo::kClassId, 20,
             "currentBytesPerSecond=0 byteCount=1 maxBytesPerSecond=2 audioBytesPerSecond=3 audioByteCount=4 "
             "videoBytesPerSecond=5 videoByteCount=6 dataBytesPerSecond=7 dataByteCount=8 "
             "playbackBytesPerSecond=9 droppedFrames=10 audioBufferLength=14 videoBufferLength=15 "
             "dataBufferLength=16 audioBufferByteLength=11 videoBufferByteLength=12 dataBufferByteLength=13 "
             "srtt=17 audioLossRate=18 videoLossRate=19 metaData=null xmpData=null uri=null "
             "resourceName=null "
             "isLive=true"},
            {Abc::NetGroupInfo::kClassId, 8,
             "postingSendDataBytesPerSecond=0 postingSendControlBytesPerSecond=1 "
             "postingReceiveDataBytesPerSecond=2 postingReceiveControlBytesPerSecond=3 "
             "routingSendBytesPerSecond=4 routingReceiveBytesPerSecond=5 "
             "objectReplicationSendBytesPerSecond=6 "
             "objectReplicationReceiveBytesPerSecond=7"},
            {Abc::NetStreamMulticastInfo::kClassId, 19,
             "sendDataBytesPerSecond=0 sendControlBytesPerSecond=1 receiveDataBytesPerSecond=2 "
             "receiveControlBytesPerSecond=3 bytesPushedToPeers=4 fragmentsPushedToPeers=5 "
             "bytesRequestedByPeers=6 fragmentsRequestedByPeers=7 bytesPushedFromPeers=8 "
             "fragmentsPushedFromPeers=9 bytesRequestedFromPeers=10 fragmentsRequestedFromPeers=11 "
             "sendControlBytesPerSecondToServer=12 receiveDataBytesPerSecondFromServer=13 "
             "bytesReceivedFromServer=14 fragmentsReceivedFromServer=15 "
             "receiveDataBytesPerSecondFromIPMulticast=16 bytesReceivedFromIPMulticast=17 "
             "fragmentsReceivedFromIPMulticast=18"},
        };
        for (const auto& c : cases) {
            std::string text;
            const Raised error = raised(core, [&] {
                text = textOf(core, call(toplevel, numbered(core, toplevel, c.classId, c.count)->toValue(),
                                         "toString"));
            });
            EXPECT_EQ(error.name, "") << error.id << " " << error.message;
            EXPECT_EQ(text, c.text);
        }
    });
}

TEST_F(NetStatisticsTest, GettersReturnTheirFieldsUnchanged) {
    withContent(kApplication, [&](PlayerAvmCore& core, PlayerToplevel* toplevel) {
        const Raised error = raised(core, [&] {
            const Nerith::TaggedValue info =
                numbered(core, toplevel, Abc::NetStreamInfo::kClassId, 20)->toValue();
            EXPECT_EQ(core.valueToNumber(get(toplevel, info, "SRTT")), 17);
            EXPECT_EQ(core.valueToNumber(get(toplevel, info, "audioBufferByteLength")), 11);
            EXPECT_EQ(core.valueToNumber(get(toplevel, info, "videoLossRate")), 19);
            EXPECT_TRUE(Nerith::isNull(get(toplevel, info, "uri")));
            EXPECT_TRUE(get(toplevel, info, "isLive") == Nerith::kTrueValue);
            const Nerith::TaggedValue group =
                numbered(core, toplevel, Abc::NetGroupInfo::kClassId, 8)->toValue();
            EXPECT_EQ(core.valueToNumber(get(toplevel, group, "objectReplicationReceiveBytesPerSecond")), 7);
        });
        EXPECT_EQ(error.name, "") << error.id << " " << error.message;
    });
}

}  // namespace
}  // namespace net_script_testing
