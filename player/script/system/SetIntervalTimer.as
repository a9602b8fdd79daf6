// setInterval, setTimeout and their clears, over Timer. Every call takes the
// next id (1, 2, ...) for the life of the library: `intervals` only grows,
// and a cleared or finished entry leaves a hole.

package zarvo.utils {
    import zarvo.events.TimerEvent;

    internal final class SetIntervalTimer extends Timer {
        internal var id:uint;
        private var closure:Function;
        private var rest:Array;
        // Every interval timer made, at its id minus one.
        private static var intervals:Array;

        public function SetIntervalTimer(closure:Function, delay:Number, repeats:Boolean, rest:Array);
        // Calls the closure with the extra arguments; a one-shot timer then
        // forgets itself.
        private function onTimer(event:TimerEvent):void;
        internal static function clearInterval(id:uint):void;
    }

    public function setInterval(closure:Function, delay:Number, ...rest):uint;
    public function setTimeout(closure:Function, delay:Number, ...rest):uint;
    public function clearInterval(id:uint):void;
    public function clearTimeout(id:uint):void;
}
