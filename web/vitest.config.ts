import { fileURLToPath } from "node:url";
import { defineConfig } from "vitest/config";

// Logic and component tests; the browser tests have their own configuration.
export default defineConfig({
  resolve: { alias: { "@": fileURLToPath(new URL(".", import.meta.url)) } },
  test: {
    include: ["tests/unit/**/*.test.{ts,tsx}"],
    // Logic tests run in Node; a file that renders components or reads the
    // page's window names jsdom in its first line. A jsdom environment costs
    // about a CPU-second to set up in every file that has one.
    environment: "node",
    // Worker threads start faster and lighter than a process per file.
    pool: "threads",
    restoreMocks: true,
    // The test command runs these beside the native tests on every core; a
    // loaded machine must not turn a slow start into a failure.
    testTimeout: 30_000,
    hookTimeout: 30_000,
  },
});
