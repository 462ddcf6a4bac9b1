// @vitest-environment jsdom
import { afterEach, describe, expect, it, vi } from "vitest";
import { desktopOverlayFallbackOrigin, desktopOverlayOrigin } from "@/lib/origins";
import {
  applyEdits,
  canvasSizeValue,
  chatOverlayView,
  chooseTheme,
  documentWithEdits,
  editedOverlaysOf,
  importCssTemplate,
  importHtmlTemplate,
  infoTextValue,
  joinOverlayView,
  numberFieldValue,
  splitHtmlImport,
  themeHint,
  themePickerValue,
  themeSubtitle,
  withJoinField,
} from "@/lib/overlays-page/overlay-edits";
import { saveOverlayEdits } from "@/lib/overlays-page/overlays-document";
import {
  initialOverlayOrigin,
  originFromDomainStatus,
  publishedOverlayPath,
  publishedOverlayUrl,
} from "@/lib/overlays-page/published-urls";
import { defaultDesktopSessionId } from "@/lib/session-id";
import { defaultState } from "@/lib/state/document";

describe("overlay origin", () => {
  it.each([
    [{ desktop: false, devServer: false, pageOrigin: "http://127.0.0.1:4555" }, "http://127.0.0.1:4555"],
    [{ desktop: true, devServer: false, pageOrigin: "velmo://app" }, desktopOverlayOrigin],
    [{ desktop: true, devServer: true, pageOrigin: "http://localhost:3000" }, "http://localhost:3000"],
  ])("starts from %j", (where, origin) => {
    expect(initialOverlayOrigin(where)).toBe(origin);
  });

  it.each([
    [{ active: true, origin: "http://velmo.localhost:18991", fallbackOrigin: "http://127.0.0.1:18991" }, false, "http://velmo.localhost:18991"],
    [{ active: true, origin: "" }, false, desktopOverlayOrigin],
    [{ active: false, origin: "http://a.test", fallbackOrigin: "http://127.0.0.1:5000" }, false, "http://127.0.0.1:5000"],
    [{ active: false, fallbackOrigin: "" }, false, desktopOverlayFallbackOrigin],
    ["not an object", false, desktopOverlayFallbackOrigin],
    [undefined, true, desktopOverlayFallbackOrigin],
  ])("status %j (failed %j) gives %j", (status, failed, origin) => {
    expect(originFromDomainStatus(status, failed)).toBe(origin);
  });
});

describe("published addresses", () => {
  it.each([
    ["http://127.0.0.1:18991", "chat", "chat-main", defaultDesktopSessionId, `http://127.0.0.1:18991/overlay/chat?overlayId=chat-main&sid=${defaultDesktopSessionId}`],
    ["http://velmo.localhost:18991", "join", "join-main", "ses_x", "http://velmo.localhost:18991/overlay/join?overlayId=join-main&sid=ses_x"],
    ["", "chat", "a b&c=d", "s/1?", `${desktopOverlayOrigin}/overlay/chat?overlayId=a%20b%26c%3Dd&sid=s%2F1%3F`],
  ] as const)("%s + %s %s %s", (origin, kind, id, sid, url) => {
    expect(publishedOverlayUrl(origin, kind, id, sid)).toBe(url);
    expect(url.endsWith(publishedOverlayPath(kind, id, sid))).toBe(true);
  });
});

describe("HTML and CSS import", () => {
  const chat = { id: "chat-main", customHtml: "<p>old</p>", customCss: ".old{}", useCustomTheme: false, themeId: "glass" };

  it.each([
    [
      "two style elements, any case and attributes, across lines",
      '<STYLE type="text/css">\n  .a { color: red; }\n</style>\n<div class="a">{{message}}</div>\n<style media="all">.b{}</STYLE >',
      '<div class="a">{{message}}</div>',
      [".a { color: red; }", ".b{}"],
    ],
    ["no style element", "  <b>{{username}}</b>\n", "<b>{{username}}</b>", []],
    ["an empty style element", "<style>  </style><i>x</i>", "<i>x</i>", [""]],
  ])("%s", (_name, text, html, styles) => {
    expect(splitHtmlImport(text)).toEqual({ html, styles });
  });

  it("joins the styles with a blank line and keeps the CSS when there is none", () => {
    const both = importHtmlTemplate(chat, "<style>.a{}</style><b>x</b><style>\n.b{}\n</style>");
    expect(both).toMatchObject({ customHtml: "<b>x</b>", customCss: ".a{}\n\n.b{}", useCustomTheme: true, themeId: "glass" });
    expect(importHtmlTemplate(chat, "<b>x</b><style> </style>")).toMatchObject({ customHtml: "<b>x</b>", customCss: ".old{}" });
  });

  it("takes away scripts, event attributes and unsafe addresses", () => {
    const imported = importHtmlTemplate(chat, '<style>.a{background:url(javascript:x)}</style><img src="x" onerror="alert(1)"><script>alert(2)</script>');
    expect(imported).toMatchObject({ customHtml: '<img src="x">', customCss: ".a{background:none}" });
    expect(importCssTemplate(chat, "  @import 'javascript:x';\n.a{}  ")).toMatchObject({ customCss: ".a{}", useCustomTheme: true });
  });
});

describe("theme picker", () => {
  it("keeps the template and the theme id across custom mode", () => {
    const custom = chooseTheme({ themeId: "glass", useCustomTheme: false, customHtml: "<b>x</b>" }, "custom");
    expect(custom).toMatchObject({ themeId: "glass", useCustomTheme: true, customHtml: "<b>x</b>" });
    const view = chatOverlayView(custom);
    expect([themePickerValue(view), themeHint(view), themeSubtitle(view)]).toEqual(["custom", "Imported or edited custom template.", "Custom HTML/CSS"]);
    const back = chooseTheme(custom, "glass");
    expect(back).toMatchObject({ themeId: "glass", useCustomTheme: false, customHtml: "<b>x</b>" });
    expect([themePickerValue(chatOverlayView(back)), themeSubtitle(chatOverlayView(back))]).toEqual(["glass", "Glass"]);
    expect(themeSubtitle(chatOverlayView({ themeId: "nope" }))).toBe("");
  });
});

describe("welcome alert fields", () => {
  it.each([
    ["  two   words  ", " two words "],
    ["a\t\n\u00a0b", "a b"],
    ["x".repeat(40), "x".repeat(32)],
    ["😀".repeat(33), "😀".repeat(32)],
  ])("info text %j is stored as %j", (typed, stored) => {
    expect(infoTextValue(typed)).toBe(stored);
  });

  it.each([
    ["canvasListWidth", "100", 320],
    ["canvasListWidth", "5000", 3840],
    ["canvasListWidth", "1001.6", 1002],
    ["canvasListWidth", "", 320],
    ["canvasListWidth", "abc", 1080],
    ["canvasListHeight", "abc", 1920],
    ["canvasListHeight", "1500", 1500],
  ] as const)("canvas %s typed %j is %j", (member, typed, stored) => {
    expect(canvasSizeValue(member, typed)).toBe(stored);
  });

  it.each([
    ["", 0],
    ["12", 12],
    ["2.5", 2.5],
  ])("number field %j stores %j", (typed, stored) => {
    expect(numberFieldValue(typed)).toBe(stored);
  });

  it.each([
    ["avatar", { showAvatar: false }],
    ["username", { showUsername: false }],
    ["badgeLevelUser", {}],
  ] as const)("switching %s off", (key, coupled) => {
    const join = structuredClone(defaultState.joinOverlay) as unknown as Record<string, unknown>;
    const next = withJoinField(join, joinOverlayView(join), key, false);
    expect(next).toEqual({ ...join, ...coupled, visibleFields: { ...defaultState.joinOverlay.visibleFields, [key]: false } });
  });
});

describe("saving only what was edited", () => {
  afterEach(() => vi.unstubAllGlobals());

  it("needs both overlays before the editor shows", () => {
    expect(editedOverlaysOf({ overlays: [], joinOverlay: {} })).toBeUndefined();
    expect(editedOverlaysOf({ overlays: [{ id: "chat-main" }] })).toBeUndefined();
    expect(editedOverlaysOf({ overlays: [{ id: "c" }], joinOverlay: { id: "j" } })).toEqual({ chat: { id: "c" }, join: { id: "j" } });
  });

  it("puts edited members only, member by member inside objects", () => {
    const before = { a: 1, b: { x: 1, y: 1 }, c: [1] };
    const after = { a: 1, b: { x: 2, y: 1 }, c: [1, 2] };
    const stored = { a: 9, b: { x: 1, y: 7 }, c: [0], d: "kept" };
    expect(applyEdits(stored, before, after)).toEqual({ a: 9, b: { x: 2, y: 7 }, c: [1, 2], d: "kept" });
  });

  it("keeps unknown members and what another page stored meanwhile", () => {
    const loaded = { chat: { id: "chat-main", fontSize: 20, themeId: "glass" }, join: { id: "join-main", fontSize: 18 } };
    const edited = { chat: { ...loaded.chat, fontSize: 30 }, join: { ...loaded.join } };
    const fresh = {
      futureMember: { kept: true },
      overlays: [{ id: "chat-highlight" }, { id: "chat-main", fontSize: 20, themeId: "momo", extra: 1 }],
      joinOverlay: { id: "join-main", fontSize: 24 },
    };
    expect(documentWithEdits(fresh, loaded, edited)).toEqual({
      futureMember: { kept: true },
      overlays: [{ id: "chat-highlight" }, { id: "chat-main", fontSize: 30, themeId: "momo", extra: 1 }],
      joinOverlay: { id: "join-main", fontSize: 24 },
    });
  });

  it("reads the document again and sends it with the edits", async () => {
    const stored = { unknownTop: 7, overlays: [{ id: "chat-main", maxMessages: 5, studioOnly: "x" }], joinOverlay: { id: "join-main" } };
    const calls: { method: string; url: string; body?: string; type?: string }[] = [];
    vi.stubGlobal("fetch", async (url: string, init?: RequestInit) => {
      const method = init?.method ?? "GET";
      calls.push({ method, url, body: init?.body as string | undefined, type: (init?.headers as Record<string, string> | undefined)?.["Content-Type"] });
      return new Response(method === "PUT" ? (init?.body as string) : JSON.stringify(stored), { status: 200 });
    });
    const loaded = { chat: { id: "chat-main", maxMessages: 5 }, join: { id: "join-main" } };
    const answer = await saveOverlayEdits("ses_1", loaded, { chat: { id: "chat-main", maxMessages: 8 }, join: loaded.join });
    expect(calls.map((c) => `${c.method} ${c.url}`)).toEqual(["GET /api/state?sid=ses_1", "PUT /api/state?sid=ses_1"]);
    expect(calls[1].type).toBe("application/json");
    const sent = JSON.parse(calls[1].body ?? "{}");
    expect(sent.unknownTop).toBe(7);
    expect(sent.overlays[0]).toMatchObject({ id: "chat-main", maxMessages: 8, studioOnly: "x" });
    expect(answer).toMatchObject({ unknownTop: 7 });
    expect(answer.overlays[0]).toMatchObject({ id: "chat-main", maxMessages: 8, studioOnly: "x" });
  });

  it("sends nothing when the document cannot be read again", async () => {
    const methods: string[] = [];
    vi.stubGlobal("fetch", async (_url: string, init?: RequestInit) => {
      methods.push(init?.method ?? "GET");
      return new Response("{}", { status: 500 });
    });
    const loaded = { chat: { id: "c" }, join: { id: "j" } };
    await expect(saveOverlayEdits("ses_1", loaded, loaded)).rejects.toThrow("HTTP 500");
    expect(methods).toEqual(["GET"]);
  });
});
