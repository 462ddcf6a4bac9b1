// Measures the pages' first loads in Chromium (see run_page_weight.sh).
//   node page_weight.mjs WEB_DIR PROGRAM_ORIGIN NGINX_ORIGIN RUNS
import { readdirSync, readFileSync } from "node:fs";
import { createRequire } from "node:module";
import { join } from "node:path";
import { brotliCompressSync, constants } from "node:zlib";

const [web, ours, peer, runsText] = process.argv.slice(2);
const runs = Number(runsText);
const { chromium } = createRequire(join(web, "package.json"))("playwright-core");

// Every route page of the build ("dashboard/studio.html" is "/dashboard/studio")
// and the 3D gift stage page, without the not-found and other stand-alone pages.
const standAlone = new Set(["404.html", "_not-found.html", "dock-dialog.html", "splashscreen.html"]);
const routes = readdirSync(join(web, "out"), { recursive: true })
  .map((path) => String(path))
  .filter((path) => path.endsWith(".html") && !standAlone.has(path))
  .map((path) => (path === "index.html" ? "/" : path.endsWith("/index.html") ? `/${path.slice(0, -"index.html".length)}` : `/${path.slice(0, -".html".length)}`))
  .sort();

// Libraries an overlay route may only load when it needs them.
const onDemand = { "pixi.js": /\bPIXI\b|pixi\.js/, three: /\bTHREE\b|three\.module/, lottie: /lottie/i };

const brotliBytes = (bytes) =>
  brotliCompressSync(bytes, { params: { [constants.BROTLI_PARAM_QUALITY]: 11 } }).length;

const browser = await chromium.launch({
  executablePath: process.env.VELMO_CHROMIUM ?? "/usr/bin/chromium",
  args: ["--no-sandbox", "--disable-gpu", "--disable-background-networking", "--disable-component-update", "--disable-sync"],
});

async function firstLoad(origin, route) {
  const context = await browser.newContext();
  const page = await context.newPage();
  const assets = [];
  page.on("response", (response) => {
    const type = response.request().resourceType();
    if (type === "script" || type === "stylesheet") {
      // A response still arriving when the context closes has no body to read.
      const body = response.body().catch(() => undefined);
      assets.push({ type, path: new URL(response.url()).pathname, body });
    }
  });
  const answer = await page.goto(`${origin}${route}`, { waitUntil: "load" });
  // Pages that poll faster than every 500 ms never fall idle; give them 5 s.
  await page.waitForLoadState("networkidle", { timeout: 5000 }).catch(() => undefined);
  // Renderers import their libraries once mounted: give them time to arrive.
  await page.waitForTimeout(1500);
  // The scripts the document itself names; everything else was imported on demand.
  const html = (await answer?.text()) ?? "";
  const named = new Set([...html.matchAll(/<script[^>]*\ssrc="([^"]+)"/g)].map((m) => new URL(m[1], origin).pathname));
  const fetched = assets.splice(0);
  for (const asset of fetched) asset.body = await asset.body;
  fetched.splice(0, fetched.length, ...fetched.filter((asset) => asset.body !== undefined));
  // A page that paints nothing has no first-paint entry; it is counted then
  // (and reported) as its DOMContentLoaded end.
  const paint = await page.evaluate(() => {
    const entry = performance.getEntriesByName("first-paint")[0];
    const navigation = performance.getEntriesByType("navigation")[0];
    return entry ? entry.startTime : -navigation.domContentLoadedEventEnd;
  });
  await context.close();
  for (const asset of fetched) asset.onDemand = asset.type === "script" && !named.has(asset.path);
  return { assets: fetched, paint };
}

console.log(
  "route | first-load scripts (files, Brotli bytes) | style sheets (files, Brotli bytes) | on-demand libraries in first-load scripts | scripts imported on demand (files, Brotli bytes, libraries)",
);
for (const route of routes) {
  const { assets } = await firstLoad(ours, route);
  const unique = (list) => [...new Map(list.map((a) => [a.path, a.body])).values()];
  const weigh = (bodies) => [bodies.length, bodies.reduce((total, body) => total + brotliBytes(body), 0)];
  const libraries = (bodies) => {
    const texts = bodies.map((body) => body.toString("utf8"));
    const found = Object.entries(onDemand).filter(([, pattern]) => texts.some((text) => pattern.test(text)));
    return found.map(([name]) => name).join(", ") || "none";
  };
  const first = unique(assets.filter((a) => a.type === "script" && !a.onDemand));
  const later = unique(assets.filter((a) => a.onDemand));
  const [scriptCount, scriptBytes] = weigh(first);
  const [sheets, sheetBytes] = weigh(unique(assets.filter((a) => a.type === "stylesheet")));
  const [laterCount, laterBytes] = weigh(later);
  console.log(
    `${route} | ${scriptCount}, ${scriptBytes} | ${sheets}, ${sheetBytes} | ${libraries(first)} | ` +
      (laterCount ? `${laterCount}, ${laterBytes}, ${libraries(later)}` : "none"),
  );
}

// Time to first paint, alternating the two servers run by run.
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const times = { program: [], nginx: [] };
for (let i = 0; i < runs; i++) {
  times.program.push((await firstLoad(ours, "/overlay/chat")).paint);
  times.nginx.push((await firstLoad(peer, "/overlay/chat")).paint);
}
const fallbacks = [...times.program, ...times.nginx].filter((t) => t < 0).length;
const [a, b] = [median(times.program.map(Math.abs)), median(times.nginx.map(Math.abs))];
console.log(
  `first paint of /overlay/chat, median of ${runs}: program ${a.toFixed(1)} ms, nginx ${b.toFixed(1)} ms, ` +
    `program / nginx ${(a / b).toFixed(2)}` +
    (fallbacks ? ` (${fallbacks} loads without a first-paint entry counted at DOMContentLoaded)` : ""),
);
await browser.close();
