// NetMonitor: lists the live NetStream objects and announces new ones.

package zarvo.net {
    import zarvo.events.EventDispatcher;

    [API(672)]
    [Event(name = "netStreamCreate", type = "zarvo.events.NetMonitorEvent")]
    [native(class = "NetMonitorClass", instance = "NetMonitorObject", gc = "exact")]
    public class NetMonitor extends EventDispatcher {
        public function NetMonitor();
        // A Vector of NetStream; a Vector of a class of this library cannot
        // be declared inside it yet, so the result is untyped.
        public native function listStreams():*;
    }
}
