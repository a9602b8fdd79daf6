// GCSignal0: a signal whose listeners take no argument.

package com.courtside.nativeExtensions.gameService.signals {
    public final class GCSignal0 extends SignalBase {
        public function GCSignal0();
        public function dispatch():void;
    }
}
