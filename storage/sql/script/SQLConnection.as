// SQLConnection: one database opened by content, at once (`open`: every
// operation finishes inside its call and a failure throws its SQLError) or
// asynchronously (`openAsync`: operations run in order on the connection's
// worker and report by events or through a Responder). The compiled members
// check the state and the arguments and build the texts of transactions and
// savepoints; the natives hand the work to the connection's engine.

package zarvo.data {
    import zarvo.events.EventDispatcher;
    import zarvo.filesystem.File;
    import zarvo.net.Responder;
    import zarvo.utils.ByteArray;

    [native(class = "SQLConnectionClass", instance = "SQLConnectionObject", gc = "exact")]
    [Event(name = "analyze", type = "zarvo.events.SQLEvent")]
    [Event(name = "attach", type = "zarvo.events.SQLEvent")]
    [Event(name = "begin", type = "zarvo.events.SQLEvent")]
    [Event(name = "cancel", type = "zarvo.events.SQLEvent")]
    [Event(name = "close", type = "zarvo.events.SQLEvent")]
    [Event(name = "commit", type = "zarvo.events.SQLEvent")]
    [Event(name = "compact", type = "zarvo.events.SQLEvent")]
    [Event(name = "deanalyze", type = "zarvo.events.SQLEvent")]
    [Event(name = "detach", type = "zarvo.events.SQLEvent")]
    [Event(name = "open", type = "zarvo.events.SQLEvent")]
    [Event(name = "reencrypt", type = "zarvo.events.SQLEvent")]
    [Event(name = "releaseSavepoint", type = "zarvo.events.SQLEvent")]
    [Event(name = "rollback", type = "zarvo.events.SQLEvent")]
    [Event(name = "rollbackToSavepoint", type = "zarvo.events.SQLEvent")]
    [Event(name = "schema", type = "zarvo.events.SQLEvent")]
    [Event(name = "setSavepoint", type = "zarvo.events.SQLEvent")]
    [Event(name = "insert", type = "zarvo.events.SQLUpdateEvent")]
    [Event(name = "update", type = "zarvo.events.SQLUpdateEvent")]
    [Event(name = "delete", type = "zarvo.events.SQLUpdateEvent")]
    [Event(name = "error", type = "zarvo.events.SQLErrorEvent")]
    public class SQLConnection extends EventDispatcher {
        // The generated savepoint names begin with it.
        private static const SAVEPOINT_PREFIX:String = "$qor_sp$";

        // Set by begin and setSavepoint: commit and rollback are allowed
        // before the database reports the transaction.
        private var _allowCommitRollback:Boolean = false;
        // The names of the unnamed savepoints, newest last; made on first use.
        private var _savepoints:Array;

        // SecurityError 3205 outside the application sandbox.
        public function SQLConnection();
        public static function get isSupported():Boolean;

        public native function get autoCompact():Boolean;
        // A database, or a close still to report.
        public native function get connected():Boolean;
        public native function get cacheSize():uint;
        public function set cacheSize(value:uint):void;
        public function get columnNameStyle():String;
        public function set columnNameStyle(value:String):void;
        public native function get inTransaction():Boolean;
        public function get lastInsertRowID():Number;
        public native function get pageSize():uint;
        public native function get totalChanges():Number;

        // "insert", "update" and "delete" listeners make the statements
        // report changed rows.
        override public function addEventListener(type:String, listener:Function, useCapture:Boolean = false,
                                                  priority:int = 0, useWeakReference:Boolean = false):void;
        public function analyze(resourceName:String = null, responder:Responder = null):void;
        public function attach(name:String, reference:Object = null, responder:Responder = null,
                               encryptionKey:ByteArray = null):void;
        // Inside an open transaction nothing is sent and no event follows.
        public function begin(option:String = null, responder:Responder = null):void;
        public function cancel(responder:Responder = null):void;
        public function commit(responder:Responder = null):void;
        public function compact(responder:Responder = null):void;
        public function close(responder:Responder = null):void;
        public function deanalyze(responder:Responder = null):void;
        public function detach(name:String, responder:Responder = null):void;
        // The newest schema result no responder took, or null.
        public native function getSchemaResult():SQLSchemaResult;
        public function loadSchema(type:Class = null, name:String = null, database:String = "main",
                                   includeColumnSchema:Boolean = true, responder:Responder = null):void;
        public function open(reference:Object = null, openMode:String = "create", autoCompact:Boolean = false,
                             pageSize:int = 1024, encryptionKey:ByteArray = null):void;
        public function openAsync(reference:Object = null, openMode:String = "create", responder:Responder = null,
                                  autoCompact:Boolean = false, pageSize:int = 1024,
                                  encryptionKey:ByteArray = null):void;
        public function reencrypt(newEncryptionKey:ByteArray, responder:Responder = null):void;
        public function releaseSavepoint(name:String = null, responder:Responder = null):void;
        override public function removeEventListener(type:String, listener:Function,
                                                     useCapture:Boolean = false):void;
        public function rollback(responder:Responder = null):void;
        public function rollbackToSavepoint(name:String = null, responder:Responder = null):void;
        public function setSavepoint(name:String = null, responder:Responder = null):void;

        // IllegalOperationError 3104 unless connected.
        private function checkConnected():void;
        // ArgumentError 3140 for a key of another length than 16, 3141 for a
        // key of an in-memory database.
        private function checkKey(key:ByteArray, reference:Object):void;
        // IllegalOperationError 3103 inside a transaction.
        private function checkNotInTransaction():void;
        // IllegalOperationError 3105 outside a transaction.
        private function checkTransactionActive():void;
        // The savepoint's name in double quotes; an unnamed one is generated
        // (added) or the newest generated one (taken).
        private function getSavepointName(name:String, add:Boolean = true):String;

        private native function internalAnalyze(resourceName:String, responder:Responder):void;
        private native function internalAttach(name:String, reference:Object, responder:Responder,
                                               encryptionKey:ByteArray):void;
        private native function internalBegin(sql:String, responder:Responder):void;
        private native function internalCancel(responder:Responder):void;
        private native function internalClean(responder:Responder):void;
        private native function internalClose(responder:Responder):void;
        private native function internalCommit(responder:Responder):void;
        private native function internalDeanalyze(responder:Responder):void;
        private native function internalDetach(name:String, responder:Responder):void;
        private native function internalSetSavepoint(sql:String, responder:Responder):void;
        private native function internalReleaseSavepoint(sql:String, responder:Responder):void;
        private native function internalRollbackSavepoint(sql:String, responder:Responder):void;
        private native function internalGetColumnNameStyle():String;
        private native function internalGetLastInsertRowID():Number;
        private native function internalLoadSchema(type:String, name:String, database:String,
                                                   includeColumnSchema:Boolean, responder:Responder):void;
        private native function internalOpen(reference:Object, openMode:String, autoCompact:Boolean,
                                             pageSize:int, encryptionKey:ByteArray):void;
        private native function internalOpenAsync(reference:Object, openMode:String, responder:Responder,
                                                  autoCompact:Boolean, pageSize:int,
                                                  encryptionKey:ByteArray):void;
        private native function internalRekey(newEncryptionKey:ByteArray, responder:Responder):void;
        private native function internalRollback(responder:Responder):void;
        private native function internalSetCacheSize(value:uint):void;
        private native function internalSetColumnNameStyle(value:String):void;
        private native function registerUpdateNotification():void;
        private native function unregisterUpdateNotification():void;
    }
}
