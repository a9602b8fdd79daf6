// SignalBase: listener functions called directly, in the order of adding,
// by an explicit dispatch. A listener is present at most once; listeners
// added during a dispatch wait in a pending list for the next one, and a
// removed listener keeps its links so that a dispatch standing on it goes on.

package com.courtside.nativeExtensions.gameService.signals {
    import zarvo.utils.Dictionary;

    public class SignalBase {
        internal var head:ListenerNode = null;
        internal var tail:ListenerNode = null;
        // Listener -> its node, for the main and the pending list.
        private var nodes:Dictionary;
        private var toAddHead:ListenerNode = null;
        private var toAddTail:ListenerNode = null;
        private var dispatching:Boolean = false;

        public function SignalBase();
        protected function startDispatch():void;
        // Joins the pending list to the main list.
        protected function endDispatch():void;
        public function add(listener:Function):void;
        public function addOnce(listener:Function):void;
        protected function addNode(node:ListenerNode):void;
        public function remove(listener:Function):void;
        public function removeAll():void;
    }
}
