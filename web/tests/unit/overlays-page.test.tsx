// @vitest-environment jsdom
import { act, cleanup, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { DesktopOverlaysPage } from "@/components/overlays/desktop-overlays-page";
import { defaultState } from "@/lib/state/document";

vi.mock("next/link", () => ({
  default: ({ href, children, ...rest }: { href: string; children: React.ReactNode }) => (
    <a href={href} {...rest}>
      {children}
    </a>
  ),
}));

afterEach(() => {
  cleanup();
  vi.useRealTimers();
  vi.unstubAllGlobals();
});

type Call = { method: string; url: string; body?: unknown };

/** A local "/api/state" that keeps one document; the studio may change it between calls. */
function stateRoute(initial: unknown, options: { failPut?: boolean } = {}) {
  const route = { document: structuredClone(initial), calls: [] as Call[] };
  vi.stubGlobal("fetch", async (url: string, init?: RequestInit) => {
    const method = init?.method ?? "GET";
    const body = init?.body ? JSON.parse(init.body as string) : undefined;
    route.calls.push({ method, url, body });
    if (method === "PUT") {
      if (options.failPut) return new Response('{"ok":false}', { status: 500 });
      route.document = body;
    }
    return new Response(JSON.stringify(route.document), { status: 200 });
  });
  return route;
}

const settle = () => act(() => vi.advanceTimersByTimeAsync(50));

describe("overlays page", () => {
  it("stays on loading when the document cannot be read", async () => {
    vi.useFakeTimers();
    vi.stubGlobal("fetch", async () => new Response("nope", { status: 500 }));
    render(<DesktopOverlaysPage />);
    await settle();
    expect(screen.getByText("Loading overlay...")).toBeTruthy();
    expect(screen.queryByText("Save Overlay")).toBeNull();
  });

  it("edits a fresh session's document, which has no overlays yet, with the defaults", async () => {
    vi.useFakeTimers();
    const route = stateRoute({ overlays: [], tiktok: { username: "kept" } });
    render(<DesktopOverlaysPage />);
    await settle();
    expect((screen.getByLabelText("Max Messages") as HTMLInputElement).value).toBe(String(defaultState.overlays[0].maxMessages));
    fireEvent.click(screen.getByText("Save Overlay"));
    await settle();
    const put = route.calls.find((c) => c.method === "PUT") as Call & { body: typeof defaultState };
    expect(put.body.tiktok.username).toBe("kept");
    expect(put.body.overlays[0].id).toBe("chat-main");
    expect(put.body.joinOverlay.id).toBe("join-main");
  });

  it("saves only the edits onto the stored document and shows Saved for 1800 ms", async () => {
    vi.useFakeTimers();
    const stored = { ...structuredClone(defaultState), unknownTop: { kept: 1 } };
    const route = stateRoute(stored);
    render(<DesktopOverlaysPage />);
    await settle();
    fireEvent.change(screen.getByLabelText("Max Messages"), { target: { value: "7" } });
    // Another page stores a change meanwhile.
    (route.document as typeof stored).overlays[0].fontFamily = "Studio Font";
    fireEvent.click(screen.getByText("Save Overlay"));
    await settle();
    const put = route.calls.find((c) => c.method === "PUT") as Call & { body: typeof stored };
    expect(put.url).toBe(`/api/state?sid=${encodeURIComponent("ses_7c3e91a04bd25f68e1a9")}`);
    expect(put.body.unknownTop).toEqual({ kept: 1 });
    expect(put.body.overlays[0]).toMatchObject({ maxMessages: 7, fontFamily: "Studio Font" });
    expect(screen.getByText("Saved")).toBeTruthy();
    fireEvent.change(screen.getByLabelText("Max Messages"), { target: { value: "8" } });
    await act(() => vi.advanceTimersByTimeAsync(1700));
    expect(screen.queryByText("Saved")).toBeTruthy();
    await act(() => vi.advanceTimersByTimeAsync(120));
    expect(screen.queryByText("Saved")).toBeNull();
    expect((screen.getByLabelText("Max Messages") as HTMLInputElement).value).toBe("8");
  });

  it("saves an edit made in the same moment as the press of Save, with the avatar switch coupled", async () => {
    vi.useFakeTimers();
    const route = stateRoute(defaultState);
    render(<DesktopOverlaysPage />);
    await settle();
    fireEvent.mouseDown(screen.getByRole("tab", { name: "Join Info" }), { button: 0 });
    await settle();
    act(() => {
      screen.getByRole("switch", { name: "Avatar" }).click();
      screen.getByText("Save Overlay").click();
    });
    await settle();
    const put = route.calls.find((c) => c.method === "PUT") as Call & { body: typeof defaultState };
    expect(put.body.joinOverlay).toMatchObject({ showAvatar: false, visibleFields: { avatar: false } });
  });

  it("keeps the edits and says so when a save fails", async () => {
    vi.useFakeTimers();
    stateRoute(defaultState, { failPut: true });
    render(<DesktopOverlaysPage />);
    await settle();
    fireEvent.change(screen.getByLabelText("Max Messages"), { target: { value: "9" } });
    fireEvent.click(screen.getByText("Save Overlay"));
    await settle();
    expect(screen.queryByText("Saved")).toBeNull();
    expect(screen.getByRole("alert").textContent).toContain("HTTP 500");
    expect((screen.getByLabelText("Max Messages") as HTMLInputElement).value).toBe("9");
  });

  it("publishes the chat and welcome addresses under the page's origin", async () => {
    vi.useFakeTimers();
    stateRoute(defaultState);
    render(<DesktopOverlaysPage />);
    await settle();
    const sid = "ses_7c3e91a04bd25f68e1a9";
    expect(screen.getByTestId("published-url").textContent).toBe(`${window.location.origin}/overlay/chat?overlayId=chat-main&sid=${sid}`);
    expect(screen.getByText("Preview").closest("a")?.getAttribute("href")).toBe(`/overlay/chat?overlayId=chat-main&sid=${sid}`);
    // Radix tabs change on mouse down.
    fireEvent.mouseDown(screen.getByRole("tab", { name: "Join Info" }), { button: 0 });
    await settle();
    expect(screen.getByTestId("published-url").textContent).toBe(`${window.location.origin}/overlay/join?overlayId=join-main&sid=${sid}`);
    expect(screen.getByText("Free-size particle canvas for OBS")).toBeTruthy();
  });
});
