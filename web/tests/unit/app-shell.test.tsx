import { act, render, screen } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { AppShell } from "@/components/app-shell/app-shell";
import { languageFromEvent, storedLanguage, timersWereStopped } from "@/lib/app-shell/app-shell-texts";
import { installBridgeStandIn, removeBridgeStandIn } from "./support/bridge-stand-in";

vi.mock("next/navigation", () => ({ usePathname: () => "/tiktok" }));

afterEach(() => {
  removeBridgeStandIn();
  vi.useRealTimers();
  localStorage.clear();
});

describe("application shell helpers", () => {
  it("reads the language from storage and from the change event", () => {
    expect(storedLanguage({ getItem: () => "en" })).toBe("en");
    expect(storedLanguage({ getItem: () => "fr" })).toBe("id");
    expect(languageFromEvent({ language: "en" }, { getItem: () => null })).toBe("en");
    expect(languageFromEvent({ language: "de" }, { getItem: () => "en" })).toBe("en");
  });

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
    expect(calls.map((c) => c.cmd)).toEqual(["notify_dashboard_ready", "check_app_update", "notify_dashboard_heartbeat", "notify_dashboard_heartbeat"]);
    expect(calls[1].args).toMatchObject({ currentVersion: "0.1.15" });
    expect(screen.getByTestId("app-info-status").textContent).toBe("Update tersedia");
    unmount();
    await act(() => vi.advanceTimersByTimeAsync(30_000));
    expect(calls).toHaveLength(4);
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
});
