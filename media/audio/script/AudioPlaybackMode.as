// AudioPlaybackMode: the values of SoundMixer.audioPlaybackMode.

package zarvo.media {
    public final class AudioPlaybackMode {
        public static const AMBIENT:String = "ambient";
        public static const MEDIA:String = "media";
        public static const VOICE:String = "voice";

        public function AudioPlaybackMode();
    }
}
