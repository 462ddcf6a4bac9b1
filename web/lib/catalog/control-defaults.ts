// Starting values of the studio's switches and texts, by control id
// (feature key + "." + name).
const switchDefaults: Record<string, boolean> = {};
for (const key of ["live-chat.event.message", "live-chat.event.like", "live-chat.event.gift", "live-chat.event.follow", "live-chat.event.share"]) {
  switchDefaults[key] = true;
}
for (const feature of ["live-chat", "featured-chat", "follow-notice", "welcome-alert"]) {
  for (const field of ["username", "message", "avatar", "badgeLevelUser"]) switchDefaults[`${feature}.field.${field}`] = true;
}
switchDefaults["like-notification.showConfetti"] = true;

const textDefaults: Record<string, string> = {
  "follow-notice.messageText": "Terima kasih telah mengikuti!",
  "welcome-alert.messageText": "Sudah Join",
  "like-notification.headlineText": "Terima kasih LIKE nya",
  "heart-check-in.greetingText": "Terima kasih!",
  "heart-check-in.confirmText": "Sudah absen",
  "brand-showcase.text.1": "Follow @velmo",
  "brand-showcase.text.2": "Like & Share",
  "brand-showcase.text.3": "Gratis Konsultasi",
  "brand-showcase.text.4": "Belajar bareng",
  "youtube-playlist.commandPrefix": "Play",
};

/** A switch's starting value; an unlisted id starts switched on. */
export function getControlDefault(controlId: string): boolean {
  return switchDefaults[controlId] ?? true;
}

/** A text's starting value; an unlisted id starts empty. */
export function getControlTextDefault(controlId: string): string {
  return textDefaults[controlId] ?? "";
}
