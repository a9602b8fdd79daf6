// GraphicsPathWinding: the fill rules of a drawn path.

package zarvo.display {
    public final class GraphicsPathWinding {
        public static const EVEN_ODD:String = "evenOdd";
        public static const NON_ZERO:String = "nonZero";

        public function GraphicsPathWinding();
    }
}
