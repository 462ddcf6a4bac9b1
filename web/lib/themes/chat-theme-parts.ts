// Markup and style pieces that several built-in chat themes share.

/** The row of five round action chips that ends a chat card; each hides itself by its visibility class. */
export const chatActionChips = `<div class="velmo-chat-actions">
    <span class="velmo-chip velmo-chip-like {{likeVisible}}">♥ x{{likeCount}}</span>
    <span class="velmo-chip velmo-chip-gift {{giftVisible}}">🌹 x{{giftCount}}</span>
    <span class="velmo-chip velmo-chip-absent {{absentVisible}}">✓</span>
    <span class="velmo-chip velmo-chip-follow {{followVisible}}">＋</span>
    <span class="velmo-chip velmo-chip-share {{shareVisible}}">↗</span>
  </div>`;

export const chatActionChipsCss = `.velmo-chat-actions { display: flex; gap: 6px; margin-top: 6px; flex-wrap: wrap; }
.velmo-chip { display: inline-flex; align-items: center; justify-content: center; min-width: 26px; height: 26px;
  padding: 0 8px; border-radius: 999px; font-size: 0.72em; font-weight: 800; line-height: 1;
  background: rgba(255, 255, 255, 0.16); color: var(--velmo-font-color, #ffffff); }
.velmo-chip-like { background: rgba(255, 79, 139, 0.85); color: #ffffff; }
.velmo-chip-gift { background: rgba(255, 177, 31, 0.9); color: #1b1200; }
.velmo-chip-absent { background: rgba(68, 240, 163, 0.9); color: #06281a; }
.velmo-chip-follow { background: rgba(142, 231, 255, 0.9); color: #04202b; }
.velmo-chip-share { background: rgba(168, 85, 247, 0.9); color: #ffffff; }`;

/** Hides the parts whose visibility placeholder filled to "is-hidden". */
export const hiddenCss = `.is-hidden { display: none !important; }`;
