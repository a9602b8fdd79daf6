// RemoveTintPlugin ("removeTint"): tweens a display object back to no tint.

package com.tweening.plugins {
    import com.tweening.SimpleTween;
    import com.tweening.core.PropTween;

    public class RemoveTintPlugin extends TintPlugin {
        public static const API:Number = 1;

        public function RemoveTintPlugin();

    }
}
