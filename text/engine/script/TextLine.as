// TextLine: one laid-out line of a text block, made only by the block.
// Laying lines out is not built yet, so no line exists.

package zarvo.text.engine {
    import zarvo.display.DisplayObjectContainer;

    public final class TextLine extends DisplayObjectContainer {
        public static const MAX_LINE_WIDTH:int = 1000000;

        // ArgumentError 2012: only a text block makes lines.
        public function TextLine();
    }
}
