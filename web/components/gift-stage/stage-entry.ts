// The gift stage page's script: builds the stage, offers `window.liveStage`
// to the page that frames it, and, unless the page was opened in live mode,
// runs the simulator and its keyboard.
import "./stage.css";
import { startSimulator, simulatedGift, simulatorKeys } from "@/lib/gift-stage/stage-simulator";
import type { StageEvent } from "@/lib/gift-stage/stage-crowd";
import { startStageRuntime, type StageOptionsInput } from "./stage-runtime";

export interface LiveStage {
  pushEvent(event: StageEvent): boolean;
  reset(): void;
  setCharacterTheme(theme: string): void;
  configure(options: StageOptionsInput): void;
  destroy(): void;
  __velmoLiveInputOnly?: boolean;
}

declare global {
  interface Window {
    liveStage?: LiveStage;
  }
}

const live = document.documentElement.classList.contains("live-input-only");
const runtime = startStageRuntime(document.getElementById("stage") ?? document.body);

const status = document.getElementById("hud-status");
const banner = document.getElementById("hud-banner");
const picker = document.getElementById("hud-picker");
let bannerTimer: ReturnType<typeof setTimeout> | undefined;
runtime.onBanner = (text, large) => {
  if (!banner) return;
  banner.textContent = text;
  banner.style.borderColor = large ? "#ff61d6" : "#53dbff";
  if (bannerTimer) clearTimeout(bannerTimer);
  bannerTimer = setTimeout(() => {
    banner.textContent = "Menunggu event LIVE…";
    banner.style.borderColor = "#53dbff";
  }, 2200);
};

const markTheme = (theme: string) => {
  for (const button of picker?.querySelectorAll<HTMLButtonElement>("button") ?? []) button.classList.toggle("active", button.dataset.theme === theme);
};

const liveStage: LiveStage = {
  // Calls through the object, so a host that replaces pushEvent filters the keys' events too.
  pushEvent: (event) => runtime.pushEvent(event),
  reset: () => runtime.reset(),
  setCharacterTheme(theme) {
    runtime.setCharacterTheme(theme);
    markTheme(theme);
  },
  configure: (options) => runtime.configure(options ?? {}),
  destroy: () => runtime.destroy(),
};
window.liveStage = liveStage;

picker?.addEventListener("click", (event) => {
  const theme = (event.target as HTMLElement).closest("button")?.dataset.theme;
  if (theme) liveStage.setCharacterTheme(theme);
});

const updateStatus = () => {
  const { theme, crowd, shows } = runtime.status();
  if (status && runtime.crowd.sheetLoaded)
    status.textContent = `SIMULATOR • ${theme.toUpperCase()} • CROWD ${crowd}/200 • EVENTS ${shows}`;
  requestAnimationFrame(updateStatus);
};
requestAnimationFrame(updateStatus);

if (!live) {
  // The simulator and its keys run only off the live stage: a live stage is fed by its host alone.
  runtime.onSheetLoaded = () => startSimulator((event) => window.liveStage?.pushEvent(event) ?? false, runtime.crowd);
  window.addEventListener("keydown", (event) => {
    if (event.key === "r" || event.key === "R") {
      window.liveStage?.reset();
      return;
    }
    const gift = simulatorKeys[event.key];
    if (gift) window.liveStage?.pushEvent(simulatedGift(Math.floor(Math.random() * 200), gift, Date.now(), Math.random));
  });
}
