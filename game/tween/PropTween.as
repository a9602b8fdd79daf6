// PropTween: one numeric channel of a tween, target[property] = start +
// ratio * change, in a doubly linked list; also a plugin's sub-tween.

package com.tweening.core {
    public final class PropTween {
        public var target:Object;
        public var property:String;
        public var start:Number;
        public var change:Number;
        public var name:String;
        public var priority:int;
        public var isPlugin:Boolean;
        public var nextNode:PropTween;
        public var prevNode:PropTween;

        public function PropTween(target:Object, property:String, start:Number, change:Number, name:String,
                                  isPlugin:Boolean, nextNode:PropTween = null, priority:int = 0);
    }
}
