#include "net/p2p/rtmfp/SessionTiming.h"

#include <algorithm>

namespace {

// Takes whole steps out of the accumulator; `per` bytes for each.
uint32_t stepsOut(uint32_t* accumulator, uint32_t step, uint32_t per) {
    uint32_t increase = 0;
    while (*accumulator >= step) {
        *accumulator -= step;
        increase += per;
    }
    return increase;
}

}  // namespace

void SessionTiming::sample(uint32_t rtt) {
    if (!measured) {
        rttVar = rtt / 2;
        srtt = rtt ? rtt : 1;
        measured = true;
    } else {
        const uint32_t difference = srtt > rtt ? srtt - rtt : rtt - srtt;
        rttVar = (3 * rttVar + difference) / 4;
        srtt = std::max<uint32_t>((7 * srtt + rtt) / 8, 1);
    }
    rawRto = srtt + 4 * rttVar + 201;
    rto = std::max<uint32_t>(rawRto, 250);
}

void SessionTiming::timeout(bool fragmentsInFlight) {
    const uint32_t old = cwnd;
    cwnd = fragmentsInFlight ? 1024 : kMinimumWindow;
    ssthresh = std::max(ssthresh, uint32_t(uint64_t(old) * 3 / 4));
    cwndAcc = 0;
    const uint32_t backedOff = uint32_t(double(rto) * 1.414) + 1;
    rto = std::min(backedOff, std::max<uint32_t>(rawRto, 10000));
}

void SessionTiming::onLoss(uint32_t flightBefore, bool tcSending, bool quiet) {
    uint32_t threshold;
    if (tcSending || (flightBefore >= 67201 && quiet))
        threshold = uint32_t(uint64_t(flightBefore) * 7 / 8);
    else
        threshold = flightBefore / 2;
    ssthresh = std::max(threshold, kMinimumWindow);
    cwnd = ssthresh;
    cwndAcc = 0;
}

void SessionTiming::onAck(uint32_t flightBefore, uint32_t flightNow, bool tcSending, bool quiet) {
    if (cwnd > flightBefore) {
        if (cwnd - flightBefore > kMinimumWindow && !quiet)
            cwnd -= 1;
        return;
    }
    const uint32_t acked = flightBefore > flightNow ? flightBefore - flightNow : 0;
    const uint32_t step = std::max<uint32_t>(cwnd / 16, 64);
    uint32_t increase;
    if (quiet) {
        if (cwnd < ssthresh) {
            increase = acked;
        } else {
            cwndAcc += acked;
            increase = stepsOut(&cwndAcc, std::min<uint32_t>(step, 4800), 48);
        }
    } else if (cwnd < ssthresh) {
        if (tcSending) {
            increase = acked / 4 + 1;
        } else {
            cwndAcc += acked;
            increase = stepsOut(&cwndAcc, std::min<uint32_t>(step, 4800), 24);
        }
    } else {
        cwndAcc += acked;
        increase = stepsOut(&cwndAcc, std::min<uint32_t>(step, tcSending ? 2400 : 4800), 24);
    }
    cwnd = std::max(cwnd + std::min<uint32_t>(increase, 1500), kMinimumWindow);
}
