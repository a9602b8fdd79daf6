// GameInputControl: one button, stick axis or trigger of a game controller.
// Only the engine makes them.

package zarvo.ui {
    import zarvo.events.EventDispatcher;

    [Event(name = "change", type = "zarvo.events.Event")]
    [native(class = "GameInputControlClass", instance = "GameInputControlObject", gc = "exact", construct = "native")]
    public dynamic class GameInputControl extends EventDispatcher {
        // super();
        public function GameInputControl();
        public native function get value():Number;
        public native function get minValue():Number;
        public native function get maxValue():Number;
        public native function get device():GameInputDevice;
        public native function get id():String;
    }
}
