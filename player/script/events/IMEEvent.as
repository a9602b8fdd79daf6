// IMEEvent: a step of an input method's composition, with the client that
// composes.

package zarvo.events {
    import zarvo.text.ime.IIMEClient;

    public class IMEEvent extends TextEvent {
        public static const IME_COMPOSITION:String = "imeComposition";
        [API(667)] public static const IME_START_COMPOSITION:String = "imeStartComposition";

        private var m_imeClient:IIMEClient;

        public function IMEEvent(type:String, bubbles:Boolean = false, cancelable:Boolean = false,
                                 text:String = "", imeClient:IIMEClient = null);
        override public function clone():Event;
        override public function toString():String;

        [API(667)] public function get imeClient():IIMEClient;
        [API(667)] public function set imeClient(value:IIMEClient):void;
    }
}
