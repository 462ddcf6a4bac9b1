"use client";

// The dock's header: the three tabs, the filter pills with their counts (or
// the queue badges of the other tabs), the sound master switch and the theme.
import { Bell, BellOff, Moon, Sun } from "lucide-react";
import { compactCount } from "@/lib/dock/dock-entry";
import { dockFilters, type DockFilter } from "@/lib/dock/dock-feed";
import type { DockTheme } from "@/lib/dock/dock-settings";
import { cn } from "@/lib/utils";
import { dockAccent, type DockPalette } from "./dock-theme";

export type DockTab = "chat" | "youtube" | "requests";

const tabs: readonly { value: DockTab; label: string }[] = [
  { value: "chat", label: "Chat" },
  { value: "youtube", label: "YouTube" },
  { value: "requests", label: "Request" },
];

export interface DockHeaderProps {
  palette: DockPalette;
  theme: DockTheme;
  onTheme: (theme: DockTheme) => void;
  tab: DockTab;
  onTab: (tab: DockTab) => void;
  filter: DockFilter;
  onFilter: (filter: DockFilter) => void;
  counts: Record<DockFilter, number>;
  /** The badges of the YouTube or Request tab, label and count. */
  badges: readonly [string, number][];
  master: boolean;
  onMaster: (on: boolean) => void;
  connected: boolean;
}

function Pill({ active, palette, ...props }: { active: boolean; palette: DockPalette } & React.ComponentProps<"button">) {
  return (
    <button
      type="button"
      aria-pressed={active}
      {...props}
      className={cn(
        "inline-flex h-8 shrink-0 items-center gap-1.5 rounded-full px-3 text-[12px] font-extrabold transition-colors",
        active ? dockAccent : palette.pill,
        props.className,
      )}
    />
  );
}

export function DockHeader(props: DockHeaderProps) {
  const { palette, theme, tab, filter, counts, master, connected } = props;
  const masterLabel = master ? "Matikan semua notif" : "Aktifkan semua notif";
  const masterTip = `${master ? "All Notif ON" : "All Notif OFF"} - ${connected ? "Connected" : "Offline"}`;
  const themeLabel = theme === "dark" ? "Ganti ke tema terang" : "Ganti ke tema gelap";
  const iconButton = cn("inline-flex size-10 shrink-0 items-center justify-center rounded-full transition-colors [&_svg]:size-[18px]");
  return (
    <header className={cn("flex min-h-[96px] shrink-0 items-center gap-3 px-4 py-3", palette.header)}>
      <div className="flex min-w-0 flex-1 flex-col gap-2">
        <div role="tablist" aria-label="Dock" className={cn("flex w-fit gap-1 rounded-full p-1", palette.badge)}>
          {tabs.map((t) => (
            <button
              key={t.value}
              type="button"
              role="tab"
              aria-selected={tab === t.value}
              onClick={() => props.onTab(t.value)}
              className={cn(
                "h-8 rounded-full px-4 text-[12px] font-extrabold transition-colors",
                tab === t.value ? dockAccent : "hover:bg-[#ffffff14]",
              )}
            >
              {t.label}
            </button>
          ))}
        </div>
        {tab === "chat" ? (
          <div className="velmo-theme-scroll flex gap-1.5 overflow-x-auto pb-1" role="group" aria-label="Filter">
            {dockFilters.map((f) => (
              <Pill key={f.value} palette={palette} active={filter === f.value} onClick={() => props.onFilter(f.value)}>
                {f.label}
                <span className={cn("rounded-full px-1.5 text-[10px]", filter === f.value ? "bg-[#00000026]" : palette.badge)}>
                  {compactCount(counts[f.value])}
                </span>
              </Pill>
            ))}
          </div>
        ) : (
          <div className="flex gap-1.5" data-dock-badges="">
            {props.badges.map(([label, count]) => (
              <span key={label} className={cn("inline-flex h-7 items-center rounded-full px-3 text-[11px] font-black", palette.pill)}>
                {label} {count}
              </span>
            ))}
          </div>
        )}
      </div>
      <div className="flex shrink-0 items-center gap-2">
        <button
          type="button"
          aria-label={masterLabel}
          aria-pressed={master}
          title={masterTip}
          onClick={() => props.onMaster(!master)}
          className={cn(iconButton, master ? dockAccent : palette.pill)}
        >
          {master ? <Bell /> : <BellOff />}
        </button>
        <button
          type="button"
          aria-label={themeLabel}
          title={themeLabel}
          onClick={() => props.onTheme(theme === "dark" ? "light" : "dark")}
          className={cn(iconButton, palette.pill)}
        >
          {theme === "dark" ? <Sun /> : <Moon />}
        </button>
      </div>
    </header>
  );
}
