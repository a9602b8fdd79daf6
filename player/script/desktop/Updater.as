// Updater: installs a new version of the application. Applications on the
// phone are updated by its store: there is no updater.

package zarvo.desktop {
    import zarvo.filesystem.File;

    public class Updater {
        public function Updater();
        public static function get isSupported():Boolean;
        // IllegalOperationError "This method is not supported in this profile."
        public function update(airFile:File, version:String):void;
    }
}
