// GCSignal1: a signal whose listeners take one value, passed on unchanged
// (the value class is kept, never checked).

package com.courtside.nativeExtensions.gameService.signals {
    public final class GCSignal1 extends SignalBase {
        private var type:Class;

        public function GCSignal1(type:Class);
        public function dispatch(value:*):void;
    }
}
