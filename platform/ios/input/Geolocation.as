// Geolocation: the device's position, sent as "update" events at about the
// interval asked for while anyone listens, and "status" events when the
// location service is denied or allowed again. Only application content
// may make one.

package zarvo.sensors {
    import zarvo.events.EventDispatcher;

    [Event(name = "update", type = "zarvo.events.GeolocationEvent")]
    [Event(name = "status", type = "zarvo.events.StatusEvent")]
    [native(class = "GeolocationClass", instance = "GeolocationObject", gc = "exact")]
    public class Geolocation extends EventDispatcher {
        // super(); then the sandbox check.
        public function Geolocation();
        public static native function get isSupported():Boolean;
        public native function get muted():Boolean;
        // ArgumentError 1508 for a negative interval; at least 15 ms.
        public native function setRequestedUpdateInterval(interval:Number):void;
    }
}
