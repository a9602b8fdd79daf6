// SoundMixer: the sound state of the whole player: its global transform,
// the stream buffer time, the playback mode, and stopping every sound.

package zarvo.media {
    import zarvo.utils.ByteArray;

    [native(class = "SoundMixerClass")]
    public final class SoundMixer {
        public function SoundMixer();
        // Stops every sound the caller may reach, without "soundComplete".
        public static native function stopAll():void;
        public static native function computeSpectrum(outputArray:ByteArray, FFTMode:Boolean = false,
                                                      stretchFactor:int = 0):void;
        // Seconds.
        public static native function get bufferTime():int;
        public static native function set bufferTime(bufferTime:int):void;
        public static native function get soundTransform():SoundTransform;
        public static native function set soundTransform(sndTransform:SoundTransform):void;
        public static native function areSoundsInaccessible():Boolean;
        public static native function get audioPlaybackMode():String;
        public static native function set audioPlaybackMode(audioPlaybackMode:String):void;
        public static native function get useSpeakerphoneForVoice():Boolean;
        public static native function set useSpeakerphoneForVoice(value:Boolean):void;
    }
}
