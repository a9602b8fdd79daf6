// Context3D: the script's handle on one 3D rendering device. Only its
// Stage3D makes one; `new Context3D()` raises ArgumentError 2012. Every
// call checks its arguments, turns mode strings into codes and hands the
// call to the device; a disposed context keeps an empty device.

package zarvo.display3D {
    import zarvo.display.BitmapData;
    import zarvo.events.EventDispatcher;
    import zarvo.geom.Matrix3D;
    import zarvo.geom.Rectangle;
    import zarvo.utils.ByteArray;
    import zarvo.display3D.textures.CubeTexture;
    import zarvo.display3D.textures.RectangleTexture;
    import zarvo.display3D.textures.Texture;
    import zarvo.display3D.textures.TextureBase;

    [API(674)]
    [native(class = "Context3DClass", instance = "Context3DObject", gc = "exact", construct = "none")]
    public final class Context3D extends EventDispatcher {
        public function Context3D();

        public native function get driverInfo():String;
        [API(694)]
        public native function get profile():String;
        public native function get enableErrorChecking():Boolean;
        public native function set enableErrorChecking(toggle:Boolean):void;
        public native function dispose(recreate:Boolean = true):void;
        public native function configureBackBuffer(width:int, height:int, antiAlias:int,
                                                   enableDepthAndStencil:Boolean = true,
                                                   wantsBestResolution:Boolean = false):void;
        public native function clear(red:Number = 0.0, green:Number = 0.0, blue:Number = 0.0, alpha:Number = 1.0,
                                     depth:Number = 1.0, stencil:uint = 0, mask:uint = 4294967295):void;
        public native function drawTriangles(indexBuffer:IndexBuffer3D, firstIndex:int = 0,
                                             numTriangles:int = -1):void;
        public native function present():void;
        public native function drawToBitmapData(destination:BitmapData):void;

        public native function setProgram(program:Program3D):void;
        public native function setVertexBufferAt(index:int, buffer:VertexBuffer3D, bufferOffset:int = 0,
                                                 format:String = "float4"):void;
        public native function setProgramConstantsFromVector(programType:String, firstRegister:int,
                                                             data:Vector.<Number>, numRegisters:int = -1):void;
        public native function setProgramConstantsFromMatrix(programType:String, firstRegister:int, matrix:Matrix3D,
                                                             transposedMatrix:Boolean = false):void;
        [API(676)]
        public native function setProgramConstantsFromByteArray(programType:String, firstRegister:int,
                                                                numRegisters:int, data:ByteArray,
                                                                byteArrayOffset:uint):void;
        [API(686)]
        public native function setSamplerStateAt(sampler:int, wrap:String, filter:String, mipfilter:String):void;
        public native function setBlendFactors(sourceFactor:String, destinationFactor:String):void;
        public native function setColorMask(red:Boolean, green:Boolean, blue:Boolean, alpha:Boolean):void;
        public native function setDepthTest(depthMask:Boolean, passCompareMode:String):void;
        public native function setCulling(triangleFaceToCull:String):void;
        public native function setStencilActions(triangleFace:String = "frontAndBack", compareMode:String = "always",
                                                 actionOnBothPass:String = "keep", actionOnDepthFail:String = "keep",
                                                 actionOnDepthPassStencilFail:String = "keep"):void;
        public native function setStencilReferenceValue(referenceValue:uint, readMask:uint = 255,
                                                        writeMask:uint = 255):void;
        public native function setScissorRectangle(rectangle:Rectangle):void;
        public native function setRenderToBackBuffer():void;
        // Binds a Texture, CubeTexture or RectangleTexture (null unbinds);
        // any other TextureBase binds nothing.
        public function setTextureAt(sampler:int, texture:TextureBase):void;
        public native function setTextureInternal(sampler:int, texture:Texture):void;
        public native function setCubeTextureInternal(sampler:int, texture:CubeTexture):void;
        public native function setRectangleTextureInternal(sampler:int, texture:RectangleTexture):void;
        // The surface selector must suit the texture's kind; each refusal
        // throws an ArgumentError of id 0 saying what was wrong.
        public function setRenderToTexture(texture:TextureBase, enableDepthAndStencil:Boolean = false,
                                           antiAlias:int = 0, surfaceSelector:int = 0):void;
        public native function setRenderToTextureInternal(texture:TextureBase, targetType:int,
                                                          enableDepthAndStencil:Boolean, antiAlias:int,
                                                          surfaceSelector:int, colorOutputIndex:int):void;

        public native function createIndexBuffer(numIndices:int, bufferUsage:String = "staticDraw"):IndexBuffer3D;
        public native function createVertexBuffer(numVertices:int, data32PerVertex:int,
                                                  bufferUsage:String = "staticDraw"):VertexBuffer3D;
        public native function createProgram():Program3D;
        public native function createTexture(width:int, height:int, format:String,
                                             optimizeForRenderToTexture:Boolean, streamingLevels:int = 0):Texture;
        public native function createCubeTexture(size:int, format:String, optimizeForRenderToTexture:Boolean,
                                                 streamingLevels:int = 0):CubeTexture;
        [API(690)]
        public native function createRectangleTexture(width:int, height:int, format:String,
                                                      optimizeForRenderToTexture:Boolean):RectangleTexture;
    }
}
