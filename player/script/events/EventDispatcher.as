// EventDispatcher: the base of every object that dispatches events. The
// engine side (EventDispatcherObject) keeps the listeners and runs the
// capture, target and bubbling phases.

package zarvo.events {
    [native(class = "EventDispatcherClass", instance = "EventDispatcherObject", gc = "exact")]
    public class EventDispatcher implements IEventDispatcher {
        // Events the engine dispatches through this object name `target`
        // (when given) as their target.
        public function EventDispatcher(target:IEventDispatcher = null);

        private native function ctor(target:IEventDispatcher):void;
        // "[object " and the class name "]", as for any object.
        public function toString():String;
        public native function addEventListener(type:String, listener:Function, useCapture:Boolean = false,
                                                priority:int = 0, useWeakReference:Boolean = false):void;
        public native function removeEventListener(type:String, listener:Function,
                                                   useCapture:Boolean = false):void;
        // Dispatches `event`, or a clone of it when it was dispatched before.
        public function dispatchEvent(event:Event):Boolean;
        public native function hasEventListener(type:String):Boolean;
        public native function willTrigger(type:String):Boolean;
        private native function dispatchEventFunction(event:Event):Boolean;
        // The engine's HTTP loaders report a response: an "httpResponseStatus"
        // HTTPStatusEvent whose headers are parsed from `headers` ("Name:
        // value" lines ended by "\r\n"). Whatever the parse or the dispatch
        // throws is dropped.
        private function dispatchHttpStatusEvent(status:uint, redirected:Boolean, responseLocation:String,
                                                 headers:String):void {
            activation {
                var event:HTTPStatusEvent;
            }
            function (line:*, index:*, array:*):void;
        }
        // `value` without its leading and trailing spaces and tabs.
        private static function trimHeaderValue(value:String):String;
    }
}
