// FrameLabelPlugin ("frameLabel"): steps a movie clip to the frame of a label.

package com.tweening.plugins {
    import com.tweening.SimpleTween;
    import com.tweening.core.PropTween;

    public class FrameLabelPlugin extends FramePlugin {
        public static const API:Number = 1;

        public function FrameLabelPlugin();
        override public function onInitTween(target:Object, value:*, tween:SimpleTween):Boolean;
    }
}
