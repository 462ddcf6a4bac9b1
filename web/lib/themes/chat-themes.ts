// The twelve built-in chat themes: an HTML template with placeholders and a
// style sheet each. The renderer scopes each sheet to its overlay; every sheet
// may read the overlay's font colour as `--velmo-font-color`.
import { chatActionChips, chatActionChipsCss, hiddenCss } from "./chat-theme-parts";

export interface ChatTheme {
  id: string;
  name: string;
  description: string;
  html: string;
  css: string;
}

const glass: ChatTheme = {
  id: "glass",
  name: "Glass",
  description: "Clean translucent bubbles for modern streams.",
  html: `<article class="velmo-chat-card velmo-theme-glass {{bubbleTone}}">
  <img class="velmo-avatar" src="{{avatar}}" alt="" />
  <div class="chat-bubble">
    <div class="velmo-chat-meta"><strong class="velmo-username">{{username}}</strong><span class="velmo-level">{{badgeLevelUser}}</span></div>
    <p class="velmo-message velmo-size-{{messageSize}}">{{message}}</p>
  ${chatActionChips}
  </div>
</article>`,
  css: `.velmo-theme-glass { display: flex; align-items: flex-start; gap: 10px; padding: 10px 14px;
  background: rgba(15, 23, 42, 0.66); border: 1px solid rgba(255, 255, 255, 0.28); border-radius: 8px;
  color: var(--velmo-font-color, #ffffff); backdrop-filter: blur(10px); }
.velmo-theme-glass .velmo-avatar { width: 36px; height: 36px; border-radius: 4px; object-fit: cover; flex: none; }
.velmo-theme-glass .chat-bubble { min-width: 0; }
.velmo-theme-glass .velmo-chat-meta { display: flex; align-items: center; gap: 6px; }
.velmo-theme-glass .velmo-username { color: #8ee7ff; font-weight: 800; }
.velmo-theme-glass .velmo-message { margin: 2px 0 0; overflow-wrap: anywhere; }
${chatActionChipsCss}
${hiddenCss}`,
};

const simple: ChatTheme = {
  id: "simple",
  name: "Simple",
  description: "Clean pill bubble with rounded sides and circle avatar.",
  html: `<article class="velmo-chat-card velmo-theme-simple">
  <img class="velmo-avatar" src="{{avatar}}" alt="" />
  <div class="chat-bubble">
    <div class="velmo-chat-meta"><strong class="velmo-username">{{username}}</strong><span class="velmo-level">{{badgeLevelText}}</span></div>
    <p class="velmo-message">{{message}}</p>
  ${chatActionChips}
  </div>
</article>`,
  css: `.velmo-theme-simple { display: flex; align-items: center; gap: 12px; padding: 8px 22px 8px 8px;
  background: rgba(10, 10, 12, 0.92); border-radius: 999px; color: var(--velmo-font-color, #ffffff); }
.velmo-theme-simple .velmo-avatar { width: 42px; height: 42px; border-radius: 50%; border: 2px solid #ffffff; object-fit: cover; flex: none; }
.velmo-theme-simple .velmo-username { color: #9cc9ff; font-weight: 800; }
.velmo-theme-simple .velmo-level { color: #ffd21a; margin-left: 6px; font-weight: 800; }
.velmo-theme-simple .velmo-message { margin: 2px 0 0; }
${chatActionChipsCss}
${hiddenCss}`,
};

const bubbleChat: ChatTheme = {
  id: "bubble-chat",
  name: "Bubble Chat",
  description: "Minimalist chat bubbles with TikTok badges and double check marks.",
  html: `<article class="velmo-chat-card velmo-theme-bubble-chat {{bubbleTone}}">
  <img class="velmo-avatar" src="{{avatar}}" alt="" />
  <div class="chat-bubble">
    <div class="velmo-chat-meta"><span class="velmo-role">Admin</span><strong class="velmo-username">{{username}}</strong><span class="velmo-level">{{badgeLevelUser}}</span></div>
    <p class="velmo-message">{{message}}</p>
    <footer class="velmo-bubble-footer">
      <span class="velmo-count {{likeVisible}}">♥ {{likeCount}}</span>
      <span class="velmo-count {{giftVisible}}">🎁 {{giftCount}}</span>
      <span class="velmo-check">✓✓</span>
    </footer>
  </div>
</article>`,
  css: `.velmo-theme-bubble-chat { --tone: #f59e0b; display: flex; align-items: flex-start; gap: 10px; color: #1f2937; }
.velmo-theme-bubble-chat.tone-0 { --tone: #f59e0b; }
.velmo-theme-bubble-chat.tone-1 { --tone: #10b981; }
.velmo-theme-bubble-chat.tone-2 { --tone: #8b5cf6; }
.velmo-theme-bubble-chat.tone-3 { --tone: #0ea5e9; }
.velmo-theme-bubble-chat.tone-4 { --tone: #ef4444; }
.velmo-theme-bubble-chat .velmo-avatar { width: 38px; height: 38px; border-radius: 50%; object-fit: cover; flex: none; }
.velmo-theme-bubble-chat .chat-bubble { position: relative; padding: 8px 12px; background: #fff8e7;
  border: 2px solid var(--tone); border-radius: 4px 16px 16px 16px; }
.velmo-theme-bubble-chat .chat-bubble::before { content: ""; position: absolute; left: -10px; top: -2px;
  border-top: 12px solid var(--tone); border-left: 10px solid transparent; }
.velmo-theme-bubble-chat .velmo-role { background: var(--tone); color: #ffffff; border-radius: 4px; padding: 1px 6px; font-size: 0.7em; margin-right: 6px; }
.velmo-theme-bubble-chat .velmo-username { color: var(--tone); font-weight: 800; }
.velmo-theme-bubble-chat .velmo-message { margin: 4px 0; }
.velmo-theme-bubble-chat .velmo-bubble-footer { display: flex; gap: 10px; font-size: 0.72em; color: #6b7280; }
.velmo-theme-bubble-chat .velmo-check { color: #14b8a6; margin-left: auto; font-weight: 800; }
.velmo-theme-bubble-chat time { color: #6b7280; margin-left: 6px; }
${hiddenCss}`,
};

const minimalistWhiteHighlight: ChatTheme = {
  id: "minimalist-white-highlight",
  name: "Minimalist White",
  description: "Clean bright pill for single chat highlight.",
  html: `<article class="velmo-chat-card velmo-theme-minimalist-white">
  <img class="velmo-avatar" src="{{avatar}}" alt="" />
  <div class="chat-bubble">
    <div class="velmo-chat-meta"><strong class="velmo-username">{{username}}</strong><span class="velmo-level">{{badgeLevelUser}}</span><span class="velmo-gift-tag {{giftVisible}}">+{{giftCount}}</span></div>
    <p class="velmo-message">{{message}}</p>
  </div>
  <span class="event-icon">{{eventIcon}}</span>
</article>`,
  css: `.velmo-theme-minimalist-white { position: relative; display: flex; align-items: center; padding-left: 44px; }
.velmo-theme-minimalist-white .velmo-avatar { position: absolute; left: 0; width: 84px; height: 84px; border-radius: 50%;
  border: 4px solid #ffffff; object-fit: cover; z-index: 1; box-shadow: 0 6px 18px rgba(0, 0, 0, 0.18); }
.velmo-theme-minimalist-white .chat-bubble { position: relative; overflow: visible; background: #ffffff; color: #454b57;
  border-radius: 999px; padding: 14px 64px 14px 54px; min-height: 60px; box-shadow: 0 10px 30px rgba(0, 0, 0, 0.16); }
.velmo-theme-minimalist-white .velmo-username { color: #ff4f8b; font-weight: 900; }
.velmo-theme-minimalist-white .velmo-gift-tag { margin-left: 6px; background: #ffd21a; color: #1b1200; border-radius: 999px; padding: 0 8px; font-weight: 900; }
.velmo-theme-minimalist-white .velmo-message { margin: 2px 0 0; color: #68707d; }
.velmo-theme-minimalist-white time { color: #68707d; margin-left: 6px; }
.velmo-theme-minimalist-white .event-icon { position: absolute; right: -18px; top: 50%; transform: translateY(-50%);
  width: 44px; height: 44px; border-radius: 50%; border: 4px solid #ffffff; display: grid; place-items: center;
  background: linear-gradient(135deg, #ffd21a, #ff4f8b); color: #1a1a1a; font-size: 24px; font-weight: 900;
  box-shadow: 0 6px 16px rgba(0, 0, 0, 0.2); }
${hiddenCss}`,
};

const neumorphismLightHighlight: ChatTheme = {
  id: "neumorphism-light-highlight",
  name: "Neumorphism Light",
  description: "Soft UI design with media card highlight.",
  html: `<article class="velmo-chat-card velmo-theme-neumorphism">
  <img class="velmo-media" src="{{avatar}}" alt="" />
  <div class="chat-bubble">
    <div class="velmo-chat-meta"><strong class="velmo-username">{{username}}</strong><span class="velmo-level">{{badgeLevelUser}}</span></div>
    <p class="velmo-message">{{message}}</p>
  </div>
  <span class="event-icon">{{eventIcon}}</span>
</article>`,
  css: `.velmo-theme-neumorphism { position: relative; width: 214px; padding: 14px; border-radius: 24px; background: #e6e9ef;
  color: #3b4252; box-shadow: 10px 10px 22px #c3c7cf, -10px -10px 22px #ffffff; }
.velmo-theme-neumorphism .velmo-media { width: 100%; aspect-ratio: 1; border-radius: 18px; object-fit: cover; }
.velmo-theme-neumorphism .chat-bubble { margin-top: 12px; padding: 10px 12px; border-radius: 14px; background: #e6e9ef;
  box-shadow: inset 4px 4px 8px #c3c7cf, inset -4px -4px 8px #ffffff; }
.velmo-theme-neumorphism .velmo-username { font-weight: 900; }
.velmo-theme-neumorphism .velmo-message { margin: 4px 0 0; }
.velmo-theme-neumorphism time { color: #5b6272; margin-left: 6px; }
.velmo-theme-neumorphism .event-icon { position: absolute; right: -22px; top: 40%; width: 48px; height: 48px; border-radius: 50%;
  display: grid; place-items: center; background: linear-gradient(135deg, #ffd21a, #ff4f8b); color: #1a1a1a;
  font-size: 22px; font-weight: 900; box-shadow: 6px 6px 14px #c3c7cf, -6px -6px 14px #ffffff; }
${hiddenCss}`,
};

const bubblyPurpleTagHighlight: ChatTheme = {
  id: "bubbly-purple-tag-highlight",
  name: "Bubbly Purple Tag",
  description: "Round avatar poking out of a solid purple tag, dashed divider, comic bold type.",
  html: `<article class="velmo-chat-card velmo-theme-bubbly-purple">
  <img class="velmo-avatar" src="{{avatar}}" alt="" />
  <div class="chat-bubble">
    <div class="velmo-chat-meta"><strong class="velmo-username">{{username}}</strong><span class="velmo-level">{{badgeLevelUser}}</span></div>
    <hr class="velmo-divider" />
    <div class="velmo-line"><p class="velmo-message">{{message}}</p><span class="velmo-event-icon">{{eventIcon}}</span></div>
  </div>
</article>`,
  css: `.velmo-theme-bubbly-purple { position: relative; display: flex; align-items: center; padding-left: 36px;
  font-family: "Grandstander", "Comic Sans MS", cursive; font-weight: 800; }
.velmo-theme-bubbly-purple .velmo-avatar { position: absolute; left: 0; width: 72px; height: 72px; border-radius: 50%;
  border: 4px solid #ffffff; object-fit: cover; z-index: 1; }
.velmo-theme-bubbly-purple .chat-bubble { background: #6b51ab; color: var(--velmo-font-color, #ffffff); border-radius: 22px;
  padding: 10px 18px 10px 48px; box-shadow: 0 6px 0 rgba(40, 22, 90, 0.6); }
.velmo-theme-bubbly-purple .velmo-divider { border: none; border-top: 2px dashed rgba(255, 255, 255, 0.55); margin: 6px 0; }
.velmo-theme-bubbly-purple .velmo-line { display: flex; align-items: center; gap: 10px; }
.velmo-theme-bubbly-purple .velmo-message { margin: 0; }
.velmo-overlay-highlight .velmo-theme-bubbly-purple { font-size: 1.25em; }
${hiddenCss}`,
};

const windowsPinky: ChatTheme = {
  id: "windows-pinky",
  name: "Windows Pinky",
  description: "Pink desktop window card with follower badge and tilted avatar.",
  html: `<article class="velmo-chat-card velmo-theme-windows-pinky">
  <header class="velmo-window-bar"><span class="velmo-window-title">{{eventTitle}}</span><span class="velmo-window-dots">● ● ●</span></header>
  <div class="chat-bubble">
    <div class="velmo-frame"><span class="velmo-clip">📎</span><img class="velmo-avatar" src="{{avatar}}" alt="" /><span class="velmo-heart">♥</span></div>
    <div class="velmo-copy">
      <p class="velmo-event-text">{{eventText}}</p>
      <div class="velmo-chat-meta"><span class="velmo-crown">👑</span><strong class="velmo-username">{{username}}</strong><span class="velmo-level">{{badgeLevelUser}}</span></div>
      <span class="velmo-badge-pill">{{eventBadge}}</span>
    </div>
  </div>
</article>`,
  css: `.velmo-theme-windows-pinky { border: 2px solid #f472b6; border-radius: 12px; overflow: hidden; background: #fff1f7; color: #831843; }
.velmo-theme-windows-pinky .velmo-window-bar { display: flex; justify-content: space-between; padding: 6px 12px;
  background: linear-gradient(90deg, #f9a8d4, #f472b6); color: #ffffff; font-weight: 900; letter-spacing: 0.04em; }
.velmo-theme-windows-pinky .chat-bubble { display: flex; gap: 14px; padding: 12px; }
.velmo-theme-windows-pinky .velmo-frame { position: relative; transform: rotate(-6deg); background: #ffffff; padding: 4px; border-radius: 8px; }
.velmo-theme-windows-pinky .velmo-avatar { width: 64px; height: 64px; border-radius: 6px; object-fit: cover; }
.velmo-theme-windows-pinky .velmo-clip { position: absolute; top: -10px; left: -6px; }
.velmo-theme-windows-pinky .velmo-heart { position: absolute; right: -8px; bottom: -8px; color: #ec4899; }
.velmo-theme-windows-pinky .velmo-event-text { margin: 0 0 4px; font-weight: 900; }
.velmo-theme-windows-pinky .velmo-badge-pill { display: inline-block; margin-top: 4px; padding: 1px 10px; border-radius: 999px; background: #ec4899; color: #ffffff; font-size: 0.75em; font-weight: 800; }
.velmo-theme-windows-pinky time { color: #9d174d; }
.velmo-theme-windows-pinky:has(> .event-icon) .chat-bubble { padding-right: 44px; }
${hiddenCss}`,
};

const comic: ChatTheme = {
  id: "comic",
  name: "Comic",
  description: "High contrast pop style for energetic chat.",
  html: `<article class="velmo-chat-card velmo-theme-comic">
  <img class="velmo-avatar" src="{{avatar}}" alt="" />
  <div class="chat-bubble">
    <div class="velmo-chat-meta"><strong class="velmo-username">{{username}}</strong><span class="velmo-level-pill">{{badgeLevelText}}</span></div>
    <p class="velmo-message">{{message}}</p>
  ${chatActionChips}
  </div>
</article>`,
  css: `.velmo-theme-comic { display: flex; gap: 10px; padding: 10px 14px; background: #fff06a; color: #111111;
  border: 4px solid #111111; border-radius: 6px; box-shadow: 6px 6px 0 #111111; }
.velmo-theme-comic .velmo-avatar { width: 40px; height: 40px; border: 3px solid #111111; border-radius: 50%; object-fit: cover; }
.velmo-theme-comic .velmo-username { font-weight: 900; text-transform: uppercase; }
.velmo-theme-comic .velmo-level-pill:not(:empty) { margin-left: 6px; background: #ff4f8b; color: #ffffff; border-radius: 999px; padding: 0 8px; font-weight: 900; }
.velmo-theme-comic .velmo-message { margin: 2px 0 0; font-weight: 700; }
.velmo-theme-comic time { color: #3a3a3a; margin-left: 6px; }
${chatActionChipsCss}
${hiddenCss}`,
};

const momo: ChatTheme = {
  id: "momo",
  name: "Momo",
  description: "Tilted lavender comic card with bold avatar and event badge.",
  html: `<article class="velmo-chat-card velmo-theme-momo velmo-kind-{{eventKind}}">
  <img class="velmo-avatar" src="{{avatar}}" alt="" />
  <div class="chat-bubble">
    <div class="velmo-chat-meta"><strong class="velmo-username">{{username}}</strong><span class="velmo-level">{{badgeLevelUser}}</span></div>
    <p class="velmo-message velmo-size-{{messageSize}}">{{message}}</p>
  ${chatActionChips}
  </div>
  <span class="velmo-momo-mark" aria-hidden="true"></span>
</article>`,
  css: `.velmo-theme-momo { position: relative; display: flex; align-items: center; gap: 14px; aspect-ratio: 2048 / 893;
  padding: 6% 8% 6% 5%; background: url("/overlay-themes/chat/momo/bg.svg?v=2") center / 100% 100% no-repeat; color: #2d1b4e; }
.velmo-theme-momo .velmo-avatar { width: 76px; height: 76px; border-radius: 50%; border: 4px solid #2d1b4e; object-fit: cover; flex: none; }
.velmo-theme-momo .chat-bubble { transform: rotate(-2deg); min-width: 0; }
.velmo-theme-momo .velmo-username { font-weight: 900; font-size: 1.1em; }
.velmo-theme-momo .velmo-message { margin: 2px 0 0; font-weight: 700; }
.velmo-theme-momo .velmo-size-medium { font-size: 0.92em; }
.velmo-theme-momo .velmo-size-long { font-size: 0.82em; }
.velmo-theme-momo .velmo-size-xlong { font-size: 0.72em; }
.velmo-theme-momo time { color: #5b4a7a; }
.velmo-theme-momo .chat-bubble { position: relative; z-index: 1; }
.velmo-theme-momo .velmo-momo-mark { position: absolute; top: 4%; right: 4%; font-size: 30px; transform: rotate(8deg); }
.velmo-theme-momo.velmo-kind-message .velmo-momo-mark::after { content: "💬"; }
.velmo-theme-momo.velmo-kind-like .velmo-momo-mark::after { content: "❤"; }
.velmo-theme-momo.velmo-kind-share .velmo-momo-mark::after { content: "↗"; }
.velmo-theme-momo.velmo-kind-follow .velmo-momo-mark::after { content: "🙋"; }
.velmo-theme-momo.velmo-kind-gift .velmo-momo-mark::after { content: "🎁"; }
.velmo-theme-momo.velmo-kind-superFan .velmo-momo-mark::after { content: "⭐"; }
.velmo-theme-momo.velmo-kind-absent .velmo-momo-mark::after { content: "✓"; }
${chatActionChipsCss}
${hiddenCss}`,
};

const minimal: ChatTheme = {
  id: "minimal",
  name: "Minimal",
  description: "Quiet compact chat for gameplay overlays.",
  html: `<article class="velmo-chat-card velmo-theme-minimal">
  <div class="chat-bubble">
    <strong class="velmo-username">{{username}}</strong><span class="velmo-level">{{badgeLevelText}}</span>
    <span class="velmo-message">{{message}}</span>
  ${chatActionChips}
  </div>
</article>`,
  css: `.velmo-theme-minimal .chat-bubble { display: flex; flex-wrap: wrap; align-items: baseline; gap: 6px; padding: 4px 10px;
  background: #ffffff; border-radius: 6px; color: #1f2937; }
.velmo-theme-minimal .velmo-username { color: #16a34a; font-weight: 800; }
.velmo-theme-minimal .velmo-level { color: #7c3aed; font-weight: 800; font-size: 0.85em; }
.velmo-theme-minimal .velmo-message { color: #1f2937; }
.velmo-theme-minimal time { color: #6b7280; }
.velmo-theme-minimal .velmo-chat-actions { margin-top: 0; }
${chatActionChipsCss}
${hiddenCss}`,
};

const rgb: ChatTheme = {
  id: "rgb",
  name: "RGB",
  description: "Bright broadcast look with sharp motion.",
  html: `<article class="velmo-chat-card velmo-theme-rgb">
  <img class="velmo-avatar" src="{{avatar}}" alt="" />
  <div class="chat-bubble">
    <div class="velmo-chat-meta"><strong class="velmo-username">{{username}}</strong><span class="velmo-level">{{badgeLevelText}}</span></div>
    <p class="velmo-message">{{message}}</p>
  ${chatActionChips}
  </div>
</article>`,
  css: `.velmo-theme-rgb { display: flex; gap: 10px; padding: 10px 14px; color: var(--velmo-font-color, #ffffff);
  background: linear-gradient(135deg, #0b1020, #1b1035); border: 2px solid #5fffc4; border-radius: 4px;
  outline: 2px solid #ff4f8b; outline-offset: 3px; }
.velmo-theme-rgb .velmo-avatar { width: 38px; height: 38px; border-radius: 4px; object-fit: cover; }
.velmo-theme-rgb .velmo-username { color: #5fffc4; font-weight: 900; }
.velmo-theme-rgb .velmo-level { color: #ffd21a; margin-left: 6px; font-weight: 800; }
.velmo-theme-rgb .velmo-message { margin: 2px 0 0; }
${chatActionChipsCss}
${hiddenCss}`,
};

const winxpMessageBoxHighlight: ChatTheme = {
  id: "winxp-messagebox-highlight",
  name: "Windows XP Message Box",
  description:
    "Classic Windows XP dialog box with blue titlebar, per-event copy and a raised @username button.",
  html: `<article class="velmo-chat-card velmo-theme-winxp velmo-kind-{{eventKind}}">
  <header class="velmo-xp-bar"><span class="velmo-xp-title"></span><span class="velmo-xp-buttons"><b>_</b><b>✕</b></span></header>
  <div class="chat-bubble">
    <img class="velmo-xp-gift" src="{{giftImageUrl}}" alt="" />
    <div class="velmo-xp-copy">
      <p class="velmo-xp-line velmo-xp-message velmo-size-{{messageSize}}">{{message}}</p>
      <p class="velmo-xp-line velmo-xp-like">Menyukai Live Anda x{{likeCount}}</p>
      <p class="velmo-xp-line velmo-xp-giftline">Mengirimkan {{giftName}} x{{giftCount}}</p>
      <p class="velmo-xp-line velmo-xp-follow">Mengikuti Anda !</p>
      <p class="velmo-xp-line velmo-xp-share">Membagikan Live Anda!</p>
    </div>
  </div>
  <footer class="velmo-xp-footer"><span class="velmo-xp-button">@<strong class="velmo-username">{{username}}</strong></span></footer>
</article>`,
  css: `.velmo-theme-winxp { position: relative; background: #ece9d8; color: #000000; border: 1px solid #0831d9; border-radius: 8px 8px 2px 2px;
  font-family: Tahoma, Verdana, sans-serif; box-shadow: 4px 4px 10px rgba(0, 0, 0, 0.35); min-width: 280px; }
.velmo-theme-winxp .velmo-xp-bar { display: flex; justify-content: space-between; align-items: center; padding: 4px 8px;
  border-radius: 7px 7px 0 0; background: linear-gradient(180deg, #0a5bd8, #2f8cf9 45%, #0a4cc6); color: #ffffff; font-weight: 700; }
.velmo-theme-winxp .velmo-xp-buttons b { display: inline-grid; place-items: center; width: 20px; height: 20px; margin-left: 3px;
  border: 1px solid #ffffff; border-radius: 3px; background: #2f6fe4; font-size: 12px; }
.velmo-theme-winxp .velmo-xp-buttons b:last-child { background: #e0533a; }
.velmo-theme-winxp .chat-bubble { display: flex; gap: 12px; padding: 14px; align-items: center; }
.velmo-theme-winxp .velmo-xp-gift { width: 48px; height: 48px; object-fit: contain; display: none; }
.velmo-theme-winxp.velmo-kind-gift .velmo-xp-gift { display: block; }
.velmo-theme-winxp .velmo-xp-line { display: none; margin: 0; }
.velmo-theme-winxp.velmo-kind-message .velmo-xp-message, .velmo-theme-winxp.velmo-kind-absent .velmo-xp-message,
.velmo-theme-winxp.velmo-kind-superFan .velmo-xp-message, .velmo-theme-winxp.velmo-kind-like .velmo-xp-like,
.velmo-theme-winxp.velmo-kind-gift .velmo-xp-giftline, .velmo-theme-winxp.velmo-kind-follow .velmo-xp-follow,
.velmo-theme-winxp.velmo-kind-share .velmo-xp-share { display: block; }
.velmo-theme-winxp .velmo-size-long { font-size: 0.88em; }
.velmo-theme-winxp .velmo-size-xlong { font-size: 0.76em; }
.velmo-theme-winxp .velmo-xp-title::after { content: "Message"; }
.velmo-theme-winxp.velmo-kind-like .velmo-xp-title::after { content: "Like"; }
.velmo-theme-winxp.velmo-kind-gift .velmo-xp-title::after { content: "Gift"; }
.velmo-theme-winxp.velmo-kind-follow .velmo-xp-title::after { content: "Follow"; }
.velmo-theme-winxp.velmo-kind-share .velmo-xp-title::after { content: "Share"; }
.velmo-theme-winxp .velmo-xp-footer { display: flex; justify-content: center; padding: 0 14px 12px; }
.velmo-theme-winxp time { color: #555555; margin-left: 6px; }
.velmo-theme-winxp .velmo-xp-button { padding: 3px 16px; border: 1px solid #003c74; border-radius: 3px;
  background: linear-gradient(180deg, #ffffff, #d6d0c4); box-shadow: inset -1px -1px 0 #8a8373; }
.velmo-overlay-highlight .velmo-theme-winxp { font-size: 1.2em; }
${hiddenCss}`,
};

/** The built-in chat themes in catalog order; the first is the fallback for an unknown id. */
export const builtInThemes: readonly ChatTheme[] = [
  glass,
  simple,
  bubbleChat,
  minimalistWhiteHighlight,
  neumorphismLightHighlight,
  bubblyPurpleTagHighlight,
  windowsPinky,
  comic,
  momo,
  minimal,
  rgb,
  winxpMessageBoxHighlight,
];

/** Theme ids that only the featured-chat overlay offers, in its order, followed by the shared ones it offers too. */
export const highlightThemeOrder = [
  "minimalist-white-highlight",
  "neumorphism-light-highlight",
  "windows-pinky",
  "winxp-messagebox-highlight",
  "bubbly-purple-tag-highlight",
  "bubble-chat",
  "momo",
  "simple",
] as const;

export function findBuiltInTheme(id: unknown): ChatTheme | undefined {
  return builtInThemes.find((theme) => theme.id === id);
}
