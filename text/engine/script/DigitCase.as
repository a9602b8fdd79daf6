// DigitCase: the names of the digit forms of a run.

package zarvo.text.engine {
    public final class DigitCase {
        public static const DEFAULT:String = "default";
        public static const LINING:String = "lining";
        public static const OLD_STYLE:String = "oldStyle";

        public function DigitCase();
    }
}
