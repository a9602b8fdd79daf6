package playertest.timers {
    import zarvo.events.EventDispatcher;
    import zarvo.events.TimerEvent;
    import zarvo.utils.Timer;

    // What the tests keep alive between calls.
    public var kept:Array;

    // Listens to a timer: each method writes
    // event.type + ":" + timer.currentCount + ":" + timer.running + ":" + event.eventPhase
    // to the log, then does what its name says.
    public class TimerWatcher {
        public var timer:Timer;
        public var log:Array;

        public function TimerWatcher(timer:Timer, log:Array);
        public function note(event:TimerEvent):void;
        // ... then throws new Error("thrown").
        public function noteAndThrow(event:TimerEvent):void;
        // ... then timer.stop().
        public function noteAndStop(event:TimerEvent):void;
    }

    // A script subclass of the native Timer with a slot in each run of the
    // layout: its slots follow Timer's own.
    public class TimerWithFields extends Timer {
        public var ticks:int;
        public var label:String;
        public var owner:EventDispatcher;
        public var weight:Number;

        // super(delay, 0);
        public function TimerWithFields(delay:Number);
    }

    // function (...args):void { log.push(args.join(",")); }
    public function newArgumentsLogger(log:Array):Function {
        activation {
            var log:Array;
        }
        function (...args):void;
    }

    public function newTimer(delay:Number, repeatCount:int = 0):Timer;
    // Adds the watcher's method as a listener of the type.
    public function watch(watcher:TimerWatcher, type:String, method:String):void;
    // timer[name]() or, with a value, timer[name] = value.
    public function callTimer(timer:Timer, name:String):void;
    public function setTimer(timer:Timer, name:String, value:*):void;
    // zarvo.utils.setTimeout(closure, delay, a, b) and the others.
    public function callSetTimeout(closure:Function, delay:Number, a:*, b:*):uint;
    public function callSetInterval(closure:Function, delay:Number):uint;
    public function callClearInterval(id:uint):void;
}
