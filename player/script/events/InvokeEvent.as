// InvokeEvent: how the application was invoked: its current directory, its
// arguments and the reason ("standard", or "login" at a login start).

package zarvo.events {
    import zarvo.filesystem.File;

    [API(661)]
    public class InvokeEvent extends Event {
        public static const INVOKE:String = "invoke";

        private var m_dir:File;
        private var m_argv:Array;
        private var m_reason:String;

        public function InvokeEvent(type:String, bubbles:Boolean = false, cancelable:Boolean = false,
                                    dir:File = null, argv:Array = null, reason:String = "standard");
        override public function clone():Event;
        public function get currentDirectory():File;
        public function get arguments():Array;
        [API(664)] public function get reason():String;
    }
}
