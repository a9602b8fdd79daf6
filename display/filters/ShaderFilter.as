// ShaderFilter: a shader program run over the object, its output extended
// beyond the object by four margins. Content's shaders yield no program,
// so such a filter on a display object raises ArgumentError 2004.

package zarvo.filters {
    import zarvo.display.Shader;
    import zarvo.geom.Rectangle;

    [native(class = "ShaderFilterClass", instance = "ShaderFilterObject", gc = "exact")]
    public class ShaderFilter extends BitmapFilter {
        public function ShaderFilter(shader:Shader = null);
        // ArgumentError 2171 for a Shader without data.
        public native function get shader():Shader;
        public native function set shader(value:Shader):void;
        // The margins as a rectangle: x left, y top, width right - left,
        // height bottom - top. Whole pixels; a negative margin raises
        // RangeError 2006.
        public native function get _extendBy():Rectangle;
        public native function set _extendBy(value:Rectangle):void;
        public function get leftExtension():int;
        public function set leftExtension(value:int):void;
        public function get topExtension():int;
        public function set topExtension(value:int):void;
        public function get rightExtension():int;
        public function set rightExtension(value:int):void;
        public function get bottomExtension():int;
        public function set bottomExtension(value:int):void;
    }
}
