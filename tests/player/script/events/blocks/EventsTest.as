package playertest.events {
    import zarvo.display.FrameLabel;
    import zarvo.events.ErrorEvent;
    import zarvo.events.Event;
    import zarvo.events.EventDispatcher;
    import zarvo.net.Responder;

    // What the tests keep alive between calls.
    public var kept:Array;

    // A listener's owner: each method writes label + "@" + eventPhase to
    // the shared log, then does what its name says.
    public class Recorder {
        public var label:String;
        public var log:Array;
        // The event recordAndKeep heard last.
        public var last:Event;

        public function Recorder(label:String, log:Array);
        public function record(event:Event):void;
        public function recordAndStop(event:Event):void;
        public function recordAndStopImmediately(event:Event):void;
        public function recordAndPrevent(event:Event):void;
        // ... then dispatches a new event of the same type on the current
        // target.
        public function recordAndRedispatch(event:Event):void;
        // ... then throws new Error(label).
        public function recordAndThrow(event:Event):void;
        // ... then keeps the event in `last`.
        public function recordAndKeep(event:Event):void;
        // ... then calls dispose() on the current target.
        public function recordAndDispose(event:Event):void;
    }

    // function (event:Event):void { log.push("function@" + event.eventPhase); }
    public function newLogger(log:Array):Function {
        activation {
            var log:Array;
        }
        function (event:Event):void;
    }

    public function newEvent(type:String, bubbles:Boolean = false, cancelable:Boolean = false):Event;
    public function newDispatcher():EventDispatcher;
    public function newFrameLabel(name:String, frame:int):FrameLabel;
    // new Responder(result, status), made by content code.
    public function newResponder(result:Function, status:Function):Responder;
    // An object of a class that only the engine makes, made as the engine
    // makes it (a display object is bound to the node the core holds for it).
    public function newEngineObject(cls:Class):EventDispatcher;
    public function newErrorEvent(type:String, text:String, id:int):ErrorEvent;
    // event.toString()
    public function describe(event:Event):String;
    public function listen(target:EventDispatcher, type:String, listener:Function, useCapture:Boolean = false,
                           priority:int = 0, useWeakReference:Boolean = false):void;
    public function unlisten(target:EventDispatcher, type:String, listener:Function,
                             useCapture:Boolean = false):void;
    // target.dispatchEvent(event)
    public function send(target:EventDispatcher, event:Event):Boolean;
}
