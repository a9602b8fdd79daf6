// VertexBuffer3D: a buffer of vertices, each a fixed number of 32-bit
// words, on a Context3D's device. Only the context makes one.

package zarvo.display3D {
    import zarvo.utils.ByteArray;

    [native(class = "VertexBuffer3DClass", instance = "VertexBuffer3DObject", gc = "exact", construct = "none")]
    public class VertexBuffer3D {
        public function VertexBuffer3D();

        public native function uploadFromVector(data:Vector.<Number>, startVertex:int, numVertices:int):void;
        public native function uploadFromByteArray(data:ByteArray, byteArrayOffset:int, startVertex:int,
                                                   numVertices:int):void;
        public native function dispose():void;
    }
}
