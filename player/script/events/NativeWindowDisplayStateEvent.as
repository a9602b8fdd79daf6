// NativeWindowDisplayStateEvent: a window is being, or was, minimized,
// maximized or restored. Unlike the other window events it bubbles unless
// told otherwise.

package zarvo.events {
    [API(661)]
    public class NativeWindowDisplayStateEvent extends Event {
        public static const DISPLAY_STATE_CHANGING:String = "displayStateChanging";
        public static const DISPLAY_STATE_CHANGE:String = "displayStateChange";

        private var m_beforeDisplayState:String;
        private var m_afterDisplayState:String;

        public function NativeWindowDisplayStateEvent(type:String, bubbles:Boolean = true, cancelable:Boolean = false,
                                                      beforeDisplayState:String = "", afterDisplayState:String = "");
        override public function clone():Event;
        override public function toString():String;
        public function get beforeDisplayState():String;
        public function get afterDisplayState():String;
    }
}
