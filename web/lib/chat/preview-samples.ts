// Made-up traffic for the chat and welcome previews of the studio and the
// overlays page.
import { getSampleAvatarSrc } from "../studio/sample-avatars";
import type { ChatOverlaySettings } from "../state/document";
import type { TemplateEntry } from "../themes/fill-template";

/** What a chat preview shows while its template gives nothing to draw. */
export const previewFallbackText = "Contoh tampilan belum siap";

/** The settings that shape a chat preview's list: a change starts the preview over. */
export function chatPreviewRestartKey(o: ChatOverlaySettings): string {
  return JSON.stringify([
    o.id, o.themeId, o.motionPreset, o.animationIn, o.animationOut, o.idleHideAnimation, o.idleHideSeconds,
    o.maxMessages, o.layout, o.verticalDirection, o.horizontalDirection, o.fontFamily, o.fontSize, o.fontWeight, o.visibleFields,
  ]);
}

/** The featured chat preview's sample goes through these phases, each shown this long. */
export type FeaturedPhase = "entering" | "visible" | "exiting";
export const featuredPhaseMs: Record<FeaturedPhase, number> = { entering: 1400, visible: 1600, exiting: 2200 };

interface SampleComment {
  username: string;
  badgeLevelUser: number;
  time: string;
  message: string;
  likeCount?: number;
  giftName?: string;
  giftCount?: number;
  followed?: boolean;
  shared?: boolean;
  absent?: boolean;
}

export const previewSampleComments: readonly SampleComment[] = [
  { username: "rina", badgeLevelUser: 12, time: "16:20", likeCount: 99, message: "Malam ini seru banget, semangat terus!" },
  { username: "budi", badgeLevelUser: 8, time: "16:21", giftName: "Mawar", giftCount: 12, message: "Aku kirim bunga buat host favorit." },
  { username: "sari", badgeLevelUser: 21, time: "16:22", followed: true, message: "Baru follow, kontennya rapi dan enak dilihat." },
  { username: "dewi", badgeLevelUser: 15, time: "16:23", shared: true, message: "Aku share live ini ke teman-teman ya." },
  { username: "putri", badgeLevelUser: 19, time: "16:24", absent: true, message: "Hadir dulu sebelum lanjut nonton." },
  { username: "ayu", badgeLevelUser: 6, time: "16:25", message: "Suka banget suasana live malam ini." },
  { username: "bayu", badgeLevelUser: 28, time: "16:26", message: "Host-nya ramah, betah nonton lama-lama." },
  { username: "tono", badgeLevelUser: 11, time: "16:27", message: "Request bahas tips live yang konsisten dong." },
  { username: "lina", badgeLevelUser: 33, time: "16:28", message: "Salam buat semua yang baru join." },
  { username: "joko", badgeLevelUser: 40, time: "16:29", message: "Komentarnya ramai tapi tetap nyaman dibaca." },
  { username: "maya", badgeLevelUser: 25, time: "16:30", message: "Aku tunggu sesi berikutnya, jangan berhenti dulu." },
  { username: "eka", badgeLevelUser: 14, time: "16:31", message: "Live-nya terasa profesional dan hangat." },
];

export const previewSampleJoinNames = ["Rina", "Budi", "Sari", "Dewi", "Putri", "Ayu", "Bayu", "Tono"] as const;

/** A sample comment as a preview entry with the given id. */
export function previewEntry(sample: SampleComment, id: string): TemplateEntry {
  const giftName = sample.giftName ?? "";
  const likeCount = sample.likeCount ?? 0;
  const followed = sample.followed ?? false;
  const shared = sample.shared ?? false;
  return {
    ...sample,
    id,
    name: `@${sample.username}`,
    avatar: getSampleAvatarSrc(sample.username),
    badgeImageUrl: "",
    badgePreview: true,
    giftName,
    giftCount: sample.giftCount ?? 0,
    likeCount,
    absent: sample.absent ?? false,
    followed,
    shared,
    eventIcon: giftName ? "gift" : likeCount !== 0 ? "like" : followed ? "+" : shared ? "share" : "chat",
  };
}

/** The id of the p-th addition of the live chat preview. */
export function livePreviewId(p: number): string {
  return `live-${p}-${Math.floor(p / previewSampleComments.length)}`;
}

/** Visible items of the live chat preview: `maxMessages` in 1..15, 1 when it is no number or 0. */
export function previewVisibleCount(maxMessages: unknown): number {
  const n = typeof maxMessages === "number" && Number.isFinite(maxMessages) ? Math.round(maxMessages) : 0;
  return n === 0 ? 1 : Math.min(15, Math.max(1, n));
}

/** The three sample joins of batch k. */
export function previewJoins(k: number, now: number) {
  return [0, 1, 2].map((r) => {
    const name = previewSampleJoinNames[r];
    return {
      seq: 10 * k + r,
      id: `demo-join-${k}-${r}`,
      username: name,
      displayName: name,
      avatar: getSampleAvatarSrc(name),
      badgeLevelUser: r === 0 ? 18 : 0,
      badgeImageUrl: "",
      time: "18:55",
      receivedAt: now,
    };
  });
}

/** How often the welcome preview sends a batch: list and rain animations every 1.8 s, others every 5.6 s. */
export function joinPreviewPeriod(animation: string): number {
  return animation === "floating-bubble-list" || animation === "rain-effect" || animation.endsWith("-multi") ? 1800 : 5600;
}

/** The fit scaler's factor: shrink a chat taller than its frame, never below 0.3. */
export function previewFitScale(frameHeight: number, contentHeight: number): number {
  if (!(contentHeight > frameHeight)) return 1;
  return Math.max(0.3, Math.min(1, frameHeight / contentHeight));
}
