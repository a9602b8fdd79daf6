// SoftKeyboardType: the layout of the soft keyboard.

package zarvo.text {
    public final class SoftKeyboardType {
        public static const DEFAULT:String = "default";
        public static const PUNCTUATION:String = "punctuation";
        public static const URL:String = "url";
        public static const NUMBER:String = "number";
        public static const CONTACT:String = "contact";
        public static const EMAIL:String = "email";

        public function SoftKeyboardType();
    }
}
