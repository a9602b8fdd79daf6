// CubeTexture: six square faces with mip chains on a Context3D's device.
// Only the context makes one.

package zarvo.display3D.textures {
    import zarvo.display.BitmapData;
    import zarvo.utils.ByteArray;

    [native(class = "TextureCube3DClass", instance = "TextureCube3DObject", gc = "exact", construct = "none")]
    public final class CubeTexture extends TextureBase {
        public function CubeTexture();

        public native function uploadFromBitmapData(source:BitmapData, side:uint, miplevel:uint = 0):void;
        public native function uploadFromByteArray(data:ByteArray, byteArrayOffset:uint, side:uint,
                                                   miplevel:uint = 0):void;
        public native function uploadCompressedTextureFromByteArray(data:ByteArray, byteArrayOffset:uint,
                                                                    async:Boolean = false):void;
    }
}
