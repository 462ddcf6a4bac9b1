// @vitest-environment jsdom
import { renderHook, waitFor } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { useGameMatch } from "@/components/overlay/game/use-game-match";
import { defaultGameInteractiveOverlay } from "@/lib/game/game-settings";

afterEach(() => vi.unstubAllGlobals());

describe("useGameMatch", () => {
  it("pushes changed settings one after another, so the last ones made are the last applied", async () => {
    const pushed: number[] = [];
    const answers: Array<() => void> = [];
    vi.stubGlobal(
      "fetch",
      vi.fn(async (url: string, init?: RequestInit) => {
        if (init?.method === "POST" && url === "/api/game/state") {
          pushed.push((JSON.parse(String(init.body)) as { overlay: { countdownSeconds: number } }).overlay.countdownSeconds);
          // Each push is answered only when the test says so.
          await new Promise<void>((resolve) => answers.push(resolve));
          return new Response("{}", { status: 200 });
        }
        return new Response(JSON.stringify({ phase: "idle" }), { status: 200 });
      }),
    );
    const { rerender } = renderHook(({ countdown }) => useGameMatch({ ...defaultGameInteractiveOverlay, countdownSeconds: countdown }, "ses_a", true), {
      initialProps: { countdown: 3 },
    });
    rerender({ countdown: 10 });
    await waitFor(() => expect(pushed).toEqual([3]));
    // The second push waits for the first to be answered.
    await new Promise((resolve) => setTimeout(resolve, 50));
    expect(pushed).toEqual([3]);
    answers[0]();
    await waitFor(() => expect(pushed).toEqual([3, 10]));
    answers[1]();
  });
});
