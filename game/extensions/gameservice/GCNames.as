// The status levels and error texts of the game-service wrapper, and the
// names of its extension's functions.

package com.courtside.nativeExtensions.gameService {
    internal class InternalMessages {
        public static const notAuthenticated:String = "NotAuthenticated";
        public static const localPlayerAuthenticated:String = "LocalPlayerAuthenticated";
        public static const localPlayerNotAuthenticated:String = "LocalPlayerNotAuthenticated";
        public static const scoreReported:String = "ScoreReported";
        public static const scoreNotReported:String = "ScoreNotReported";
        public static const achievementReported:String = "AchievementReported";
        public static const achievementNotReported:String = "AchievementNotReported";
        public static const loadFriendsComplete:String = "LoadFriendsComplete";
        public static const loadFriendsFailed:String = "LoadFriendsFailed";
        public static const loadLocalPlayerScoreComplete:String = "LoadLocalPlayerScoreComplete";
        public static const loadLocalPlayerScoreFailed:String = "LoadLocalPlayerScoreFailed";
        public static const loadLeaderboardComplete:String = "LoadLeaderboardComplete";
        public static const loadLeaderboardFailed:String = "LoadLeaderboardFailed";
        public static const loadAchievementsComplete:String = "LoadAchievementsComplete";
        public static const loadAchievementsFailed:String = "LoadAchievementsFailed";
        public static const gameServiceViewRemoved:String = "GameServiceViewRemoved";
        public static const notSupportedError:String = "Game Kit is not supported on this device.";
        public static const authenticationNotAttempted:String =
            "You must call authenticateLocalPlayer to get the local player's Game Kit credentials.";
        public static const notAuthenticatedError:String = "The local player is not authenticated on Game Kit.";
        public function InternalMessages();
    }

    internal class NativeMethods {
        public static const isSupported:String = "GC_isSupported";
        public static const authenticateLocalPlayer:String = "GC_authenticateLocalPlayer";
        public static const getLocalPlayer:String = "GC_getLocalPlayer";
        public static const reportScore:String = "GC_reportScore";
        public static const reportAchievement:String = "GC_reportAchievement";
        public static const showStandardLeaderboard:String = "GC_showStandardLeaderboard";
        public static const showStandardLeaderboardWithCategory:String = "GC_showStandardLeaderboardWithCategory";
        public static const showStandardLeaderboardWithTimescope:String = "GC_showStandardLeaderboardWithTimescope";
        public static const showStandardLeaderboardWithCategoryAndTimescope:String =
            "GC_showStandardLeaderboardWithCategoryAndTimescope";
        public static const showStandardAchievements:String = "GC_showStandardAchievements";
        public static const getLocalPlayerFriends:String = "GC_getLocalPlayerFriends";
        public static const getLocalPlayerScore:String = "GC_getLocalPlayerScore";
        public static const getLeaderboard:String = "GC_getLeaderboard";
        public static const getStoredLeaderboard:String = "GC_getStoredLeaderboard";
        public static const getStoredLocalPlayerScore:String = "GC_getStoredLocalPlayerScore";
        public static const getStoredPlayers:String = "GC_getStoredPlayers";
        public static const getAchievements:String = "GC_getAchievements";
        public static const getStoredAchievements:String = "GC_getStoredAchievements";
        public function NativeMethods();
    }
}
