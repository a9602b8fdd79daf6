// IndexBuffer3D: a buffer of triangle indices on a Context3D's device.
// Only the context makes one.

package zarvo.display3D {
    import zarvo.utils.ByteArray;

    [native(class = "IndexBuffer3DClass", instance = "IndexBuffer3DObject", gc = "exact", construct = "none")]
    public final class IndexBuffer3D {
        public function IndexBuffer3D();

        public native function uploadFromVector(data:Vector.<uint>, startOffset:int, count:int):void;
        public native function uploadFromByteArray(data:ByteArray, byteArrayOffset:int, startOffset:int,
                                                   count:int):void;
        public native function dispose():void;
    }
}
