import { fileURLToPath } from "node:url";
import { defineConfig } from "vitest/config";

// Tests over the built pages and, in Chromium, against the real program.
// One file at a time: each starts its own program and browser.
export default defineConfig({
  resolve: { alias: { "@": fileURLToPath(new URL(".", import.meta.url)) } },
  test: {
    include: ["tests/build/**/*.test.ts", "tests/browser/**/*.test.ts"],
    environment: "node",
    fileParallelism: false,
    testTimeout: 60_000,
    hookTimeout: 60_000,
    // The browser files run side by side with other tests: a page may take
    // several seconds to show what an awaited check looks for.
    expect: { poll: { timeout: 10_000 } },
  },
});
