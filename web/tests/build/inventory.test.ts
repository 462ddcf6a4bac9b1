// Checks the page build's output: every route page, stand-alone page and
// media file is there, and every root-relative reference in the HTML and CSS
// resolves to a built file by the local server's lookup rule.
import { readdirSync, readFileSync, statSync } from "node:fs";
import { dirname, join, posix, relative } from "node:path";
import { fileURLToPath } from "node:url";
import { describe, expect, it } from "vitest";
import { overlayRouteKinds } from "@/lib/overlay-routes";

const out = join(dirname(fileURLToPath(import.meta.url)), "..", "..", "out");

function files(dir: string): string[] {
  return readdirSync(dir).flatMap((name) => {
    const path = join(dir, name);
    return statSync(path).isDirectory() ? files(path) : [relative(out, path).split("\\").join("/")];
  });
}

const built = new Set(files(out));

// The local server's rule: a name with an extension as it is, else
// name.html, then name/index.html, then the name itself.
function resolves(path: string): boolean {
  const name = path.split("?")[0].split("#")[0].replace(/^\/+/, "").replace(/\/+$/, "");
  if (name === "") return built.has("index.html");
  const last = name.slice(name.lastIndexOf("/") + 1);
  if (last.lastIndexOf(".") > 0) return built.has(name);
  return [`${name}.html`, `${name}/index.html`, name].some((candidate) => built.has(candidate));
}

const routePages = [
  "index.html",
  "404.html",
  "_not-found.html",
  "login.html",
  "register.html",
  "forgot-password.html",
  "tiktok.html",
  "dashboard.html",
  "dashboard/studio.html",
  "overlays.html",
  "dock-control.html",
  "overlay/dock/chat.html",
  ...Object.keys(overlayRouteKinds).map((route) => `overlay/${route}.html`),
];

const standAlone = ["dock-dialog.html", "splashscreen.html", "gift-stage-runtime/index.html"];

const media = [
  "favicon.ico",
  "img_placeholder.png",
  "velmo-logo.png",
  "branding/velmo-logo.png",
  "youtube/sealtape.png",
  "overlay-themes/chat/momo/bg.svg",
  "fonts/Grandstander-ExtraBold.ttf",
  "gift-stage-runtime/three-LICENSE.txt",
  "assets/chibi/sheet.png",
  "assets/effects/wings-pastel.png",
  "assets/stage/dj-neon-facade.png",
  ...["forest-gremlin", "pastel-dragon", "spark-plush"].map((name) => `assets/characters/${name}.png`),
  ...[
    "blow_a_kiss",
    "bubblegum",
    "community_heart",
    "doughnut",
    "finger_heart",
    "hat_and_mustache",
    "heart_me",
    "ice_cream_cone",
    "mystery_mask",
    "popular_vote",
    "rosa",
    "rose",
    "side_by_side",
    "sweet_flutter",
    "whale_diving",
  ].map((name) => `gift-icons/${name}.png`),
];

describe("the page build", () => {
  it("has all twenty overlay routes", () => {
    expect(Object.keys(overlayRouteKinds)).toHaveLength(20);
  });

  it.each([...routePages, ...standAlone, ...media])("carries %s", (path) => {
    expect(built.has(path)).toBe(true);
  });

  it("carries route data beside every route page", () => {
    for (const page of routePages.filter((p) => p !== "404.html")) {
      expect(built.has(page.replace(/\.html$/, ".txt")), page).toBe(true);
    }
  });

  it("ships the fonts' licences", () => {
    for (const name of ["Geist-OFL.txt", "GeistMono-OFL.txt", "Grandstander-OFL.txt"]) {
      expect(readFileSync(join(out, "fonts", name), "utf8")).toContain("SIL Open Font License");
    }
  });

  it("resolves every root-relative reference of its HTML and CSS", () => {
    const broken: string[] = [];
    for (const file of built) {
      if (file.endsWith(".html")) {
        const html = readFileSync(join(out, file), "utf8");
        for (const [, ref] of html.matchAll(/\s(?:src|href)="(\/[^"/][^"]*|\/)"/g)) {
          if (!resolves(ref)) broken.push(`${file}: ${ref}`);
        }
      } else if (file.endsWith(".css")) {
        const css = readFileSync(join(out, file), "utf8");
        for (const [, quoted] of css.matchAll(/url\(\s*["']?([^"')]+)["']?\s*\)/g)) {
          if (quoted.startsWith("data:") || quoted.startsWith("#")) continue;
          const path = quoted.startsWith("/") ? quoted : `/${posix.join(posix.dirname(file), quoted)}`;
          if (!resolves(path)) broken.push(`${file}: ${quoted}`);
        }
      }
    }
    expect(broken).toEqual([]);
  });

  it("fetches nothing from outside the program", () => {
    for (const file of [...built].filter((f) => /\.(html|css)$/.test(f))) {
      const text = readFileSync(join(out, file), "utf8");
      expect(text, file).not.toMatch(/(?:src|href)="https?:\/\//);
      expect(text, file).not.toMatch(/url\(\s*["']?https?:/);
    }
  });
});
