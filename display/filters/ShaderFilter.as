// ShaderFilter: a shader applied to the object. Not built yet: making one
// raises Error 1001.

package zarvo.filters {
    public class ShaderFilter extends BitmapFilter {
        public function ShaderFilter(shader:Object = null);
    }
}
