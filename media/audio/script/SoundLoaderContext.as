// SoundLoaderContext: how a Sound loads: the milliseconds to buffer and
// whether a policy file is checked first.

package zarvo.media {
    public class SoundLoaderContext {
        public var bufferTime:Number = 1000;
        public var checkPolicyFile:Boolean = false;

        public function SoundLoaderContext(bufferTime:Number = 1000, checkPolicyFile:Boolean = false);
    }
}
