// @vitest-environment jsdom
import { act, cleanup, render, screen } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { AppShell } from "@/components/app-shell/app-shell";
import { timersWereStopped } from "@/lib/app-shell/app-shell-texts";
import { resetLanguageForTests, useLanguagePreference } from "@/lib/language";
import { installBridgeStandIn, removeBridgeStandIn } from "./support/bridge-stand-in";

vi.mock("next/navigation", () => ({ usePathname: () => "/tiktok" }));

afterEach(() => {
  cleanup();
  removeBridgeStandIn();
  resetLanguageForTests();
  vi.useRealTimers();
  localStorage.clear();
});

describe("application shell helpers", () => {
  it.each([
    [0, 45000, false],
    [0, 45001, true],
  ])("a last tick at %i seen at %i means stopped timers: %s", (last, now, stopped) => {
    expect(timersWereStopped(last, now)).toBe(stopped);
  });
});

describe("AppShell", () => {
  it("reports ready once and a heartbeat every 10 s in a desktop window", async () => {
    vi.useFakeTimers();
    const calls = installBridgeStandIn((cmd) =>
      cmd === "check_app_update" ? { updateAvailable: true, release: { version: "0.2.0", downloadUrl: "https://dl.test/x" } } : null,
    );
    const { unmount } = render(<AppShell>page</AppShell>);
    await act(() => vi.advanceTimersByTimeAsync(25_000));
    const shellCalls = calls.filter((c) => c.cmd !== "get_preference");
    expect(shellCalls.map((c) => c.cmd)).toEqual(["notify_dashboard_ready", "check_app_update", "notify_dashboard_heartbeat", "notify_dashboard_heartbeat"]);
    expect(shellCalls[1].args).toMatchObject({ currentVersion: "0.1.15" });
    expect(screen.getByTestId("app-info-status").textContent).toBe("Update tersedia");
    unmount();
    await act(() => vi.advanceTimersByTimeAsync(30_000));
    expect(calls.filter((c) => c.cmd !== "get_preference")).toHaveLength(4);
  });

  it("sends nothing in a plain tab and keeps the card loading", async () => {
    vi.useFakeTimers();
    render(<AppShell>page</AppShell>);
    await act(() => vi.advanceTimersByTimeAsync(11_000));
    expect(screen.getByTestId("app-info-status").textContent).toBe("Mengecek...");
    act(() => window.dispatchEvent(new CustomEvent("velmo-language-change", { detail: { language: "en" } })));
    expect(screen.getByText("Connector")).toBeTruthy();
    act(() => screen.getByTestId("app-info-card").click());
    expect(screen.getByTestId("app-info-notes").textContent).toContain("Cloud info is active in the desktop app.");
  });

  it("the side bar and the page show the stored language, read once, whatever browser storage holds", async () => {
    localStorage.setItem("velmo-dashboard-language", "id");
    const calls = installBridgeStandIn((cmd, args) =>
      cmd === "get_preference" ? { ok: true, namespace: args.namespace, key: args.key, value: { value: "en", updatedAt: 1 } } : null,
    );
    function Page() {
      const [language, choose] = useLanguagePreference();
      return (
        <button data-testid="page-language" onClick={() => choose("id")}>
          {language}
        </button>
      );
    }
    render(
      <AppShell>
        <Page />
      </AppShell>,
    );
    await act(async () => {
      await new Promise((resolve) => setTimeout(resolve, 20));
    });
    expect(screen.getByTestId("page-language").textContent).toBe("en");
    expect(screen.getByText("Connector")).toBeTruthy();
    expect(calls.filter((c) => c.cmd === "get_preference")).toHaveLength(1);
    // Choosing on the page changes the side bar too and stores the choice.
    act(() => screen.getByTestId("page-language").click());
    expect(screen.getByText("Konektor")).toBeTruthy();
    await act(async () => {
      await new Promise((resolve) => setTimeout(resolve, 20));
    });
    expect(calls).toContainEqual({ cmd: "set_preference", args: expect.objectContaining({ namespace: "ui", key: "language", value: "id" }) });
  });
});
