// Listeners of one signal: each writes its name (or the value it heard) to
// the log, some change the signal first.

package {
    import com.courtside.nativeExtensions.gameService.signals.SignalBase;

    public class SignalProbe {
        public var log:Array;
        public var signal:SignalBase;

        public function SignalProbe(signal:SignalBase);
        public function a():void;
        public function b():void;
        public function c():void;
        // signal.add(c)
        public function addingC():void;
        // signal.remove(b)
        public function removingB():void;
        // signal.remove(removingSelf)
        public function removingSelf():void;
        public function removingAll():void;
        // log.push(String(value))
        public function heard(value:*):void;
    }
}
