// Worker and WorkerState: one script worker of the process. This platform
// runs no background workers: the running worker is primordial, no channel
// is ever made, and shared properties and listeners have no effect.

package zarvo.system {
    import zarvo.events.EventDispatcher;
    import zarvo.utils.ByteArray;

    [API(682)]
    public final class WorkerState {
        public static const NEW:String = "new";
        public static const RUNNING:String = "running";
        public static const TERMINATED:String = "terminated";

        public function WorkerState();
    }

    [API(682)]
    [Event(name = "workerState", type = "zarvo.events.Event")]
    [native(class = "WorkerClass", instance = "WorkerObject", gc = "exact", construct = "native")]
    public final class Worker extends EventDispatcher {
        // The running worker, made with the class.
        private static var _current:Worker;
        private var _byteCode:ByteArray;

        // super();
        public function Worker();
        public static function get current():Worker;
        public static native function get isSupported():Boolean;
        public native function get isPrimordial():Boolean;
        public function get state():String;
        public native function start():void;
        public native function terminate():Boolean;
        public native function createMessageChannel(receiver:Worker):MessageChannel;
        public function setSharedProperty(key:String, value:*):void;
        public function getSharedProperty(key:String):*;
        // Registered with the worker service, not with EventDispatcher.
        override public function addEventListener(type:String, listener:Function, useCapture:Boolean = false,
                                                  priority:int = 0, useWeakReference:Boolean = false):void;
        override public function removeEventListener(type:String, listener:Function,
                                                     useCapture:Boolean = false):void;
        private native function internalGetState():String;
        private native function internalSetSharedProperty(key:String, value:*):void;
        private native function internalGetSharedProperty(key:String):*;
        private native function internalAddEventListener(type:String, listener:Function, useCapture:Boolean,
                                                         priority:int, useWeakReference:Boolean):void;
        private native function internalRemoveEventListener(type:String, listener:Function,
                                                            useCapture:Boolean):void;
    }
}
