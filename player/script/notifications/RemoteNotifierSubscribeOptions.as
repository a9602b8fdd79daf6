// RemoteNotifierSubscribeOptions: the styles a subscription asks for. Only
// the known style names are kept.

package zarvo.notifications {
    [native(class = "RemoteNotifierSubscribeOptionsClass", instance = "RemoteNotifierSubscribeOptionsObject", gc = "exact")]
    public final class RemoteNotifierSubscribeOptions {
        public function RemoteNotifierSubscribeOptions();
        public native function get notificationStyles():Vector.<String>;
        // A new vector of the elements that are style names, in order; null
        // stores an empty one.
        public native function set notificationStyles(value:Vector.<String>):void;
    }
}
