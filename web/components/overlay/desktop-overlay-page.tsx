"use client";

// Every overlay route mounts this host with its kind: it reads the address,
// the session's state document and the studio's snapshot, merges them into one
// overlay's settings and mounts the renderer of the kind on the scaled stage.
// Kinds whose renderer is not built yet show the empty transparent stage.
import { useEffect, useMemo, useState } from "react";
import { parseRemotePackageAnimationId } from "@/lib/catalog/package-references";
import { parseOverlayParams, resolveChatSettings, type OverlayParams } from "@/lib/overlay/overlay-params";
import { useDesktopState } from "@/lib/desktop-state/use-desktop-state";
import { loadOverlaySnapshot } from "@/lib/overlay/overlay-sources";
import type { OverlayKind } from "@/lib/overlay-routes";
import { defaultDesktopSessionId } from "@/lib/session-id";
import { defaultChatOverlays } from "@/lib/state/document";
import { sanitizeGameInteractiveOverlay, sanitizeGiftStageOverlay } from "@/lib/state/sanitize-sections";
import { resolveBrandingSettings, resolveFollowerSettings, resolveJoinSettings } from "@/lib/overlay/join-follow-brand-settings";
import { BoardOverlay, isBoardOverlayKind } from "./board-overlays";
import { BrandingFocusRuntime } from "./branding/branding-focus-runtime";
import { alertCardRenderer } from "./alert-renderers";
import { OverlayRuntime } from "./chat/overlay-runtime";
import { FollowerAlertRuntime } from "./follower/follower-alert-runtime";
import { GameInteractiveRuntime } from "./game/game-interactive-runtime";
import { GiftStageRuntime } from "./gift-stage/gift-stage-runtime";
import { JoinOverlayRuntime } from "./join/join-overlay-runtime";
import { MediaQueueRenderer, mediaQueueKinds } from "./media-queue-renderers";
import { OverlayStage } from "./overlay-stage";

type Snapshot = Record<string, unknown> | undefined;

export { overlayStageScale as fitStageScale } from "@/lib/overlay/overlay-params";

function useSearchParams(): URLSearchParams | undefined {
  const [search, setSearch] = useState<URLSearchParams | undefined>(undefined);
  useEffect(() => {
    const read = () => setSearch(new URLSearchParams(window.location.search));
    read();
    window.addEventListener("popstate", read);
    return () => window.removeEventListener("popstate", read);
  }, []);
  return search;
}

/** The package frame address of the welcome alert when its animation is a package reference. */
function joinPackageFrame(animation: string, params: OverlayParams): string | undefined {
  const reference = parseRemotePackageAnimationId(animation);
  if (!reference) return undefined;
  const query = new URLSearchParams({ sid: params.sid, version: reference.version, overlayId: params.overlayId });
  if (params.cfg) query.set("cfg", params.cfg);
  return `/overlay/package/${encodeURIComponent(reference.packageId)}?${query.toString()}`;
}

export function DesktopOverlayPage({ kind }: { kind: OverlayKind }) {
  const search = useSearchParams();
  const params = useMemo(() => (search ? parseOverlayParams(kind, search) : undefined), [kind, search]);
  // Loaded once per session; until it arrives the renderers draw the defaults.
  const { state: doc } = useDesktopState(params?.sid ?? defaultDesktopSessionId);
  const [snapshot, setSnapshot] = useState<{ key: string; value: Snapshot } | undefined>(undefined);

  useEffect(() => {
    if (!params?.snapshotKey) return;
    let current = true;
    void loadOverlaySnapshot(params).then((value) => {
      if (current && params.snapshotKey) setSnapshot({ key: params.snapshotKey, value });
    });
    return () => {
      current = false;
    };
  }, [params]);

  // The snapshot counts only when it answers the current key; without a key there is none to wait for.
  const snapshotValue = params?.snapshotKey && snapshot?.key === params.snapshotKey ? snapshot.value : undefined;
  const snapshotSettled = !params?.snapshotKey || snapshot?.key === params.snapshotKey;
  const chatSettings = useMemo(
    () => (params && kind === "chat" ? resolveChatSettings(doc.overlays, defaultChatOverlays, snapshotValue, params) : undefined),
    [doc, kind, params, snapshotValue],
  );

  if (!params || !search || !snapshotSettled) {
    return <OverlayStage kind={kind} />;
  }
  if (kind === "join") {
    const settings = resolveJoinSettings(doc, snapshotValue, params.theme, search);
    const frame = joinPackageFrame(settings.animation, params);
    if (frame) {
      return (
        <iframe
          title="Welcome Alert overlay package"
          src={frame}
          sandbox="allow-scripts"
          style={{ position: "fixed", inset: 0, width: "100%", height: "100%", border: 0, background: "transparent" }}
        />
      );
    }
    return (
      <OverlayStage kind={kind}>
        <JoinOverlayRuntime overlay={settings} />
      </OverlayStage>
    );
  }
  if (kind === "branding" || kind === "follow") {
    return (
      <OverlayStage kind={kind}>
        {kind === "branding" ? (
          <BrandingFocusRuntime overlay={resolveBrandingSettings(doc, snapshotValue, params.theme)} />
        ) : (
          <FollowerAlertRuntime overlay={resolveFollowerSettings(doc, snapshotValue, params.theme)} />
        )}
      </OverlayStage>
    );
  }
  if (mediaQueueKinds.includes(kind)) {
    return (
      <OverlayStage kind={kind}>
        <MediaQueueRenderer kind={kind} doc={doc} snapshot={snapshotValue} params={params} search={search} />
      </OverlayStage>
    );
  }
  if (kind === "chat") {
    if (!chatSettings) return null;
    return (
      <OverlayStage kind={kind}>
        <OverlayRuntime overlay={chatSettings} />
      </OverlayStage>
    );
  }
  if (kind === "game-interactive") {
    // The game scales its own stage to the page.
    return (
      <OverlayStage kind={kind} scaled={false}>
        <GameInteractiveRuntime
          overlay={sanitizeGameInteractiveOverlay({ ...doc.gameInteractiveOverlay, ...snapshotValue })}
          sessionId={params.sid}
        />
      </OverlayStage>
    );
  }
  if (kind === "gift-stage") {
    return (
      <OverlayStage kind={kind}>
        <GiftStageRuntime overlay={sanitizeGiftStageOverlay({ ...doc.giftStageOverlay, ...snapshotValue })} sessionId={params.sid} />
      </OverlayStage>
    );
  }
  const alertCards = alertCardRenderer(kind, doc, snapshotValue, params);
  if (alertCards) return <OverlayStage kind={kind}>{alertCards}</OverlayStage>;
  if (isBoardOverlayKind(kind)) {
    return (
      <OverlayStage kind={kind}>
        <BoardOverlay kind={kind} doc={doc} snapshot={snapshotValue} theme={params.theme} />
      </OverlayStage>
    );
  }
  return <OverlayStage kind={kind} />;
}
