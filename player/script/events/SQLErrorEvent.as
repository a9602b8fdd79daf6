// SQLErrorEvent: a database operation failed; its text and id are those of
// the SQLError it carries.

package zarvo.events {
    import zarvo.errors.SQLError;

    [API(661)]
    public class SQLErrorEvent extends ErrorEvent {
        public static const ERROR:String = "error";

        private var _error:SQLError;

        public function SQLErrorEvent(type:String, bubbles:Boolean = false, cancelable:Boolean = false,
                                      error:SQLError = null);
        override public function clone():Event;
        override public function toString():String;
        public function get error():SQLError;
    }
}
