// SpreadMethod: how a gradient fills past its ends.

package zarvo.display {
    public final class SpreadMethod {
        public static const PAD:String = "pad";
        public static const REFLECT:String = "reflect";
        public static const REPEAT:String = "repeat";

        public function SpreadMethod();
    }
}
