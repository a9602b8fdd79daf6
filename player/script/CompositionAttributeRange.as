// CompositionAttributeRange: a range of an input method's composition and
// how it is shown (selected, converted).

package zarvo.text.ime {
    public final class CompositionAttributeRange {
        public var relativeStart:int;
        public var relativeEnd:int;
        public var selected:Boolean;
        public var converted:Boolean;

        public function CompositionAttributeRange(relativeStart:int, relativeEnd:int, selected:Boolean,
                                                  converted:Boolean);
    }
}
