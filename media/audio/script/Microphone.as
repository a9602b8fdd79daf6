// Microphone: the device's microphone. Its capture is not built yet: every
// member raises Error 1001.

package zarvo.media {
    import zarvo.events.EventDispatcher;

    public final class Microphone extends EventDispatcher {
        public function Microphone();
        public static function getMicrophone(index:int = -1):Microphone;
        public static function getEnhancedMicrophone(index:int = -1):Microphone;
        public static function get names():Array;
        public static function get isSupported():Boolean;
        public function get gain():Number;
        public function set gain(gain:Number):void;
        public function get rate():int;
        public function set rate(rate:int):void;
        public function get codec():String;
        public function set codec(codec:String):void;
        public function get framesPerPacket():int;
        public function set framesPerPacket(frames:int):void;
        public function get encodeQuality():int;
        public function set encodeQuality(quality:int):void;
        public function get noiseSuppressionLevel():int;
        public function set noiseSuppressionLevel(level:int):void;
        public function get enableVAD():Boolean;
        public function set enableVAD(enable:Boolean):void;
        public function setSilenceLevel(silenceLevel:Number, timeout:int = -1):void;
        public function setUseEchoSuppression(useEchoSuppression:Boolean):void;
        public function get activityLevel():Number;
        public function get index():int;
        public function get muted():Boolean;
        public function get name():String;
        public function get silenceLevel():Number;
        public function get silenceTimeout():int;
        public function get useEchoSuppression():Boolean;
        public function setLoopBack(state:Boolean = true):void;
        public function get soundTransform():SoundTransform;
        public function set soundTransform(sndTransform:SoundTransform):void;
        public function get enhancedOptions():MicrophoneEnhancedOptions;
        public function set enhancedOptions(options:MicrophoneEnhancedOptions):void;
    }
}
