// Program3D: a vertex and fragment program pair on a Context3D's device,
// uploaded as KGAL byte code. Only the context makes one.

package zarvo.display3D {
    import zarvo.utils.ByteArray;

    [native(class = "Program3DClass", instance = "Program3DObject", gc = "exact", construct = "none")]
    public final class Program3D {
        public function Program3D();

        public native function upload(vertexProgram:ByteArray, fragmentProgram:ByteArray):void;
        public native function dispose():void;
    }
}
