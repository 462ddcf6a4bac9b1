"use client";

// One feed entry in the dock: a compact row for follows, shares, gifts and
// likes, a message block for everything else. Clicking the row or the
// message bubble sends the entry to the featured chat.
import * as Avatar from "@radix-ui/react-avatar";
import { Gift, Heart } from "lucide-react";
import {
  actionText,
  barColor,
  entryChips,
  entryIcon,
  entryKind,
  initials,
  isCompactEntry,
  typeTag,
  viewerName,
  type DockEntry,
  type EntryIcon,
} from "@/lib/dock/dock-entry";
import { AVATAR_PLACEHOLDER_SRC } from "@/lib/studio/sample-avatars";
import { cn } from "@/lib/utils";
import type { DockPalette } from "./dock-theme";

export interface DockEntryViewProps {
  entry: DockEntry;
  palette: DockPalette;
  dark: boolean;
  selected: boolean;
  sent: boolean;
  onSend: (entry: DockEntry) => void;
  onAddToPlaylist: (entry: DockEntry) => void;
}

function Icon({ icon }: { icon: EntryIcon }) {
  if (!icon) return null;
  if (icon.kind === "image") {
    return <img src={icon.src} alt="" className="size-5 shrink-0 object-contain" draggable={false} />;
  }
  if (icon.kind === "text") return <span className="shrink-0 text-[10px] font-black tracking-wider opacity-80">{icon.text}</span>;
  return (
    <span aria-hidden className="shrink-0 text-[15px] leading-none">
      {icon.text}
    </span>
  );
}

function Chips({ entry, palette }: { entry: DockEntry; palette: DockPalette }) {
  const chips = entryChips(entry);
  if (chips.length === 0) return null;
  const chip = cn("inline-flex h-6 items-center gap-1 rounded-full px-2 text-[11px] font-bold", palette.badge);
  return (
    <div className="flex flex-wrap gap-1.5" data-dock-chips="">
      {chips.map((c, i) =>
        c.kind === "gift" ? (
          <span key={i} className={chip}>
            {c.image ? <img src={c.image} alt="" className="size-4 object-contain" /> : <Gift aria-hidden className="size-3.5" />}
            <span className="max-w-[84px] truncate">{c.name}</span>
            <span>x{c.count}</span>
          </span>
        ) : c.kind === "likes" ? (
          <span key={i} className={chip}>
            <Heart aria-hidden className="size-3.5 fill-[#ec4899] text-[#ec4899]" />
            {c.label}
          </span>
        ) : (
          <span key={i} className={chip}>
            {c.label}
          </span>
        ),
      )}
    </div>
  );
}

function bubbleSurface(entry: DockEntry, dark: boolean): string {
  switch (entryKind(entry)) {
    case "superFan":
      return cn("px-4 py-3 text-destructive", dark ? "bg-destructive/20" : "bg-destructive/10");
    case "absent":
    case "subNotify":
      return "p-0";
    case "subscriptionNotify":
      return "border border-border bg-background px-4 py-3";
    default:
      return "bg-secondary text-secondary-foreground px-4 py-3";
  }
}

function CompactRow({ entry, palette, selected, sent, onSend }: DockEntryViewProps) {
  return (
    <button
      type="button"
      onClick={() => onSend(entry)}
      title="Kirim ke Featured Chat"
      data-dock-entry={entry.seq}
      className={cn(
        "flex w-full items-center gap-2 overflow-hidden rounded-[10px] py-1.5 pr-3 text-left text-[13px] transition-colors",
        selected ? palette.selected : sent ? palette.sent : "hover:bg-[#ffffff0a]",
      )}
    >
      <span aria-hidden className="h-7 w-[3px] shrink-0 rounded-full" style={{ background: barColor(entry) }} />
      <Icon icon={entryIcon(entry)} />
      <span className={cn("max-w-[130px] shrink-0 truncate font-extrabold", palette.name)}>{viewerName(entry)}</span>
      <span className="min-w-0 flex-1 truncate font-semibold">{actionText(entry)}</span>
      <span className={cn("shrink-0 text-[11px] font-semibold", palette.muted)}>{entry.time}</span>
    </button>
  );
}

function MessageBlock({ entry, palette, dark, selected, sent, onSend, onAddToPlaylist }: DockEntryViewProps) {
  const name = viewerName(entry);
  return (
    <article
      data-dock-entry={entry.seq}
      className={cn("flex gap-3 rounded-[16px] p-2.5", selected ? palette.selected : sent ? palette.sent : undefined)}
    >
      <Avatar.Root className="relative flex size-11 shrink-0 overflow-hidden rounded-full bg-[#FFD21A] text-black">
        <Avatar.Image src={entry.avatar || AVATAR_PLACEHOLDER_SRC} alt="" className="size-full object-cover" />
        <Avatar.Fallback className="flex size-full items-center justify-center text-[14px] font-black">{initials(name)}</Avatar.Fallback>
      </Avatar.Root>
      <div className="flex min-w-0 flex-1 flex-col gap-1.5">
        <div className="flex items-center gap-2 text-[12px]">
          <span className={cn("min-w-0 truncate font-extrabold", palette.name)}>{name}</span>
          <span className={cn("shrink-0 rounded-full px-1.5 py-0.5 text-[9px] font-black tracking-wider", palette.badge)}>{typeTag(entry)}</span>
          {entry.badgeImageUrl ? <img src={entry.badgeImageUrl} alt="" className="h-4 w-auto shrink-0" /> : null}
          <span className={cn("ml-auto shrink-0 text-[11px] font-semibold", palette.muted)}>{entry.time}</span>
        </div>
        <button
          type="button"
          onClick={() => onSend(entry)}
          title="Kirim ke Featured Chat"
          className={cn(
            "flex w-full items-center gap-2 rounded-[16px] text-left text-[14px] font-extrabold break-words transition-[filter] hover:brightness-110",
            bubbleSurface(entry, dark),
          )}
        >
          <Icon icon={entryIcon(entry)} />
          <span className="min-w-0 flex-1">{actionText(entry)}</span>
        </button>
        <Chips entry={entry} palette={palette} />
        <div className={cn("flex items-center gap-2 text-[11px] font-bold", palette.muted)}>
          {selected ? <span className="text-[#d6a900]">Selected</span> : sent ? <span>Sent to Featured Chat</span> : null}
          {entry.eventType === "message" || !entry.eventType ? (
            <button
              type="button"
              onClick={() => onAddToPlaylist(entry)}
              className={cn("ml-auto rounded-full px-2.5 py-1 text-[11px] font-bold", palette.pill)}
            >
              Tambah ke Playlist
            </button>
          ) : null}
        </div>
      </div>
    </article>
  );
}

export function DockEntryView(props: DockEntryViewProps) {
  return isCompactEntry(props.entry) ? <CompactRow {...props} /> : <MessageBlock {...props} />;
}
