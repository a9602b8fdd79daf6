// GameInput: the game controllers attached to the device. This platform
// reports none.

package zarvo.ui {
    import zarvo.events.EventDispatcher;

    [Event(name = "deviceAdded", type = "zarvo.events.GameInputEvent")]
    [Event(name = "deviceRemoved", type = "zarvo.events.GameInputEvent")]
    [Event(name = "deviceUnusable", type = "zarvo.events.GameInputEvent")]
    [native(class = "GameInputClass", instance = "GameInputObject", gc = "exact")]
    public final class GameInput extends EventDispatcher {
        // super();
        public function GameInput();
        public static native function getDeviceAt(index:int):GameInputDevice;
        public static native function get numDevices():int;
        public static native function get isSupported():Boolean;
    }
}
