// Context3DProgramType: the two stages of a program.

package zarvo.display3D {
    [API(674)]
    public final class Context3DProgramType {
        public static const VERTEX:String = "vertex";
        public static const FRAGMENT:String = "fragment";

        public function Context3DProgramType();
    }
}
