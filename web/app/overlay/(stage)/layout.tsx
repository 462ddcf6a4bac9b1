import type { ReactNode } from "react";
import "@/styles/overlay-fonts.css";

// The overlay routes' own style sheet: the display font (the runtimes add theirs here).
export default function OverlayStageLayout({ children }: Readonly<{ children: ReactNode }>) {
  return children;
}
