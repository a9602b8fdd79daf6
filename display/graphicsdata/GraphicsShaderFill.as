// GraphicsShaderFill: a shader fill, as drawing data.

package zarvo.display {
    import zarvo.geom.Matrix;

    public final class GraphicsShaderFill implements IGraphicsFill, IGraphicsData {
        public var shader:Shader;
        public var matrix:Matrix;

        public function GraphicsShaderFill(shader:Shader = null, matrix:Matrix = null);
    }
}
