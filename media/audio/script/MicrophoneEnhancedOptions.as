// MicrophoneEnhancedOptions: the settings of an enhanced microphone. Values
// that are not among the accepted ones are ignored without an error.

package zarvo.media {
    public final class MicrophoneEnhancedOptions {
        private var m_mode:String;
        private var m_echoPath:int;
        private var m_nlp:Boolean;
        private var m_isVoiceDetected:int;

        public function MicrophoneEnhancedOptions();
        // One of MicrophoneEnhancedMode's five.
        public function get mode():String;
        public function set mode(value:String):void;
        // 128 or 256.
        public function get echoPath():int;
        public function set echoPath(value:int):void;
        public function get nonLinearProcessing():Boolean;
        public function set nonLinearProcessing(value:Boolean):void;
        // Always false.
        public function get autoGain():Boolean;
        public function set autoGain(value:Boolean):void;
        public function get isVoiceDetected():int;
        public function set isVoiceDetected(value:int):void;
    }
}
