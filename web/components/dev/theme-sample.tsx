"use client";

import { useEffect, useRef } from "react";
import type { ChatTheme } from "@/lib/themes/chat-themes";
import { fillTemplate, type TemplateEntry } from "@/lib/themes/fill-template";

/**
 * Draws one chat theme with one entry inside a shadow root, so that each
 * theme's style sheet applies to its own sample only.
 */
export function ThemeSample({ theme, entry, fontColor }: { theme: ChatTheme; entry: TemplateEntry; fontColor: string }) {
  const host = useRef<HTMLDivElement>(null);
  useEffect(() => {
    const element = host.current;
    if (!element) return;
    const root = element.shadowRoot ?? element.attachShadow({ mode: "open" });
    const style = `:host { --velmo-font-color: ${fontColor}; display: block; font-family: Inter, Arial, sans-serif;
      font-size: 18px; font-weight: 600; } ${theme.css}`;
    root.innerHTML = `<style>${style}</style>${fillTemplate(theme.html, entry)}`;
  }, [theme, entry, fontColor]);
  return <div ref={host} data-theme-id={theme.id} />;
}
