// Measures the pages' first loads in Chromium (see run_page_weight.sh).
//   node page_weight.mjs WEB_DIR PROGRAM_ORIGIN NGINX_ORIGIN RUNS
import { readdirSync, readFileSync } from "node:fs";
import { createRequire } from "node:module";
import { join } from "node:path";
import { brotliCompressSync, constants } from "node:zlib";

const [web, ours, peer, runsText] = process.argv.slice(2);
const runs = Number(runsText);
const { chromium } = createRequire(join(web, "package.json"))("playwright-core");

// Every route page of the build ("dashboard/studio.html" is "/dashboard/studio"),
// without the not-found and stand-alone pages.
const standAlone = new Set(["404.html", "_not-found.html", "dock-dialog.html", "splashscreen.html", "gift-stage-runtime/index.html"]);
const routes = readdirSync(join(web, "out"), { recursive: true })
  .map((path) => String(path))
  .filter((path) => path.endsWith(".html") && !standAlone.has(path))
  .map((path) => (path === "index.html" ? "/" : `/${path.slice(0, -".html".length)}`))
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
  await page.goto(`${origin}${route}`, { waitUntil: "networkidle" });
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
  return { assets: fetched, paint };
}

console.log("route | scripts (files, Brotli bytes) | style sheets (files, Brotli bytes) | on-demand libraries loaded");
for (const route of routes) {
  const { assets } = await firstLoad(ours, route);
  const unique = (type) => [...new Map(assets.filter((a) => a.type === type).map((a) => [a.path, a.body])).values()];
  const sum = (type) => {
    const bodies = unique(type);
    return [bodies.length, bodies.reduce((total, body) => total + brotliBytes(body), 0)];
  };
  const scripts = unique("script").map((body) => body.toString("utf8"));
  const loaded = Object.entries(onDemand)
    .filter(([, pattern]) => scripts.some((text) => pattern.test(text)))
    .map(([name]) => name);
  const [scriptCount, scriptBytes] = sum("script");
  const [sheets, sheetBytes] = sum("stylesheet");
  console.log(`${route} | ${scriptCount}, ${scriptBytes} | ${sheets}, ${sheetBytes} | ${loaded.join(", ") || "none"}`);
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
