// Graphics: the drawing of a Shape or a Sprite. Each call appends a command
// to the owner node's drawing, which is built into shapes when the node is
// drawn. Coordinates and sizes are pixels.

package zarvo.display {
    import zarvo.geom.Matrix;

    [native(class = "GraphicsClass", instance = "GraphicsObject", gc = "exact")]
    public final class Graphics {
        public function Graphics();
        public native function clear():void;
        public native function beginFill(color:uint, alpha:Number = 1.0):void;
        public native function beginGradientFill(type:String, colors:Array, alphas:Array, ratios:Array,
                                                 matrix:Matrix = null, spreadMethod:String = "pad",
                                                 interpolationMethod:String = "rgb",
                                                 focalPointRatio:Number = 0):void;
        public native function beginBitmapFill(bitmap:BitmapData, matrix:Matrix = null, repeat:Boolean = true,
                                               smooth:Boolean = false):void;
        public native function lineStyle(thickness:Number = NaN, color:uint = 0, alpha:Number = 1.0,
                                         pixelHinting:Boolean = false, scaleMode:String = "normal",
                                         caps:String = null, joints:String = null,
                                         miterLimit:Number = 3):void;
        public native function lineGradientStyle(type:String, colors:Array, alphas:Array, ratios:Array,
                                                 matrix:Matrix = null, spreadMethod:String = "pad",
                                                 interpolationMethod:String = "rgb",
                                                 focalPointRatio:Number = 0):void;
        public native function lineBitmapStyle(bitmap:BitmapData, matrix:Matrix = null, repeat:Boolean = true,
                                               smooth:Boolean = false):void;
        // Shaders do not run in this player: shader fills and shader line
        // styles draw nothing and leave the current styles as they are.
        public native function beginShaderFill(shader:Shader, matrix:Matrix = null):void;
        public native function lineShaderStyle(shader:Shader, matrix:Matrix = null):void;
        public native function moveTo(x:Number, y:Number):void;
        public native function lineTo(x:Number, y:Number):void;
        public native function curveTo(controlX:Number, controlY:Number, anchorX:Number, anchorY:Number):void;
        public native function cubicCurveTo(controlX1:Number, controlY1:Number, controlX2:Number,
                                            controlY2:Number, anchorX:Number, anchorY:Number):void;
        public native function drawRect(x:Number, y:Number, width:Number, height:Number):void;
        public native function drawRoundRect(x:Number, y:Number, width:Number, height:Number,
                                             ellipseWidth:Number, ellipseHeight:Number = NaN):void;
        public native function drawRoundRectComplex(x:Number, y:Number, width:Number, height:Number,
                                                    topLeftRadius:Number, topRightRadius:Number,
                                                    bottomLeftRadius:Number, bottomRightRadius:Number):void;
        public function drawCircle(x:Number, y:Number, radius:Number):void;
        public function drawEllipse(x:Number, y:Number, width:Number, height:Number):void;
        public native function drawPath(commands:Vector.<int>, data:Vector.<Number>,
                                        winding:String = "evenOdd"):void;
        public native function drawTriangles(vertices:Vector.<Number>, indices:Vector.<int> = null,
                                             uvtData:Vector.<Number> = null, culling:String = "none"):void;
        public native function endFill():void;
        public native function copyFrom(sourceGraphics:Graphics):void;
        public function drawGraphicsData(graphicsData:Vector.<IGraphicsData>):void;
        private function drawPathObject(path:IGraphicsPath):void;
        private function beginFillObject(fill:IGraphicsFill):void;
        private function beginStrokeObject(stroke:IGraphicsStroke):void;
        [API(686)]
        public function readGraphicsData(recurse:Boolean = true):Vector.<IGraphicsData>;
    }
}
