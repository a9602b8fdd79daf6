// ListenerNode: one listener of a signal, linked into its signal's list.

package com.courtside.nativeExtensions.gameService.signals {
    internal final class ListenerNode {
        public var previous:ListenerNode = null;
        public var next:ListenerNode = null;
        public var listener:Function = null;
        // Added by addOnce: removed after its call.
        public var once:Boolean = false;

        public function ListenerNode();
    }
}
