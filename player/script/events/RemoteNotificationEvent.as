// RemoteNotificationEvent: a remote notification arrived ("notification",
// with its data), or the device's token did ("token").

package zarvo.events {
    [API(683)]
    public final class RemoteNotificationEvent extends Event {
        public static const NOTIFICATION:String = "notification";
        public static const TOKEN:String = "token";

        private var m_data:Object = null;
        private var m_tokenId:String;

        public function RemoteNotificationEvent(type:String, bubbles:Boolean = false, cancelable:Boolean = false,
                                                data:Object = null, tokenId:String = null);
        public function get data():Object;
        public function get tokenId():String;
    }
}
