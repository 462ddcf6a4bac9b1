// @vitest-environment jsdom
import { act, render } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import {
  getOverlayPackageStore,
  initialOverlayPackageStore,
  refreshOverlayPackages,
  resetOverlayPackageStore,
  useOverlayPackages,
  type OverlayPackageCatalog,
} from "@/lib/studio/overlay-packages";
import { chatOverlaysOf } from "@/lib/dashboard/studio-sections";
import { getSongRequestDisplayRequester } from "@/lib/song-requests/song-list";

const catalog: OverlayPackageCatalog = {
  last_checked_at: 5,
  catalog_version: "v2",
  runtime_api_version: "overlay-runtime-v1",
  packages: [{ packageId: "neon", version: "1.0.0", featureKey: "live-chat" }],
};

function commands(over: { desktop?: boolean; catalogFails?: boolean; catalogAnswer?: unknown } = {}) {
  let release: () => void = () => undefined;
  const gate = new Promise<void>((resolve) => (release = resolve));
  const c = {
    isDesktop: () => over.desktop ?? true,
    syncOverlayPackages: vi.fn(async () => gate),
    getOverlayPackageCatalog: vi.fn(async () => {
      if (over.catalogFails) throw new Error("catalog");
      // A command's answer as the bridge hands it over, well formed or not.
      return ("catalogAnswer" in over ? over.catalogAnswer : catalog) as typeof catalog;
    }),
  };
  return { c, release: () => release() };
}

afterEach(() => resetOverlayPackageStore());

describe("overlay package store", () => {
  function Subscriber({ seen }: { seen: (n: number) => void }) {
    seen(useOverlayPackages().catalog.packages.length);
    return null;
  }

  it("makes one refresh for two subscribers and shows its catalog to both", async () => {
    vi.useFakeTimers();
    const { c, release } = commands();
    resetOverlayPackageStore(c);
    const a: number[] = [];
    const b: number[] = [];
    render(
      <>
        <Subscriber seen={(n) => a.push(n)} />
        <Subscriber seen={(n) => b.push(n)} />
      </>,
    );
    await act(() => vi.advanceTimersByTimeAsync(0));
    expect(getOverlayPackageStore().loading).toBe(true);
    release();
    await act(() => vi.advanceTimersByTimeAsync(0));
    vi.useRealTimers();
    expect(c.syncOverlayPackages).toHaveBeenCalledTimes(1);
    expect(c.syncOverlayPackages).toHaveBeenCalledWith(false);
    expect([a.at(-1), b.at(-1)]).toEqual([1, 1]);
    expect(getOverlayPackageStore()).toMatchObject({ loading: false, error: false, catalog });
  });

  it("gives a forced refresh asked during a running one that one's result", async () => {
    const { c, release } = commands();
    resetOverlayPackageStore(c);
    const first = refreshOverlayPackages();
    const forced = refreshOverlayPackages({ force: true });
    release();
    expect(await forced).toBe(await first);
    expect(c.syncOverlayPackages).toHaveBeenCalledTimes(1);
    expect(c.syncOverlayPackages).toHaveBeenCalledWith(false);
  });

  it.each([
    ["cannot be read", { catalogFails: true }],
    ["answer is null", { catalogAnswer: null }],
    ["answer has no package list", { catalogAnswer: { catalog_version: "1" } }],
  ])("keeps the old catalog and flags the error when the catalog %s", async (_, over) => {
    const { c, release } = commands(over);
    resetOverlayPackageStore(c);
    release();
    expect(await refreshOverlayPackages()).toBeUndefined();
    expect(getOverlayPackageStore()).toMatchObject({ error: true, loading: false, catalog: initialOverlayPackageStore.catalog });
    expect(getOverlayPackageStore().lastCheckedAt).toEqual(expect.any(Number));
  });

  it("does nothing outside a desktop window", async () => {
    const { c } = commands({ desktop: false });
    resetOverlayPackageStore(c);
    expect(await refreshOverlayPackages()).toBeUndefined();
    expect(c.syncOverlayPackages).not.toHaveBeenCalled();
  });
});

describe("song request requester label", () => {
  const requester = (username: string, displayName = "") => ({ username, displayName, profileImageUrl: "" });
  it.each([
    [[], "Host"],
    [[requester("sari", "Sari"), requester("b"), requester("c")], "Sari +2"],
    [[requester("budi")], "budi"],
    [[requester("")], "Viewer"],
  ])("%j → %s", (requesters, label) => {
    expect(getSongRequestDisplayRequester({ requesters })).toBe(label);
  });
});

describe("sections handed to the studio", () => {
  const overlay = (id: string) => ({ id }) as never;
  it.each([
    [["x", "chat-highlight", "chat-main"], "chat-main", "chat-highlight"],
    [["a", "b", "c"], "a", "b"],
    [["only"], "only", "only"],
  ])("overlays %j give chat %s and highlight %s", (ids, chat, highlight) => {
    const { chatOverlay, highlightOverlay } = chatOverlaysOf({ overlays: ids.map(overlay) });
    expect([chatOverlay?.id, highlightOverlay?.id]).toEqual([chat, highlight]);
  });
});
