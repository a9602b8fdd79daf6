// SQLStatement: one SQL text run against a SQLConnection with the values of
// `parameters`; its rows arrive as instances of `itemClass` in an SQLResult.
// A result that stopped at its prefetch count leaves the rest for `next`.

package zarvo.data {
    import zarvo.events.EventDispatcher;
    import zarvo.net.Responder;

    [native(class = "SQLStatementClass", instance = "SQLStatementObject", gc = "exact")]
    [Event(name = "result", type = "zarvo.events.SQLEvent")]
    [Event(name = "error", type = "zarvo.events.SQLErrorEvent")]
    public class SQLStatement extends EventDispatcher {
        // The next execute prepares the text anew.
        private var _finalize:Boolean = false;
        private var _sql:String = "";
        private var _params:Object;

        // SecurityError 3205 outside the application sandbox.
        public function SQLStatement();

        // A job in flight, or rows waiting for next.
        public function get executing():Boolean;
        public native function get sqlConnection():SQLConnection;
        public native function set sqlConnection(value:SQLConnection):void;
        // Null stands for Object.
        public native function get itemClass():Class;
        public native function set itemClass(value:Class):void;
        // Integer keys bind by position, string keys by name.
        public function get parameters():Object;
        public function get text():String;
        // IllegalOperationError 3106 while executing; carriage returns
        // become line feeds.
        public function set text(value:String):void;

        public function cancel():void;
        public function clearParameters():void;
        public function execute(prefetch:int = -1, responder:Responder = null):void;
        // The newest result no responder took, or null.
        public native function getResult():SQLResult;
        // IllegalOperationError 3107 unless rows are waiting.
        public function next(prefetch:int = -1, responder:Responder = null):void;

        private function checkAllowed():void;
        private function checkComplete():void;
        private function checkReady():void;
        private native function get prepared():Boolean;
        private native function internalCancel():void;
        private native function internalExecute(sql:String, parameters:Object, finalizeFirst:Boolean,
                                                prefetch:int, responder:Responder):void;
        private native function internalNext(prefetch:int, responder:Responder):void;
        private native function isSQLComplete(sql:String):Boolean;
        private native function isExecuting():Boolean;
    }
}
