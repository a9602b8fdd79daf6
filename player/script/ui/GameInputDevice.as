// GameInputDevice: one game controller. Only the engine makes them, and on
// this platform it makes none.

package zarvo.ui {
    import zarvo.utils.ByteArray;

    [native(class = "GameInputDeviceClass", instance = "GameInputDeviceObject", gc = "exact", construct = "native")]
    public final class GameInputDevice {
        public static const MAX_BUFFER_SIZE:int = 32000;

        public function GameInputDevice();
        public native function getControlAt(i:int):GameInputControl;
        public native function get numControls():int;
        public native function startCachingSamples(numSamples:int, controls:Vector.<String>):void;
        public native function get sampleInterval():int;
        public native function set sampleInterval(val:int):void;
        public native function stopCachingSamples():void;
        public native function getCachedSamples(data:ByteArray, append:Boolean = false):int;
        public native function get enabled():Boolean;
        public native function set enabled(val:Boolean):void;
        public native function get id():String;
        public native function get name():String;
    }
}
