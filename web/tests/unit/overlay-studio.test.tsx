// @vitest-environment jsdom
import { act, cleanup, fireEvent, render, screen, waitFor } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import OverlayStudio from "@/components/studio/overlay-studio";
import { studioSectionsOf } from "@/lib/dashboard/studio-sections";
import { migrateVelmoState } from "@/lib/state/migrate";

afterEach(() => {
  cleanup();
  vi.unstubAllGlobals();
});

type Call = { method: string; url: string; body?: Record<string, unknown> };

/** The local server as the studio uses it: the document, snapshots, preferences and tests. */
function localServer() {
  const server = { document: migrateVelmoState({}) as unknown, snapshots: new Map<string, unknown>(), calls: [] as Call[] };
  vi.stubGlobal("fetch", async (url: string, init?: RequestInit) => {
    const method = init?.method ?? "GET";
    const body = init?.body ? JSON.parse(init.body as string) : undefined;
    server.calls.push({ method, url, body });
    const answer = (value: unknown) => new Response(JSON.stringify(value), { status: 200 });
    if (url.startsWith("/api/state")) {
      if (method === "PUT") server.document = body;
      return answer(server.document);
    }
    if (url.startsWith("/api/overlay/config")) {
      if (method === "PUT") {
        server.snapshots.set(body.overlayId, body.config);
        return answer({ ok: true, cfg: "current" });
      }
      const id = new URL(url, "http://x").searchParams.get("overlayId") ?? "";
      return answer({ ok: server.snapshots.has(id), config: server.snapshots.get(id) });
    }
    if (url.startsWith("/api/tiktok/test")) return answer({ ok: true, eventType: "message" });
    return answer({ ok: false, value: null });
  });
  return server;
}

function renderStudio() {
  const doc = migrateVelmoState({});
  return render(<OverlayStudio {...studioSectionsOf(doc, "ses_0123456789abcdef0123")} />);
}

describe("overlay studio", () => {
  it("writes the rule limits as preferences at mount and shows every card", async () => {
    const server = localServer();
    renderStudio();
    expect(screen.getAllByTestId(/^feature-card-/)).toHaveLength(22);
    await waitFor(() => expect(server.calls.filter((c) => c.url === "/api/preferences" && c.method === "PUT")).toHaveLength(4));
    expect(window.localStorage.getItem("velmo.appRules.youtubePlaylist.maxQueue")).toBe("100");
  });

  it("applies a theme card: the block, the snapshot, the theme preference and the toast", async () => {
    const server = localServer();
    Object.assign(navigator, { clipboard: { writeText: vi.fn(async () => undefined) } });
    renderStudio();
    fireEvent.click(screen.getByTestId("feature-card-viewer-counter"));
    await screen.findByTestId("theme-dialog");
    fireEvent.click(screen.getByRole("option", { name: /Compact Live Pill/ }));
    await act(async () => fireEvent.click(screen.getByRole("button", { name: "Apply & Copy Link" })));
    await screen.findByText("Tema disimpan, link overlay disalin");
    expect((server.document as { viewerStatusOverlay: { themeId: string } }).viewerStatusOverlay.themeId).toBe("compact-pill");
    expect(server.snapshots.get("viewer-counter")).toMatchObject({ themeId: "compact-pill" });
    expect(server.calls.some((c) => c.method === "PUT" && c.body?.key === "velmo.dashboard.viewer-counter.theme" && c.body?.value === "compact-pill")).toBe(true);
    expect(navigator.clipboard.writeText).toHaveBeenCalledWith(`${window.location.origin}/overlay/viewer/status?sid=ses_0123456789abcdef0123&cfg=current`);
  });

  it("keeps what another page saved in the welcome block when the welcome alert's Test Trigger stores the dialog", async () => {
    const server = localServer();
    renderStudio();
    fireEvent.click(screen.getByTestId("feature-card-join-info"));
    await screen.findByTestId("theme-dialog");
    // The overlays page saves the welcome block while the studio is open.
    const saved = server.document as { joinOverlay: Record<string, unknown> };
    server.document = { ...saved, joinOverlay: { ...saved.joinOverlay, fontSize: 33, maxParticles: 12, messageTemplate: "{username} datang" } };
    await act(async () => fireEvent.click(screen.getByRole("button", { name: "Test Trigger" })));
    await waitFor(() => expect(server.calls.some((c) => c.url.startsWith("/api/tiktok/test"))).toBe(true));
    const stored = (server.document as { joinOverlay: Record<string, unknown> }).joinOverlay;
    expect(stored).toMatchObject({ fontSize: 33, maxParticles: 12, messageTemplate: "{username} datang" });
    expect(stored.templateId).toBeTypeOf("string");
    expect(server.calls.filter((c) => c.method === "PUT" && c.url.startsWith("/api/state"))).toHaveLength(1);
  });

  it.each(["static-overlay", "youtube-playlist", "song-request-playlist", "obs-trigger"])("opens the settings dialog of %s from its card", async (slug) => {
    localServer();
    renderStudio();
    fireEvent.click(screen.getByTestId(`feature-card-${slug}`));
    expect(await screen.findByRole("dialog")).toBeTruthy();
  });
});
