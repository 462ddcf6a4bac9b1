import { fileURLToPath } from "node:url";
import { defineConfig } from "vitest/config";

// Logic and component tests; the browser tests have their own configuration.
export default defineConfig({
  resolve: { alias: { "@": fileURLToPath(new URL(".", import.meta.url)) } },
  test: {
    include: ["tests/unit/**/*.test.{ts,tsx}"],
    environment: "jsdom",
    restoreMocks: true,
    // The test command runs these beside the native tests on every core; a
    // loaded machine must not turn a slow start into a failure.
    testTimeout: 30_000,
    hookTimeout: 30_000,
  },
});
