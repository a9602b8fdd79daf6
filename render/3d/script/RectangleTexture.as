// RectangleTexture: a texture of any size, without mip chain, on a
// Context3D's device. Only the context makes one.

package zarvo.display3D.textures {
    import zarvo.display.BitmapData;
    import zarvo.utils.ByteArray;

    [native(class = "TextureRectangle3DClass", instance = "TextureRectangle3DObject", gc = "exact",
            construct = "none")]
    public final class RectangleTexture extends TextureBase {
        public function RectangleTexture();

        public native function uploadFromBitmapData(source:BitmapData):void;
        public native function uploadFromByteArray(data:ByteArray, byteArrayOffset:uint):void;
    }
}
