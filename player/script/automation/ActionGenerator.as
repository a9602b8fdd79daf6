// ActionGenerator: a test tool's generator of input actions. There is no
// such tool here: it generates nothing.

package zarvo.automation {
    public class ActionGenerator {
        public function ActionGenerator();
        public function generateActions(actions:Object):void;
    }
}
