// The drop actions of a native drag and drop.

package zarvo.desktop {
    public class NativeDragActions {
        public static const COPY:String = "copy";
        public static const MOVE:String = "move";
        public static const LINK:String = "link";
        public static const NONE:String = "none";

        public function NativeDragActions();
    }
}
