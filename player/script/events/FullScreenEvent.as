// FullScreenEvent: the stage entered or left full screen.

package zarvo.events {
    public class FullScreenEvent extends ActivityEvent {
        public static const FULL_SCREEN:String = "fullScreen";
        public static const FULL_SCREEN_INTERACTIVE_ACCEPTED:String = "fullScreenInteractiveAccepted";

        private var m_fullScreen:Boolean;
        private var m_interactive:Boolean;

        public function FullScreenEvent(type:String, bubbles:Boolean = false, cancelable:Boolean = false,
                                        fullScreen:Boolean = false, interactive:Boolean = false);
        override public function clone():Event;
        override public function toString():String;
        public function get fullScreen():Boolean;
        [API(680)] public function get interactive():Boolean;
    }
}
