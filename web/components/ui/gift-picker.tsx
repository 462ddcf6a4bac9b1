"use client";

// A searchable drop-down of TikTok gifts. The caller owns the gifts and the
// chosen key; the picker keeps only whether it is open and the search text.
import { Gift, Search } from "lucide-react";
import { useEffect, useId, useRef, useState } from "react";
import { filterGifts, giftButtonLabel, giftNotFoundText, giftRowLabel, type GiftCatalogEntry } from "@/lib/gifts/gift-catalog";
import { getGiftImage } from "@/lib/notif-sound/sound-alert-rules";
import { cn } from "@/lib/utils";

export type GiftPickerGift = Pick<GiftCatalogEntry, "key" | "giftName" | "diamondCount" | "localImageUrl" | "remoteImageUrl">;

export interface GiftPickerProps {
  gifts: readonly GiftPickerGift[];
  value: string;
  onChange: (key: string) => void;
  placeholder: string;
  compact?: boolean;
  dropUp?: boolean;
  theme?: "dark" | "light";
  className?: string;
  "aria-label"?: string;
}

const looks = {
  dark: {
    button:
      "border-[#ffffff24] bg-[#ffffff12] text-[#ffffffd1] hover:border-[#ffd21a66] hover:bg-[#ffffff1c]",
    panel: "border-[#ffffff1a] bg-[#17181d]",
    search: "border-[#ffffff1a] text-[#ffffffd1] placeholder:text-[#ffffff66]",
    row: "text-[#ffffffc2] hover:bg-[#ffffff12]",
    empty: "text-[#ffffff80]",
    box: "bg-[#ffffff14] text-[#ffffffb3]",
  },
  light: {
    button:
      "border-[#00000026] bg-white text-[#1f1f1f] shadow-[inset_0_1px_0_#ffffffe6] hover:border-[#d6a9008c] hover:bg-[#fff5c8]",
    panel: "border-[#0000001a] bg-[#fff8dc]",
    search: "border-[#0000001a] text-[#1f1f1f] placeholder:text-[#00000066]",
    row: "text-[#000000b8] hover:bg-[#0000000f]",
    empty: "text-[#00000080]",
    box: "bg-[#0000000f] text-[#000000a3]",
  },
} as const;

function PictureBox({ gift, className }: { gift: GiftPickerGift; className: string }) {
  const src = getGiftImage(gift);
  return (
    <span className={cn("inline-flex size-6 shrink-0 items-center justify-center overflow-hidden rounded-md", className)}>
      {src ? (
        <img src={src} alt="" className="size-full object-cover" draggable={false} />
      ) : (
        <Gift aria-hidden className="size-3.5" data-gift-icon="" />
      )}
    </span>
  );
}

export function GiftPicker({
  gifts,
  value,
  onChange,
  placeholder,
  compact = false,
  dropUp = true,
  theme = "dark",
  className,
  "aria-label": ariaLabel,
}: GiftPickerProps) {
  const [open, setOpen] = useState(false);
  const [search, setSearch] = useState("");
  const rootRef = useRef<HTMLDivElement>(null);
  const buttonRef = useRef<HTMLButtonElement>(null);
  const listId = useId();
  const look = looks[theme];
  const chosen = gifts.find((gift) => gift.key === value);
  const shown = open ? filterGifts(gifts, search) : [];

  const close = (refocus: boolean) => {
    setOpen(false);
    setSearch("");
    if (refocus) buttonRef.current?.focus();
  };

  // While open: Escape closes and gives the focus back; a press elsewhere closes.
  useEffect(() => {
    if (!open) return;
    const onKey = (event: KeyboardEvent) => {
      if (event.key !== "Escape") return;
      event.stopPropagation();
      setOpen(false);
      setSearch("");
      buttonRef.current?.focus();
    };
    const onPointer = (event: PointerEvent) => {
      if (rootRef.current && event.target instanceof Node && rootRef.current.contains(event.target)) return;
      setOpen(false);
      setSearch("");
    };
    document.addEventListener("keydown", onKey, true);
    document.addEventListener("pointerdown", onPointer, true);
    return () => {
      document.removeEventListener("keydown", onKey, true);
      document.removeEventListener("pointerdown", onPointer, true);
    };
  }, [open]);

  return (
    <div ref={rootRef} className={cn("relative w-full", open && "z-50", className)} data-gift-picker="">
      <button
        ref={buttonRef}
        type="button"
        aria-haspopup="listbox"
        aria-expanded={open}
        aria-controls={open ? listId : undefined}
        aria-label={ariaLabel}
        onClick={() => (open ? close(false) : setOpen(true))}
        className={cn(
          "flex w-full items-center gap-2 rounded-[12px] border px-3 text-left font-extrabold transition-colors",
          "focus-visible:outline-none focus-visible:ring-2 focus-visible:ring-ring",
          compact ? "h-9 text-[11px]" : "h-10 text-[12px]",
          look.button,
        )}
      >
        {chosen ? (
          <>
            <PictureBox gift={chosen} className={look.box} />
            <span className="min-w-0 flex-1 truncate">{giftButtonLabel(chosen)}</span>
          </>
        ) : (
          <span className="min-w-0 flex-1 truncate opacity-70">{placeholder}</span>
        )}
        <span aria-hidden className="shrink-0 opacity-70">
          v
        </span>
      </button>
      {open ? (
        <div
          className={cn(
            "absolute inset-x-0 z-50 flex max-h-[288px] flex-col overflow-hidden rounded-[12px] border shadow-[0_18px_48px_#00000080]",
            dropUp ? "bottom-full mb-[6px]" : "top-full mt-[6px]",
            look.panel,
          )}
          data-gift-picker-panel=""
        >
          <label className={cn("flex shrink-0 items-center gap-2 border-b px-3 py-2", look.search)}>
            <Search aria-hidden className="size-4 shrink-0 opacity-70" />
            <input
              autoFocus
              type="text"
              value={search}
              onChange={(event) => setSearch(event.target.value)}
              placeholder="Cari gift..."
              aria-label="Cari gift"
              className="min-w-0 flex-1 bg-transparent text-[12px] font-semibold outline-none"
            />
          </label>
          <div id={listId} role="listbox" className="velmo-theme-scroll min-h-0 flex-1 overflow-y-auto p-1">
            {shown.length === 0 ? (
              <p className={cn("whitespace-pre-wrap px-3 py-4 text-center text-[12px] font-semibold", look.empty)}>{giftNotFoundText(search)}</p>
            ) : (
              shown.map((gift) => {
                const selected = gift.key === value;
                return (
                  <button
                    key={gift.key}
                    type="button"
                    role="option"
                    aria-selected={selected}
                    onClick={() => {
                      onChange(gift.key);
                      close(true);
                    }}
                    className={cn(
                      "flex h-10 w-full items-center gap-2 rounded-[10px] px-2 text-left text-[12px] font-bold transition-colors",
                      selected ? "bg-[#FFD21A] text-black hover:bg-[#FFD21A]" : look.row,
                    )}
                  >
                    <PictureBox gift={gift} className={selected ? "bg-[#0000001a] text-black" : look.box} />
                    <span className="min-w-0 flex-1 truncate">{giftRowLabel(gift)}</span>
                  </button>
                );
              })
            )}
          </div>
        </div>
      ) : null}
    </div>
  );
}
