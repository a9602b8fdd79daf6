// SQLError: a database operation failed: which operation, the database's
// own detail text, and the detail id with its arguments.

package zarvo.errors {
    [API(661)]
    public class SQLError extends Error {
        private var _operation:String;
        private var _details:String;
        private var _detailID:int;
        private var _detailArgs:Array;

        public function SQLError(operation:String, details:String = "", message:String = "", id:int = 0,
                                 detailID:int = -1, detailArgs:Array = null);
        public function get operation():String;
        public function get details():String;
        public function get detailID():int;
        public function get detailArguments():Array;
        public function toString():String;
    }
}
