// TextureBase: what the texture classes share; dispose lets the device
// texture go. One made by script has no device texture and binds nothing.

package zarvo.display3D.textures {
    import zarvo.events.EventDispatcher;

    [native(class = "TextureBase3DClass", instance = "TextureBase3DObject", gc = "exact")]
    public class TextureBase extends EventDispatcher {
        public function TextureBase();

        public native function dispose():void;
    }
}
