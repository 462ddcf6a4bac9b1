// Builds the stand-alone 3D gift stage page into public/gift-stage-runtime/
// before the page build: one script (the stage with its 3D library), one
// style sheet and the page, with the 3D library's licence beside them. It is
// a page of its own so that no other page carries the 3D library.
import { copyFileSync, renameSync, rmSync } from "node:fs";
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";
import { build } from "vite";

const web = join(dirname(fileURLToPath(import.meta.url)), "..", "..");
const out = join(web, "public", "gift-stage-runtime");

await build({
  configFile: false,
  root: web,
  base: "/gift-stage-runtime/",
  publicDir: false,
  logLevel: "warn",
  resolve: { alias: { "@": web } },
  build: {
    outDir: out,
    emptyOutDir: true,
    assetsDir: "",
    reportCompressedSize: false,
    // The 3D library alone is about 560 kB; the page loads nothing else.
    chunkSizeWarningLimit: 800,
    rollupOptions: { input: join(web, "scripts", "gift-stage", "index.html") },
  },
});
renameSync(join(out, "scripts", "gift-stage", "index.html"), join(out, "index.html"));
rmSync(join(out, "scripts"), { recursive: true, force: true });
copyFileSync(join(web, "node_modules", "three", "LICENSE"), join(out, "three-LICENSE.txt"));
