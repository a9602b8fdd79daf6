// NotificationStyle: the ways a remote notification may show itself.

package zarvo.notifications {
    public final class NotificationStyle {
        public static const ALERT:String = "alert";
        public static const SOUND:String = "sound";
        public static const BADGE:String = "badge";

        public function NotificationStyle();
    }
}
