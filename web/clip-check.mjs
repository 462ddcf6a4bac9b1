import { chromium } from "playwright-core";
const b = await chromium.launch({ executablePath: "/usr/bin/chromium", headless: true, args: ["--no-sandbox", "--disable-gpu"] });
const c = await b.newContext();
await c.grantPermissions(["clipboard-read", "clipboard-write"], { origin: "http://127.0.0.1:9" });
const p = await c.newPage();
await p.route("http://127.0.0.1:9/", (r) => r.fulfill({ contentType: "text/html", body: `<button id=b>go</button><script>
document.getElementById("b").onclick = () => {
  const t = new Promise((res) => setTimeout(() => res("late text"), 3000));
  navigator.clipboard.write([new ClipboardItem({ "text/plain": t.then((x) => new Blob([x], { type: "text/plain" })) })]).then(() => (window.done = "ok"), (e) => (window.done = String(e)));
};</script>` }));
await p.goto("http://127.0.0.1:9/");
await p.click("#b");
await p.waitForFunction(() => window.done, null, { timeout: 10000 });
console.log(await p.evaluate(() => window.done), await p.evaluate(() => navigator.clipboard.readText()));
await b.close();
