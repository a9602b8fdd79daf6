// GradientBevelFilter: a bevel coloured by a gradient of up to sixteen stops.

package zarvo.filters {
    [native(class = "GradientBevelFilterClass", instance = "GradientBevelFilterObject", gc = "exact")]
    public final class GradientBevelFilter extends BitmapFilter {
        public function GradientBevelFilter(distance:Number = 4, angle:Number = 45, colors:Array = null,
                                            alphas:Array = null, ratios:Array = null, blurX:Number = 4,
                                            blurY:Number = 4, strength:Number = 1, quality:int = 1,
                                            type:String = "inner", knockout:Boolean = false);
        override public function clone():BitmapFilter;
        public native function get distance():Number;
        public native function set distance(value:Number):void;
        public native function get angle():Number;
        public native function set angle(value:Number):void;
        // The stops' colours (at most sixteen), alphas and ratios; colors
        // sets the count, ratios can only lower it.
        public native function get colors():Array;
        public native function set colors(value:Array):void;
        public native function get alphas():Array;
        public native function set alphas(value:Array):void;
        public native function get ratios():Array;
        public native function set ratios(value:Array):void;
        public native function get blurX():Number;
        public native function set blurX(value:Number):void;
        public native function get blurY():Number;
        public native function set blurY(value:Number):void;
        public native function get strength():Number;
        public native function set strength(value:Number):void;
        public native function get quality():int;
        public native function set quality(value:int):void;
        // "inner", "outer" or "full".
        public native function get type():String;
        public native function set type(value:String):void;
        public native function get knockout():Boolean;
        public native function set knockout(value:Boolean):void;
    }
}
