// IOErrorEvent: a failed read, write or transfer.

package zarvo.events {
    public class IOErrorEvent extends ErrorEvent {
        public static const IO_ERROR:String = "ioError";
        public static const NETWORK_ERROR:String = "networkError";
        public static const DISK_ERROR:String = "diskError";
        public static const VERIFY_ERROR:String = "verifyError";
        [API(668)] public static const STANDARD_INPUT_IO_ERROR:String = "standardInputIoError";
        [API(668)] public static const STANDARD_OUTPUT_IO_ERROR:String = "standardOutputIoError";
        [API(668)] public static const STANDARD_ERROR_IO_ERROR:String = "standardErrorIoError";

        public function IOErrorEvent(type:String, bubbles:Boolean = false, cancelable:Boolean = false,
                                     text:String = "", id:int = 0);
        override public function clone():Event;
        override public function toString():String;
    }
}
