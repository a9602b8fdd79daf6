// GraphicsEndFill: the end of the fill, as drawing data.

package zarvo.display {
    public final class GraphicsEndFill implements IGraphicsFill, IGraphicsData {
        public function GraphicsEndFill();
    }
}
