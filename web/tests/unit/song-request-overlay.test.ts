import { describe, expect, it } from "vitest";
import {
  defaultSongRequestSettings,
  getSongRequestDisplayRequester,
  readSongRequestSettings,
  readSongRequestStore,
  selectSongList,
  songCoverGradient,
  songCoverGradients,
  type SongRequestItem,
} from "@/lib/song-requests/song-list";

const song = (id: string, status: string, requesters: string[] = []): SongRequestItem => ({
  id,
  title: `Lagu ${id}`,
  artist: "",
  requesters: requesters.map((name) => ({ username: name.toLowerCase(), displayName: name, profileImageUrl: "" })),
  requestCount: Math.max(1, requesters.length),
  status,
});

describe("song request list", () => {
  it.each<[string, SongRequestItem[], number, { active?: string; shown: string[]; overflow: number; empty: boolean; waiting: number }]>([
    [
      "ten waiting, five shown",
      Array.from({ length: 10 }, (_, i) => song(`w${i}`, "waiting")),
      5,
      { shown: ["w0", "w1", "w2", "w3", "w4"], overflow: 5, empty: false, waiting: 10 },
    ],
    ["an active song alone", [song("a", "active")], 5, { active: "a", shown: [], overflow: 0, empty: false, waiting: 0 }],
    [
      "other statuses are never drawn",
      [song("c", "candidate"), song("d", "done"), song("w", "waiting"), song("a", "active"), song("a2", "active")],
      5,
      { active: "a", shown: ["w"], overflow: 0, empty: false, waiting: 1 },
    ],
    ["nothing", [song("s", "skipped")], 5, { shown: [], overflow: 0, empty: true, waiting: 0 }],
    ["a count of 0", [song("w", "waiting")], 0, { shown: [], overflow: 1, empty: false, waiting: 1 }],
  ])("%s", (_name, items, visible, want) => {
    const view = selectSongList(items, visible);
    expect(view.active?.id).toBe(want.active);
    expect(view.shown.map((s) => s.id)).toEqual(want.shown);
    expect(view.overflow).toBe(want.overflow);
    expect(view.empty).toBe(want.empty);
    expect(view.waiting).toHaveLength(want.waiting);
  });

  it.each([
    [[], "Host"],
    [["Ana"], "Ana"],
    [["Ana", "Budi", "Citra"], "Ana +2"],
  ])("names the requesters %j as %s", (names, label) => {
    expect(getSongRequestDisplayRequester(song("x", "waiting", names))).toBe(label);
  });

  it("falls back to the user name, then Viewer", () => {
    const requesters = [{ username: "ana_", displayName: "", profileImageUrl: "" }];
    expect(getSongRequestDisplayRequester({ requesters })).toBe("ana_");
    expect(getSongRequestDisplayRequester({ requesters: [{ username: "", displayName: "", profileImageUrl: "" }] })).toBe("Viewer");
  });

  it("picks the cover by the title and artist's character codes", () => {
    // "B:" is 66 + 58 = 124, 124 mod 5 = 4; ":" alone is 58, 58 mod 5 = 3.
    expect(songCoverGradient({ title: "B", artist: "" })).toEqual(songCoverGradients[4]);
    expect(songCoverGradient({ title: "", artist: "" })).toEqual(songCoverGradients[3]);
  });

  it("reads answers defensively", () => {
    expect(readSongRequestStore({ ok: false, error: "x" })).toBeUndefined();
    const store = readSongRequestStore({ seq: 3, items: [{ id: "a", title: "T", requesters: [{ username: "u" }], status: "waiting" }, 5] });
    expect(store).toEqual({
      seq: 3,
      updatedAt: 0,
      items: [{ id: "a", title: "T", artist: "", requesters: [{ username: "u", displayName: "", profileImageUrl: "" }], requestCount: 0, status: "waiting", confidence: 0 }],
    });
    const settings = readSongRequestSettings({ theme: "velmo-playlist", visibleCount: "9", prefixes: null }, defaultSongRequestSettings);
    expect(settings).toMatchObject({ theme: "velmo-playlist", visibleCount: 5, prefixes: ["request", "req"] });
    expect(readSongRequestSettings("x", defaultSongRequestSettings)).toBeUndefined();
  });
});
