// SoundManager: the effects (at most eight channels at once, the oldest
// stopped first) and the looping music, with their switches.

package {
    import zarvo.events.Event;
    import zarvo.media.Sound;
    import zarvo.media.SoundChannel;

    public class SoundManager {
        private static var _instance:SoundManager;
        private static var _allowInstance:Boolean = false;

        private const MAX_SOUND_CHANNELS:int = 8;
        public var allowSounds:Boolean;
        public var allowSFX:Boolean;
        internal var sound:Object;
        internal var music:Sound;
        private var mSoundChannels:Array;
        private var mMusicChannel:SoundChannel;

        public function SoundManager();
        public static function getInstance():SoundManager;
        private function initSounds():void;
        public function playMove():void;
        public function playSFX(name:String, volume:Number = 1):void;
        private function OnSFXComplete(event:Event):void;
        public function playMusic(volume:Number):void;
        public function mute():void;
        public function unmute():void;
        public function muteSFX():void;
        public function unmuteSFX():void;
    }
}
