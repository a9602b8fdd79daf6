// The idle modes of the system that an application asks for.

package zarvo.desktop {
    public class SystemIdleMode {
        public static const NORMAL:String = "normal";
        public static const KEEP_AWAKE:String = "keepAwake";

        public function SystemIdleMode();
    }
}
