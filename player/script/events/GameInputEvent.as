// GameInputEvent: a game controller appeared, went or became unusable.

package zarvo.events {
    import zarvo.ui.GameInputDevice;

    public final class GameInputEvent extends Event {
        public static const DEVICE_ADDED:String = "deviceAdded";
        public static const DEVICE_REMOVED:String = "deviceRemoved";
        public static const DEVICE_UNUSABLE:String = "deviceUnusable";

        private var m_device:GameInputDevice;

        public function GameInputEvent(type:String, bubbles:Boolean = false, cancelable:Boolean = false,
                                       device:GameInputDevice = null);
        public function get device():GameInputDevice;
    }
}
