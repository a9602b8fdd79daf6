// SessionTiming: a session's round-trip estimate, retransmission time-out
// and congestion window, as plain arithmetic the session feeds with its
// samples, time-outs and acknowledgements (the timers and the flight list
// stay with the session).
#pragma once

#include <cstdint>

struct SessionTiming {
    static constexpr uint32_t kMinimumWindow = 3072;

    uint32_t rawRto = 3000;
    uint32_t rto = 3000;
    uint32_t rttVar = 0;
    uint32_t srtt = 200;
    uint32_t cwnd = kMinimumWindow;
    uint32_t ssthresh = 0x3fffffff;
    uint32_t cwndAcc = 0;
    bool measured = false;

    // A round-trip sample in ms.
    void sample(uint32_t rtt);
    // The retransmission timer ran out.
    void timeout(bool fragmentsInFlight);
    // A fragment was declared lost by later acknowledgements.
    void onLoss(uint32_t flightBefore, bool tcSending, bool quiet);
    // Acknowledgements without loss.
    void onAck(uint32_t flightBefore, uint32_t flightNow, bool tcSending, bool quiet);
};
