// Accelerometer: the device's acceleration along its three axes, sent as
// "update" events at about the interval asked for while anyone listens.
// Only application content may make one.

package zarvo.sensors {
    import zarvo.events.EventDispatcher;

    [Event(name = "update", type = "zarvo.events.AccelerometerEvent")]
    [Event(name = "status", type = "zarvo.events.StatusEvent")]
    [native(class = "AccelerometerClass", instance = "AccelerometerObject", gc = "exact")]
    public class Accelerometer extends EventDispatcher {
        // super(); then the sandbox check.
        public function Accelerometer();
        public static native function get isSupported():Boolean;
        public native function get muted():Boolean;
        // ArgumentError 1508 for a negative interval; at least 15 ms.
        public native function setRequestedUpdateInterval(interval:Number):void;
    }
}
