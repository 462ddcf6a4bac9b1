// The renderers of the alert card overlays (check-in, superfan, gift
// showcase, like alert) with the settings the host hands them.
import type { ReactNode } from "react";
import { resolveAbsenSettings, resolveGiftAlertSettings, resolveLikeAlertSettings } from "@/lib/overlay/alert-settings";
import type { OverlayParams } from "@/lib/overlay/overlay-params";
import type { AppStateDocument } from "@/lib/state/document";
import { AbsenHeartRuntime, SuperfanRuntime } from "./absen/absen-runtime";
import { GiftAlertRuntime } from "./gift-alert/gift-alert-runtime";
import { LikeAlertRuntime } from "./like-alert/like-alert-runtime";

export function alertCardRenderer(
  kind: string,
  doc: AppStateDocument,
  snapshot: Record<string, unknown> | undefined,
  params: OverlayParams,
): ReactNode | undefined {
  switch (kind) {
    case "absen":
      return <AbsenHeartRuntime {...resolveAbsenSettings(snapshot, params)} />;
    case "superfan":
      return <SuperfanRuntime {...resolveAbsenSettings(snapshot, params)} />;
    case "gift":
      return <GiftAlertRuntime {...resolveGiftAlertSettings(doc.giftAlertOverlay, snapshot, params)} />;
    case "like-alert":
      return <LikeAlertRuntime overlay={resolveLikeAlertSettings(doc.likeAlertOverlay, snapshot, params)} />;
    default:
      return undefined;
  }
}
