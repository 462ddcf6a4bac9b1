import { fileURLToPath } from "node:url";
import { defineConfig } from "vitest/config";

// Logic and component tests; the browser tests have their own configuration.
export default defineConfig({
  resolve: { alias: { "@": fileURLToPath(new URL(".", import.meta.url)) } },
  test: {
    include: ["tests/unit/**/*.test.{ts,tsx}"],
    environment: "jsdom",
    restoreMocks: true,
  },
});
