"use client";

// The dock's Chat tab: the shown feed (oldest at the top), and the footer
// with auto highlight, auto scroll, the count, the chat trigger, "Clear
// Dock", the status line and the test tools.
import { ArrowDownToLine, FlaskConical, MessageSquarePlus, Sparkles, Trash2 } from "lucide-react";
import { useEffect, useRef } from "react";
import { GiftPicker } from "@/components/ui/gift-picker";
import type { DockTestButton } from "@/lib/dock/dock-api";
import { compactCount, type DockEntry } from "@/lib/dock/dock-entry";
import { emptyListTexts, type DockFeed } from "@/lib/dock/dock-feed";
import type { DockTheme } from "@/lib/dock/dock-settings";
import type { GiftCatalogEntry } from "@/lib/gifts/gift-catalog";
import { cn } from "@/lib/utils";
import { DockEntryView } from "./dock-entry-view";
import { dockAccent, type DockPalette } from "./dock-theme";

export function DockChatBody(props: {
  feed: DockFeed;
  shown: DockEntry[];
  palette: DockPalette;
  theme: DockTheme;
  autoScroll: boolean;
  onSend: (entry: DockEntry) => void;
  onAddToPlaylist: (entry: DockEntry) => void;
}) {
  const { feed, shown, palette, theme, autoScroll } = props;
  const endRef = useRef<HTMLDivElement>(null);
  useEffect(() => {
    if (autoScroll) endRef.current?.scrollIntoView?.({ behavior: "smooth", block: "end" });
  }, [autoScroll, shown]);

  if (shown.length === 0) {
    const [title, hint] = emptyListTexts(feed);
    return (
      <div className="flex h-full flex-col items-center justify-center gap-1 p-8 text-center" data-dock-empty="">
        <p className="text-[15px] font-extrabold">{title}</p>
        <p className={cn("text-[12px] font-semibold", palette.muted)}>{hint}</p>
      </div>
    );
  }
  return (
    <div className="flex flex-col gap-1.5 p-3" data-dock-list="">
      {shown.map((entry) => (
        <DockEntryView
          key={entry.seq}
          entry={entry}
          palette={palette}
          dark={theme === "dark"}
          selected={feed.selected === entry.seq}
          sent={feed.sent.has(entry.seq)}
          onSend={props.onSend}
          onAddToPlaylist={props.onAddToPlaylist}
        />
      ))}
      <div ref={endRef} />
    </div>
  );
}

const testButtons: readonly DockTestButton[] = ["Chat", "Follow", "Like", "Share", "Absent", "Superfan"];

export function DockChatFooter(props: {
  palette: DockPalette;
  theme: DockTheme;
  held: number;
  status: string;
  autoHighlight: boolean;
  onAutoHighlight: (on: boolean) => void;
  autoScroll: boolean;
  onAutoScroll: (on: boolean) => void;
  onTest: (button: DockTestButton) => void;
  onClear: () => void;
  gifts: GiftCatalogEntry[];
  testGift: string;
  onTestGift: (key: string) => void;
  onGiftTest: () => void;
}) {
  const { palette, autoHighlight, autoScroll } = props;
  const toggle = (on: boolean) =>
    cn("inline-flex size-9 shrink-0 items-center justify-center rounded-full transition-colors [&_svg]:size-4", on ? dockAccent : palette.pill);
  const tool = cn("inline-flex h-9 items-center gap-1.5 rounded-[10px] px-3 text-[12px] font-extrabold transition-colors [&_svg]:size-4", palette.tool);
  return (
    <>
      <div className="flex flex-wrap items-center gap-2">
        <button
          type="button"
          className={toggle(autoHighlight)}
          aria-pressed={autoHighlight}
          aria-label={autoHighlight ? "Matikan auto highlight" : "Aktifkan auto highlight"}
          title={autoHighlight ? "Auto Highlight: ON" : "Auto Highlight: OFF"}
          onClick={() => props.onAutoHighlight(!autoHighlight)}
        >
          <Sparkles />
        </button>
        <button
          type="button"
          className={toggle(autoScroll)}
          aria-pressed={autoScroll}
          aria-label={autoScroll ? "Matikan auto scroll" : "Aktifkan auto scroll"}
          title={autoScroll ? "Auto Scroll: ON" : "Auto Scroll: OFF"}
          onClick={() => props.onAutoScroll(!autoScroll)}
        >
          <ArrowDownToLine />
        </button>
        <span className={cn("text-[12px] font-bold", palette.muted)} data-dock-held="">
          {compactCount(props.held)} pesan
        </span>
        <div className="ml-auto flex gap-2">
          <button type="button" className={tool} onClick={() => props.onTest("Chat")}>
            <MessageSquarePlus />
            Trigger Chat
          </button>
          <button type="button" className={cn(tool, "text-[#ef3236]")} title="Clear Dock" onClick={props.onClear}>
            <Trash2 />
            Clear Dock
          </button>
        </div>
      </div>
      <p className={cn("min-h-[18px] text-[12px] font-semibold", palette.muted)} role="status" data-dock-status="">
        {props.status || "Klik chat di atas untuk mengirim ke Featured Chat."}
      </p>
      <details className="group">
        <summary className={cn("flex cursor-pointer list-none items-center gap-1.5 text-[12px] font-extrabold", palette.muted)}>
          <FlaskConical className="size-4" />
          Alat Testing
        </summary>
        <div className="mt-2 flex flex-col gap-2">
          <div className="grid grid-cols-3 gap-2">
            {testButtons.map((button) => (
              <button key={button} type="button" className={cn(tool, "justify-center")} onClick={() => props.onTest(button)}>
                {button}
              </button>
            ))}
          </div>
          <div className="flex items-center gap-2">
            <GiftPicker
              gifts={props.gifts}
              value={props.testGift}
              onChange={props.onTestGift}
              placeholder="Pilih Gift Test..."
              theme={props.theme}
              dropUp
              compact
              className="min-w-0 flex-1"
            />
            <button
              type="button"
              className={cn("inline-flex h-9 shrink-0 items-center rounded-[10px] px-4 text-[12px] font-extrabold disabled:opacity-50", dockAccent)}
              disabled={!props.gifts.some((g) => g.key === props.testGift)}
              onClick={props.onGiftTest}
            >
              Test Gift
            </button>
          </div>
        </div>
      </details>
    </>
  );
}
