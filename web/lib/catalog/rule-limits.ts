// Fixed limits of the user's rule lists; four of them reach the native side
// and the other pages as preferences in the namespace "app-rules".
export const youtubePlaylistMaxQueue = 100;
export const songRequestMaxList = 100;
export const notifSoundAlertMaxRules = 100;
export const obsTriggerMaxRules = 100;
export const brandingFocusMaxTexts = 10;
export const likeNotificationMaxAchievementRules = 5;
export const giftShowcaseMaxRoleRules = 50;

export const appRulesPreferencesNamespace = "app-rules";

export const appRulePreferenceKeys = {
  youtubePlaylistMaxQueue: "youtube-playlist.maxQueue",
  songRequestMaxList: "song-request-playlist.maxList",
  notifSoundAlertMaxRules: "notif-sound-alert.maxRules",
  obsTriggerMaxRules: "obs-trigger.maxRules",
} as const;
