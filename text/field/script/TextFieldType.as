// TextFieldType: whether a field takes input.

package zarvo.text {
    public final class TextFieldType {
        public static const INPUT:String = "input";
        public static const DYNAMIC:String = "dynamic";

        public function TextFieldType();
    }
}
