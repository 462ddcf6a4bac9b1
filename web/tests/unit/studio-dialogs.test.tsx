// @vitest-environment jsdom
import { act, cleanup, fireEvent, render, screen, within } from "@testing-library/react";
import { useState } from "react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { DockSettingsDialog } from "@/components/studio/dialogs/dock-settings-dialog";
import { GiftStageDialog } from "@/components/studio/dialogs/gift-stage-dialog";
import { MediaOverlayDialog } from "@/components/studio/dialogs/media-overlay-dialog";
import type { StudioNotice } from "@/components/studio/dialogs/dialog-props";
import { defaultState } from "@/lib/state/document";

afterEach(() => {
  cleanup();
  vi.unstubAllGlobals();
});

type Call = { method: string; url: string; body?: unknown };

/** The local server as the dialogs see it: one stored document, a gift catalog, test and snapshot routes. */
function localServer(initial: Record<string, unknown>, options: { failPut?: boolean } = {}) {
  const server = { document: structuredClone(initial), calls: [] as Call[] };
  vi.stubGlobal("fetch", async (url: string, init?: RequestInit) => {
    const method = init?.method ?? "GET";
    const body = typeof init?.body === "string" ? JSON.parse(init.body) : undefined;
    server.calls.push({ method, url, body });
    if (url.startsWith("/api/gifts/catalog")) {
      return Response.json({ gifts: [{ key: "galaxy", giftId: 11046, giftName: "Galaxy", diamondCount: 1000 }] });
    }
    if (url.startsWith("/api/overlay/config")) return Response.json({ ok: true, cfg: "current" });
    if (url.startsWith("/api/tiktok/test")) return Response.json({ ok: true, eventType: "gift" });
    if (method === "PUT") {
      if (options.failPut) return new Response("{}", { status: 500 });
      server.document = body;
    }
    return Response.json(server.document);
  });
  return server;
}

const flush = () => act(async () => {
  for (let i = 0; i < 10; i += 1) await Promise.resolve();
  await new Promise((resolve) => setTimeout(resolve, 0));
});

const base = { open: true, onClose: () => undefined, overlayId: "", sessionId: "ses_0123456789abcdef0123", publicOrigin: "http://127.0.0.1:18991" };

describe("media overlay dialog", () => {
  it("adds up to five items, applies one and removes it, selecting the first that is left", async () => {
    const server = localServer({ staticOverlay: { id: "static-overlay-main", items: [] } });
    const notices: StudioNotice[] = [];
    render(<MediaOverlayDialog {...base} onNotice={(n) => notices.push(n)} />);
    await flush();
    const add = screen.getByRole("button", { name: "Add Asset" });
    for (let i = 0; i < 5; i += 1) fireEvent.click(add);
    expect(add).toHaveProperty("disabled", true);
    expect(screen.getByText("Asset 5/5")).toBeTruthy();

    fireEvent.click(screen.getByText("Static Asset 2"));
    fireEvent.click(screen.getByRole("button", { name: "Apply Item" }));
    await flush();
    const stored = server.document.staticOverlay as { items: { name: string }[] };
    expect(stored.items.map((i) => i.name)).toEqual(["Static Asset 2"]);
    expect(notices).toContain("staticSaved");
    // The other four stay in the dialog although they were never applied.
    expect(screen.getByText("Asset 5/5")).toBeTruthy();

    fireEvent.click(screen.getByRole("button", { name: "Remove" }));
    await flush();
    expect((server.document.staticOverlay as { items: unknown[] }).items).toEqual([]);
    expect(screen.getByText("Asset 4/5")).toBeTruthy();
    expect(screen.getByRole("button", { name: /Static Asset 1/, pressed: true })).toBeTruthy();
  });

  it("keeps edits not applied yet when the studio hands back the block it just stored", async () => {
    const items = [
      { id: "static-a-1", name: "A", sourceMode: "url", sourceUrl: "https://x.test/a.png" },
      { id: "static-b-2", name: "B", sourceMode: "url", sourceUrl: "https://x.test/b.png" },
    ];
    localServer({ staticOverlay: { items } });
    function Studio() {
      const [block, setBlock] = useState<unknown>({ items });
      return <MediaOverlayDialog {...base} block={block} onSaved={setBlock} />;
    }
    render(<Studio />);
    fireEvent.click(screen.getByText("B"));
    fireEvent.change(screen.getByLabelText("Nama"), { target: { value: "B edited" } });
    fireEvent.click(screen.getByText("A"));
    fireEvent.click(screen.getByRole("button", { name: "Apply Item" }));
    await flush();
    expect(screen.getByText("B edited")).toBeTruthy();
  });

  it("copies each item's own address", async () => {
    localServer({ staticOverlay: { items: [{ id: "static-a-1", name: "Logo", sourceMode: "url", sourceUrl: "https://x.test/a.png" }] } });
    const writeText = vi.fn(async () => undefined);
    vi.stubGlobal("navigator", { ...navigator, clipboard: { writeText } });
    render(<MediaOverlayDialog {...base} />);
    await flush();
    fireEvent.click(screen.getByRole("button", { name: "Copy" }));
    await flush();
    expect(writeText).toHaveBeenCalledWith("http://127.0.0.1:18991/overlay/static?itemId=static-a-1&sid=ses_0123456789abcdef0123");
  });
});

describe("dock settings dialog", () => {
  it("shows the failure and copies nothing when the save fails", async () => {
    localServer(structuredClone(defaultState) as unknown as Record<string, unknown>, { failPut: true });
    const writeText = vi.fn(async () => undefined);
    vi.stubGlobal("navigator", { ...navigator, clipboard: { writeText } });
    render(<DockSettingsDialog {...base} />);
    await flush();
    expect(screen.getByRole("textbox", { name: "Overlay URL" })).toHaveProperty(
      "value",
      "http://127.0.0.1:18991/dock-control?sid=ses_0123456789abcdef0123&cfg=current",
    );
    fireEvent.click(screen.getByRole("button", { name: "Save & Copy URL" }));
    await flush();
    expect(screen.getByRole("alert").textContent).toBe("Pengaturan Dock belum tersimpan. Coba simpan ulang.");
    expect(writeText).not.toHaveBeenCalled();
  });
});

describe("gift stage dialog", () => {
  it("clears every rule when the rules switch is off, and writes only on Apply", async () => {
    const server = localServer(structuredClone(defaultState) as unknown as Record<string, unknown>);
    render(<GiftStageDialog {...base} />);
    await flush();
    fireEvent.click(screen.getByRole("button", { name: /Atur Gift Rule/ }));
    await flush();
    const rules = screen.getByRole("dialog", { name: "Gift Stage Rules" });
    expect(within(rules).getByText("Daftar Rule (3)")).toBeTruthy();
    fireEvent.click(within(rules).getByRole("switch", { name: "Aktifkan Rule" }));
    fireEvent.click(within(rules).getByRole("button", { name: "Simpan Rule Gift Stage" }));
    await flush();
    expect(screen.getByText(/0 rule aktif/)).toBeTruthy();
    expect(server.calls.some((c) => c.method === "PUT")).toBe(false);

    fireEvent.click(screen.getByRole("button", { name: "Test Gift" }));
    await flush();
    expect((server.document.giftStageOverlay as { giftRules: unknown[] }).giftRules).toEqual([]);
    const test = server.calls.find((c) => c.url.startsWith("/api/tiktok/test"));
    expect(test?.body).toMatchObject({ target: "gift-stage-interactive", eventType: "gift", giftName: "Test Gift" });
  });
});
