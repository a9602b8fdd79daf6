// GameService: the platform's game service through its native extension:
// sign-in, scores, leaderboards and achievements. Requests go to the
// extension's functions by name; its answers arrive as status events and
// are reported through the fifteen signals.

package com.courtside.nativeExtensions.gameService {
    import com.courtside.nativeExtensions.gameService.signals.GCSignal0;
    import com.courtside.nativeExtensions.gameService.signals.GCSignal1;
    import zarvo.events.StatusEvent;
    import zarvo.external.ExtensionContext;

    public class GameService {
        public static var localPlayerAuthenticated:GCSignal0;
        public static var localPlayerNotAuthenticated:GCSignal0;
        public static var localPlayerFriendsLoadComplete:GCSignal1;
        public static var localPlayerFriendsLoadFailed:GCSignal0;
        public static var leaderboardLoadComplete:GCSignal1;
        public static var leaderboardLoadFailed:GCSignal0;
        public static var localPlayerScoreLoadComplete:GCSignal1;
        public static var localPlayerScoreLoadFailed:GCSignal0;
        public static var localPlayerScoreReported:GCSignal0;
        public static var localPlayerScoreReportFailed:GCSignal0;
        public static var localPlayerAchievementReported:GCSignal0;
        public static var localPlayerAchievementReportFailed:GCSignal0;
        public static var achievementsLoadComplete:GCSignal1;
        public static var achievementsLoadFailed:GCSignal0;
        public static var gameServiceViewRemoved:GCSignal0;
        public static var isAuthenticating:Boolean = false;
        private static var _isSupported:Boolean = false;
        private static var _isSupportedTested:Boolean = false;
        private static var _isAuthenticated:Boolean = false;
        private static var _isAuthenticatedTested:Boolean = false;
        private static var _localPlayer:GCLocalPlayer = null;
        private static var _localPlayerTested:Boolean = false;
        private static var extensionContext:ExtensionContext = null;
        private static var initialised:Boolean = false;

        public function GameService();
        // Opens the extension's context once; without the extension there
        // is none, and the service is not supported.
        public static function init():void;
        private static function handleStatusEvent(event:StatusEvent):void;
        // Asks the extension once.
        public static function get isSupported():Boolean;
        private static function assertIsSupported():void;
        public static function authenticateLocalPlayer():void;
        public static function get isAuthenticated():Boolean;
        private static function assertIsAuthenticatedTested():void;
        private static function assertIsAuthenticated():void;
        public static function get localPlayer():GCLocalPlayer;
        public static function reportScore(category:String, value:int):void;
        public static function reportAchievement(category:String, value:Number, banner:Boolean = false):void;
        public static function showStandardLeaderboard(category:String = "", timeScope:int = -1):void;
        public static function showStandardAchievements():void;
        public static function getLocalPlayerFriends():void;
        public static function getLocalPlayerScore(category:String, playerScope:int = 0, timeScope:int = 2):void;
        public static function getLeaderboard(category:String, playerScope:int = 0, timeScope:int = 2,
                                              rangeStart:int = 1, rangeLength:int = 25):void;
        public static function getAchievements():void;
        private static function getStoredLeaderboard(key:String):GCLeaderboard;
        private static function getStoredAchievements(key:String):Vector.<GCAchievement>;
        private static function getReturnedLocalPlayerScore(key:String):GCLeaderboard;
        private static function getReturnedPlayers(key:String):Array;
        public static function dispose():void;
    }
}
