// Further values of the studio catalog: sample texts and the preview viewer.
import { getSampleAvatarSrc } from "../studio/sample-avatars";
import { defaultBrandingFocusTexts } from "../state/document";

export const brandingFocusTextPlaceholders: readonly string[] = defaultBrandingFocusTexts;

const previewName = "rina";

/** The sample check-in viewer of the previews. */
export const absenPreviewEvent = {
  id: "absen-preview",
  username: previewName,
  displayName: previewName.charAt(0).toUpperCase() + previewName.slice(1),
  avatar: getSampleAvatarSrc(previewName),
  likeCount: 88,
  badgeLevelUser: 20,
} as const;

let likeAlertEditorRuleCounter = 0;

/** "like-alert-editor-new-" + now in ms + "-" + a counter that grows for the page's lifetime. */
export function createLikeAlertEditorRuleId(now: number = Date.now()): string {
  likeAlertEditorRuleCounter += 1;
  return `like-alert-editor-new-${now}-${likeAlertEditorRuleCounter}`;
}
