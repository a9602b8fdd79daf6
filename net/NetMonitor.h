// NetMonitor: the monitor of the player's network activity. The player makes
// one and deletes it at its stop; the monitoring comes with networking, so
// for now it is an empty record.
#pragma once

class NetMonitor {};
