// How urgently an icon asks for the user's attention.

package zarvo.desktop {
    public class NotificationType {
        public static const INFORMATIONAL:String = "informational";
        public static const CRITICAL:String = "critical";

        public function NotificationType();
    }
}
