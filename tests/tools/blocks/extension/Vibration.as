package zarvo.ext {
    [native(class="VibrationClass", instance="VibrationObject", gc="exact", construct="native")]
    public class Vibration {
        public static native function get isSupported():Boolean;
        [API(674)]
        public native function vibrate(duration:Number = 100):void;
        [API(674, 661)]
        public native function stop():void;
        private native function ctor():void;
        public function Vibration();
    }
}
