// The dock's two colour schemes. The accent (#FFD21A with black text, hover
// #FFE66D) and the destructive red are the same in both.
import type { DockTheme } from "@/lib/dock/dock-settings";

export interface DockPalette {
  page: string;
  header: string;
  body: string;
  footer: string;
  selected: string;
  sent: string;
  name: string;
  muted: string;
  /** Inactive pills, chips, small buttons and cards. */
  pill: string;
  card: string;
  field: string;
  tool: string;
  badge: string;
}

export const dockAccent = "bg-[#FFD21A] text-black hover:bg-[#FFE66D]";
export const dockDanger = "bg-[#ef3236] text-white hover:bg-[#ef3236]/90";

export const dockPalettes: Record<DockTheme, DockPalette> = {
  dark: {
    page: "bg-[#111214] text-white",
    header: "bg-[#101113] border-b border-[#ffffff14]",
    body: "bg-[#242529]",
    footer: "bg-[#0f1014] border-t border-[#FFD21A73]",
    selected: "bg-[#34301d] outline outline-2 outline-[#FFD21Acc]",
    sent: "bg-[#332f1f] outline outline-1 outline-[#FFD21A59]",
    name: "text-[#FFD21A]",
    muted: "text-[#ffffff8c]",
    pill: "bg-[#ffffff12] text-[#ffffffcc] hover:bg-[#ffffff1f]",
    card: "bg-[#17181c] border border-[#ffffff14]",
    field: "bg-[#ffffff0d] border border-[#ffffff24] text-white placeholder:text-[#ffffff66]",
    tool: "bg-[#ffffff12] text-white hover:bg-[#ffffff1f] border border-[#ffffff1a]",
    badge: "bg-[#00000059] text-[#ffffffd9]",
  },
  light: {
    page: "bg-[#f3f0e6] text-[#171717]",
    header: "bg-[#fff8dc] border-b border-[#0000001f]",
    body: "bg-[#e9e3d1]",
    footer: "bg-[#fff8dc] border-t border-[#d6a900b3]",
    selected: "bg-[#fff1a6] outline outline-2 outline-[#d6a900]",
    sent: "bg-[#fff7cc] outline outline-1 outline-[#d6a90099]",
    name: "text-[#806500]",
    muted: "text-[#0000008c]",
    pill: "bg-[#0000000d] text-[#000000b3] hover:bg-[#00000017]",
    card: "bg-[#fffdf5] border border-[#0000001a]",
    field: "bg-white border border-[#00000026] text-[#171717] placeholder:text-[#00000066]",
    tool: "bg-white text-[#171717] hover:bg-[#fff5c8] border border-[#00000026]",
    badge: "bg-[#0000001a] text-[#000000b3]",
  },
};
