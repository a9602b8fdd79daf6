// JustificationStyle: the names of how East Asian lines are squeezed or stretched.

package zarvo.text.engine {
    public final class JustificationStyle {
        public static const PUSH_IN_KINSOKU:String = "pushInKinsoku";
        public static const PUSH_OUT_ONLY:String = "pushOutOnly";
        public static const PRIORITIZE_LEAST_ADJUSTMENT:String = "prioritizeLeastAdjustment";

        public function JustificationStyle();
    }
}
