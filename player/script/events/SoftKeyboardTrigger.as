// SoftKeyboardTrigger: what raised the on-screen keyboard.

package zarvo.events {
    public class SoftKeyboardTrigger {
        public static const CONTENT_TRIGGERED:String = "contentTriggered";
        public static const USER_TRIGGERED:String = "userTriggered";

        public function SoftKeyboardTrigger();
    }
}
