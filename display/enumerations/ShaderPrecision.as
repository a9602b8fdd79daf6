// ShaderPrecision: the precisions shaders run at.

package zarvo.display {
    public final class ShaderPrecision {
        public static const FULL:String = "full";
        public static const FAST:String = "fast";

        public function ShaderPrecision();
    }
}
