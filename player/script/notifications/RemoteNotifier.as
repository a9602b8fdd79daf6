// RemoteNotifier: subscribes the application to remote notifications. The
// platform never delivers a token or a notification to a running
// application, so these events are declared and never sent; a notification
// that launched the application arrives as the first invoke event.

package zarvo.notifications {
    import zarvo.events.EventDispatcher;

    [Event(name = "status", type = "zarvo.events.StatusEvent")]
    [Event(name = "token", type = "zarvo.events.RemoteNotificationEvent")]
    [Event(name = "notification", type = "zarvo.events.RemoteNotificationEvent")]
    [native(class = "RemoteNotifierClass", instance = "RemoteNotifierObject", gc = "exact")]
    public class RemoteNotifier extends EventDispatcher {
        // super();
        public function RemoteNotifier();
        public static native function get supportedNotificationStyles():Vector.<String>;
        public native function subscribe(options:RemoteNotifierSubscribeOptions = null):void;
        public native function unsubscribe():void;
    }
}
