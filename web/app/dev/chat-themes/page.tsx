"use client";

import { ThemeSample } from "@/components/dev/theme-sample";
import { getSampleAvatarSrc } from "@/lib/studio/sample-avatars";
import { builtInThemes } from "@/lib/themes/chat-themes";
import type { TemplateEntry } from "@/lib/themes/fill-template";
import { getThemeForOverlay } from "@/lib/themes/theme-for-overlay";

// A development page, linked from nowhere: every built-in chat theme drawn
// from one sample entry, to look at the themes side by side.
const sample: TemplateEntry = {
  id: "sample-entry-1",
  username: "rina",
  name: "@rina",
  displayName: "Rina",
  avatar: getSampleAvatarSrc("rina"),
  message: "Halo semuanya! Selamat datang di live malam ini 🎉",
  time: "18:55",
  eventType: "chat",
  badgeLevelUser: 18,
  badgePreview: true,
};

export default function ChatThemesPage() {
  return (
    <main className="min-h-screen bg-[#1f2430] p-8 text-white">
      <h1 className="mb-6 text-2xl font-bold">Chat themes</h1>
      <div className="grid grid-cols-3 gap-8">
        {builtInThemes.map((theme) => {
          const id = theme.id.endsWith("-highlight") ? "chat-highlight" : "chat-main";
          return (
            <section key={theme.id} className="rounded-xl bg-[repeating-conic-gradient(#2a3140_0_25%,#222836_0_50%)] bg-[length:24px_24px] p-6">
              <h2 className="mb-4 font-mono text-sm text-white/70">{theme.id}</h2>
              <div className="max-w-[460px] pr-8">
                <ThemeSample theme={getThemeForOverlay({ id, themeId: theme.id })} entry={sample} fontColor="#ffffff" />
              </div>
            </section>
          );
        })}
      </div>
    </main>
  );
}
