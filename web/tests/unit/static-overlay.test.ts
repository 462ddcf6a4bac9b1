import { describe, expect, it } from "vitest";
import { findStaticItem, isDotLottieSource, staticBoxPlacement, staticSourceAddress } from "@/lib/static-overlay/static-source";
import type { StaticOverlayItem } from "@/lib/state/document";

const item = (changes: Partial<StaticOverlayItem> = {}): StaticOverlayItem => ({
  id: "logo 1",
  name: "Logo",
  enabled: true,
  assetKind: "image",
  sourceMode: "local-path",
  sourcePath: "/data/assets/static-overlays/logo.png",
  sourceUrl: "",
  fit: "contain",
  position: "center",
  width: 200,
  height: 100,
  opacity: 1,
  loop: true,
  backgroundTransparent: true,
  ...changes,
});

describe("static overlay source", () => {
  it.each<[string, Partial<StaticOverlayItem>, Parameters<typeof staticSourceAddress>[1], string]>([
    ["a URL item, trimmed", { sourceMode: "url", sourceUrl: "  https://cdn.example/a.gif " }, { sessionId: "s" }, "https://cdn.example/a.gif"],
    ["a URL item without address", { sourceMode: "url", sourceUrl: "  " }, {}, ""],
    [
      "the studio's origin",
      {},
      { sessionId: "ses_1", assetOrigin: "http://127.0.0.1:18991//" },
      "http://127.0.0.1:18991/api/static-overlay/asset/logo%201?sid=ses_1&v=%2Fdata%2Fassets%2Fstatic-overlays%2Flogo.png",
    ],
    ["the studio's origin without session", {}, { assetOrigin: "http://h:1" }, "http://h:1/api/static-overlay/asset/logo%201?sid=default&v=%2Fdata%2Fassets%2Fstatic-overlays%2Flogo.png"],
    ["the studio's origin with a blank path", { sourcePath: " " }, { sessionId: "s", assetOrigin: "http://h:1" }, "/api/static-overlay/asset/logo%201?sid=s"],
    ["the asset route", {}, { sessionId: "ses_a b" }, "/api/static-overlay/asset/logo%201?sid=ses_a%20b"],
    ["the asset route without session", {}, {}, "/api/static-overlay/asset/logo%201"],
  ])("%s", (_name, changes, context, address) => {
    expect(staticSourceAddress(item(changes), context)).toBe(address);
  });

  it.each<[string, Partial<StaticOverlayItem>, string, boolean]>([
    ["a .lottie link", { sourceMode: "url" }, "https://x/a.lottie", true],
    ["a .lottie link with a query", { sourceMode: "url" }, "https://x/a.LOTTIE?v=1", true],
    ["a .json link", { sourceMode: "url", sourcePath: "/x/a.lottie" }, "https://x/a.json", false],
    ["a query naming .lottie", { sourceMode: "url" }, "https://x/a?f=a.lottie", false],
    ["a local .lottie file", { sourcePath: "/d/assets/a.lottie" }, "/api/static-overlay/asset/a?sid=s", true],
    ["a local .json file", { sourcePath: "/d/assets/a.json" }, "/api/static-overlay/asset/a?sid=s", false],
  ])("%s: packaged player %s", (_name, changes, address, packaged) => {
    expect(isDotLottieSource(item(changes), address)).toBe(packaged);
  });

  it.each([
    ["center", { left: "50%", top: "50%", transform: "translate(-50%, -50%)" }],
    ["top-left", { left: "0", top: "0" }],
    ["top", { left: "50%", top: "0", transform: "translateX(-50%)" }],
    ["top-right", { right: "0", top: "0" }],
    ["left", { left: "0", top: "50%", transform: "translateY(-50%)" }],
    ["right", { right: "0", top: "50%", transform: "translateY(-50%)" }],
    ["bottom-left", { left: "0", bottom: "0" }],
    ["bottom", { left: "50%", bottom: "0", transform: "translateX(-50%)" }],
    ["bottom-right", { right: "0", bottom: "0" }],
    ["elsewhere", { left: "50%", top: "50%", transform: "translate(-50%, -50%)" }],
  ])("places %s", (position, placement) => {
    expect(staticBoxPlacement(position)).toEqual(placement);
  });

  it("finds the item by id only", () => {
    const items = [item({ id: "a" }), item({ id: "b" })];
    expect(findStaticItem(items, "b")?.id).toBe("b");
    expect(findStaticItem(items, "c")).toBeUndefined();
    expect(findStaticItem(items, "")).toBeUndefined();
  });
});
