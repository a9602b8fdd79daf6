// Texture: a 2D texture with a mip chain on a Context3D's device. Only the
// context makes one.

package zarvo.display3D.textures {
    import zarvo.display.BitmapData;
    import zarvo.utils.ByteArray;

    [native(class = "Texture3DClass", instance = "Texture3DObject", gc = "exact", construct = "none")]
    public final class Texture extends TextureBase {
        public function Texture();

        public native function uploadFromBitmapData(source:BitmapData, miplevel:uint = 0):void;
        public native function uploadFromByteArray(data:ByteArray, byteArrayOffset:uint, miplevel:uint = 0):void;
        public native function uploadCompressedTextureFromByteArray(data:ByteArray, byteArrayOffset:uint,
                                                                    async:Boolean = false):void;
    }
}
