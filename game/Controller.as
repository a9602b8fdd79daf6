// Controller: the keyboard: a released arrow key moves, R restarts.

package {
    import zarvo.events.KeyboardEvent;

    public class Controller {
        private static var _instance:Controller;

        public var main:Main;
        public var up_pressed:* = false;
        public var left_pressed:* = false;
        public var right_pressed:* = false;
        public var down_pressed:* = false;

        public function Controller();
        public static function getInstance():Controller;
        public function keyPressed(event:KeyboardEvent):*;
        public function keyReleased(event:KeyboardEvent):*;
    }
}
