// Picks the theme a chat overlay draws with and completes it with the time
// slot and, for the featured chat, the event icon.
import { sanitizeTemplateCss, sanitizeTemplateHtml } from "../template-sanitizer";
import { builtInThemes, findBuiltInTheme, type ChatTheme } from "./chat-themes";

export interface ChatOverlayThemeSettings {
  id?: string;
  themeId?: string;
  useCustomTheme?: boolean;
  customHtml?: string;
  customCss?: string;
  visibleFields?: { time?: boolean };
}

const timeCss = `time { color: color-mix(in srgb, var(--velmo-font-color, #ffffff) 72%, transparent); font-size: 0.72em;
  font-weight: 800; line-height: 1; white-space: nowrap; }`;

const eventIconCss = `.chat-bubble { position: relative; overflow: visible; }
.event-icon { position: absolute; right: -18px; top: 50%; transform: translateY(-50%); width: 44px; height: 44px;
  border-radius: 50%; border: 4px solid #ffffff; box-sizing: border-box; display: grid; place-items: center;
  background: linear-gradient(135deg, #ffd21a, #ff4f8b); color: #1a1a1a; font-size: 24px; font-weight: 900;
  box-shadow: 0 6px 16px rgba(0, 0, 0, 0.22); }`;

function baseTheme(overlay: ChatOverlayThemeSettings): ChatTheme {
  if (overlay.useCustomTheme === true) {
    // A custom template comes from a shared file and is drawn on a page that
    // can call the local API: it is cleaned wherever it is drawn, also when
    // it was stored before the import cleaned it.
    return {
      id: "custom",
      name: "Custom HTML",
      description: "Imported HTML/CSS template",
      html: sanitizeTemplateHtml(overlay.customHtml ?? ""),
      css: sanitizeTemplateCss(overlay.customCss ?? ""),
    };
  }
  return findBuiltInTheme(overlay.themeId) ?? builtInThemes[0];
}

/** The theme of a chat overlay: custom or built-in ("glass" for an unknown id), with its time slot and event icon. */
export function getThemeForOverlay(overlay: ChatOverlayThemeSettings): ChatTheme {
  const theme = { ...baseTheme(overlay) };
  const hasTime = /\{\{\s*time\s*\}\}/.test(theme.html);
  if (overlay.visibleFields?.time !== false && !hasTime) {
    const usernameStrong = /<strong\b[^>]*>\s*\{\{\s*username\s*\}\}\s*<\/strong\s*>/i;
    const match = usernameStrong.exec(theme.html);
    if (match) {
      const at = match.index + match[0].length;
      theme.html = `${theme.html.slice(0, at)}<time>{{time}}</time>${theme.html.slice(at)}`;
      theme.css = `${theme.css}\n${timeCss}`;
    }
  }
  if (overlay.id === "chat-highlight" && !/class\s*=\s*["'][^"']*event-icon/i.test(theme.html)) {
    const close = /<\/article\s*>/i.exec(theme.html);
    if (close) {
      theme.html = `${theme.html.slice(0, close.index)}<span class="event-icon">{{eventIcon}}</span>${theme.html.slice(close.index)}`;
      theme.css = `${theme.css}\n${eventIconCss}`;
    }
  }
  return theme;
}
